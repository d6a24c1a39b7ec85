// The text tools in the window: the Convert menu, the line tools, Find,
// Replace, the character codes and the Alt-key letters. The tools' rules are
// tested in the core; these tests check the wiring, captions and messages.
#include "editor_fixture.h"

#include <QAction>
#include <QMenu>

namespace velmora::test {
namespace {

// Every test starts with an empty collection in the current folder, and its text is set directly
// in the active area.
class ToolsTest : public EditorTest {
protected:
    void SetUp() override { ASSERT_TRUE(start("")); }
    void setText(const Text &text) {
        w().activeTextArea()->setText(text);
        // The selection is collapsed at 0, so tools that act on a selection fall back to the whole
        // text or do nothing.
        w().activeTextArea()->setSelection(0, 0);
    }
    ui::NoteTextArea *area() { return w().activeTextArea(); }
};

TEST_F(ToolsTest, ConvertMenuHoldsItsItemsInOrderWithTheirCaptions) {
    QStringList captions;
    for (QAction *action : w().controls().mnuConvert->actions())
        captions << action->text();
    // The order of actions in the Convert menu is part of the check, not only the captions.
    EXPECT_EQ(captions, QStringList({"Win -> Iso", "Iso -> Win", "Fix Aa", "Krzaczki", "13 13",
                                     "Lcase", "Ucase", "Replace"}));
    QStringList repairs;
    for (QAction *action : w().controls().mnuKrzaczki->actions())
        repairs << action->text();
    // The UTF-8 caption is built from UTF-8 bytes with fromUtf8, so it holds non-ASCII characters.
    EXPECT_EQ(repairs, QStringList({"UniCode &&#261;", "utf-7 +AOU-",
                                    QString::fromUtf8("utf-8 \xC3\x84\xE2\x80\xA1"), "&auto"}));
    // "&&" is the menu's escape for one ampersand.
    EXPECT_EQ(QAction("UniCode &&#261;").iconText(), "UniCode &#261;");
}

// Six non-blank bytes change and the two blanks do not, so the message counts 6. Applying Iso ->
// Win afterwards restores the original bytes.
TEST_F(ToolsTest, CodePageCommandsRewriteTheWholeTextAndCount) {
    setText("\xA5\xB9 \x8C\x9C \x8F\x9F");
    dialogs.expectMessage("6 characters replaced", MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().mnuConvertWI->trigger();
    EXPECT_EQ(shownText(), "\xA1\xB1 \xA6\xB6 \xAC\xBC");
    EXPECT_TRUE(w().textChanged());
    // After a menu command, focus returns to the text area.
    EXPECT_EQ(w().focusWidget(), area());
    dialogs.expectMessage("6 characters replaced");
    w().controls().mnuConvertIW->trigger();
    EXPECT_EQ(shownText(), "\xA5\xB9 \x8C\x9C \x8F\x9F");
    setText("\x9A\xBC");
    dialogs.expectMessage("2 characters replaced");
    w().controls().mnuConvertFixAa->trigger();
    EXPECT_EQ(shownText(), "\xB9\xA5");
}

TEST_F(ToolsTest, CaseChangesOnlyTheSelectionAndKeepsIt) {
    setText("za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9");
    // Start 2, length 4: only those four bytes change case, and the selection keeps the same start
    // and length.
    area()->setSelection(2, 4);
    w().controls().mnuConvertUcase->trigger();
    EXPECT_EQ(shownText(), "za\xAF\xD3\xA3\xC6 g\xEA\x9Cl\xB9");
    EXPECT_EQ(area()->selectionStart(), 2);
    EXPECT_EQ(area()->selectionLength(), 4);
    area()->setSelection(0, 0);
    // No message is scripted, so an empty selection must not show one.
    w().controls().mnuConvertLcase->trigger(); // nothing selected: nothing happens, no message
    EXPECT_EQ(shownText(), "za\xAF\xD3\xA3\xC6 g\xEA\x9Cl\xB9");
}

TEST_F(ToolsTest, RepairsReportTheirCounts) {
    // Two entities become one byte each: the second becomes "A", giving "2 characters converted".
    setText("&#261;&#65;");
    dialogs.expectMessage("2 characters converted", MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().mnuKrzaczkiUni->trigger();
    EXPECT_EQ(shownText(), "\xB9"
                           "A");
    setText("+APMBWw- x");
    // The UTF-7 repair counts whole encoded runs, "strings", not characters. This text holds one
    // run.
    dialogs.expectMessage("1 strings converted");
    w().controls().mnuKrzaczkiUtf7->trigger();
    EXPECT_EQ(shownText(), "\xF3\x9C x");
    setText("\xC4\x87 \xC5\xBB");
    dialogs.expectMessage("2 characters converted");
    w().controls().mnuKrzaczkiUtf8->trigger();
    EXPECT_EQ(shownText(), "\xE6 \xAF");
    // Even with no text, the repair shows its message, with a count of 0.
    setText("");
    dialogs.expectMessage("0 characters converted");
    w().controls().mnuKrzaczkiUtf8->trigger();
}

TEST_F(ToolsTest, AutoRepairWorksOnTheSelectionOrTheWholeTextAsOneEdit) {
    // "żółw" in UTF-8 read as Windows-1250, after clean text.
    setText("czysty \xC5\xBC\xC3\xB3\xC5\x82w");
    // The message names the kind of damage it detected along with the count.
    dialogs.expectMessage("UTF-8 read as Windows-1250: 3 characters", MessageIcon::Information,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().mnuKrzaczkiAuto->trigger();
    EXPECT_EQ(shownText(), "czysty \xBF\xF3\xB3w");
    EXPECT_TRUE(w().textChanged());
    EXPECT_EQ(w().focusWidget(), area());
    // A single undo restores the whole text, so the repair was one edit.
    area()->undo();
    EXPECT_EQ(shownText(), "czysty \xC5\xBC\xC3\xB3\xC5\x82w");

    // Only the selection: the entity after it stays, and the repaired
    // characters stay selected.
    setText("x &#261; i &#261;");
    // Start 2, length 6 covers exactly the first "&#261;". Its one-byte result leaves a selection
    // of length 1, and the second entity outside it stays.
    area()->setSelection(2, 6);
    dialogs.expectMessage("numeric entities: 1 characters");
    w().controls().mnuKrzaczkiAuto->trigger();
    EXPECT_EQ(shownText(), "x \xB9 i &#261;");
    EXPECT_EQ(area()->selectionStart(), 2);
    EXPECT_EQ(area()->selectionLength(), 1);

    setText("\xBF\xF3\xB3w \x84"
            "cytat\x94");
    // Text with nothing to repair gets a message and is left unchanged.
    dialogs.expectMessage("nothing to repair");
    w().controls().mnuKrzaczkiAuto->trigger();
    EXPECT_EQ(shownText(), "\xBF\xF3\xB3w \x84"
                           "cytat\x94");
}

TEST_F(ToolsTest, ThirteenThirteenShowsItsMessageWithTheInnerQuotes) {
    // There are two "\r\r\n" sequences, so the count line reads 2.
    setText("x\r\r\ny\r\r\n");
    dialogs.expectMessage("2\n\"13 13 10\" converted to \"13 10\"", MessageIcon::Information,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().mnuConvert1313->trigger();
    EXPECT_EQ(shownText(), "x\r\ny\r\n");
}

TEST_F(ToolsTest, LineToolsRewriteTheTextWithoutAMessage) {
    // Blanks at both ends of each line go, and a final CRLF is added: "  a  \r\n b" becomes
    // "a\r\nb\r\n".
    setText("  a  \r\n b");
    w().controls().cmdLeading->click();
    EXPECT_EQ(shownText(), "a\r\nb\r\n");
    setText(">>> quoted\r\na > b");
    // Only the run of ">" at a line's start is removed, leaving its following blank. The inner ">"
    // of "a > b" stays.
    w().controls().cmdStrip->click();
    EXPECT_EQ(shownText(), " quoted\r\na > b\r\n");
    setText("line one\r\nline two\r\n\r\nnext.");
    // The lines inside a paragraph are joined with a blank. The empty line between paragraphs
    // stays, and no CRLF is added here.
    w().controls().cmdParg->click();
    EXPECT_EQ(shownText(), "line one line two\r\n\r\nnext.");
    EXPECT_TRUE(w().textChanged());
    EXPECT_EQ(w().focusWidget(), area());
}

TEST_F(ToolsTest, ALineToolCanBeUndoneInOneStep) {
    // Two undo steps return the original text: one for the result and one for the text written
    // before it.
    setText("  a  ");
    w().controls().cmdLeading->click();
    EXPECT_EQ(shownText(), "a\r\n");
    area()->undo(); // the result
    area()->undo(); // "Wait..."
    EXPECT_EQ(shownText(), "  a  ");
}

TEST_F(ToolsTest, FindStepsThroughOccurrencesIgnoringCaseAndWraps) {
    // "\xA5la ma kota, " is 13 bytes, so the second occurrence starts at 13. The search matches
    // both spellings of the first letter, ignoring case.
    setText("\xA5la ma kota, \xB9la ma psa");
    const Text prompt = "Enter a string to find in the current text\n(search starts at the current "
                        "cursor position)";
    dialogs.expectInput(prompt, "\xB9LA", Text(""));
    w().controls().cmdFind->click();
    // The first Find, made from cursor 0, selects bytes 0 to 2.
    EXPECT_EQ(area()->selectionStart(), 0);
    EXPECT_EQ(area()->selectionLength(), 3);
    EXPECT_EQ(w().findText(), "\xB9LA");
    // The selection becomes the default of the next Find.
    dialogs.expectInput(prompt, "\xB9LA", Text("\xA5la"));
    w().controls().cmdFind->click();
    EXPECT_EQ(area()->selectionStart(), 13);
    dialogs.expectInput(prompt, "\xB9LA");
    // From the match at 13 there is no later one, so Find wraps to 0.
    w().controls().cmdFind->click();
    EXPECT_EQ(area()->selectionStart(), 0);
}

TEST_F(ToolsTest, FindReportsAMissAndCancelStops) {
    setText("");
    dialogs.expectInput("Enter a string to find in the current text\n(search starts at the "
                        "current cursor position)",
                        "zzz");
    // The miss message quotes the string as typed.
    dialogs.expectMessage("\"zzz\" not found", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().cmdFind->click();
    dialogs.expectInput("Enter a string to find in the current text\n(search starts at the "
                        "current cursor position)",
                        "");
    w().controls().cmdFind->click();
    // Cancel, an empty answer, leaves findText as the missed "zzz".
    EXPECT_EQ(w().findText(), "zzz");
}

TEST_F(ToolsTest, ReplaceAsksTwiceAndShowsTheFourLineMessage) {
    // "ab" occurs at offsets 2 and 4 of "aaabab", which makes "aaxx" with a count of 2. The four
    // message lines are count, old string, "replaced with" and new string.
    setText("aaabab");
    dialogs.expectInput("String to be replaced:", "ab", Text(""));
    dialogs.expectInput("Replace with:", "x", Text(""));
    dialogs.expectMessage("2\nab\nreplaced with\nx", MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().mnuReplace->trigger();
    EXPECT_EQ(shownText(), "aaxx");
    EXPECT_EQ(w().findText(), "ab");
    EXPECT_EQ(w().replaceText(), "x");
    // The answers are the next defaults; an empty replacement deletes.
    dialogs.expectInput("String to be replaced:", "x", Text("ab"));
    dialogs.expectInput("Replace with:", "", Text("x"));
    // The last message line is empty because the replacement is empty.
    dialogs.expectMessage("2\nx\nreplaced with\n");
    w().controls().mnuReplace->trigger();
    EXPECT_EQ(shownText(), "aa");
    // Blanks only: nothing happens.
    dialogs.expectInput("String to be replaced:", "   ");
    w().controls().mnuReplace->trigger();
    EXPECT_EQ(shownText(), "aa");
}

TEST_F(ToolsTest, QuestionMarkShowsTheCodesOfTheSelectionOrTheNextCharacter) {
    setText("AB\r\nC");
    // Start 1, length 3 selects "B\r\n". Each code is followed by a blank, giving "66 13 10 ".
    area()->setSelection(1, 3);
    dialogs.expectMessage("66 13 10 ", MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().cmdCh->click();
    // With no selection, the character after the cursor is shown, without a trailing blank.
    area()->setSelection(2, 0);
    dialogs.expectMessage("13", MessageIcon::Information, MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().cmdCh->click();
    // Offset 5 is the end of the five-character text, so there is no next character and the hint
    // is shown instead.
    area()->setSelection(5, 0);
    dialogs.expectMessage("Select characters to show their Ascii values", MessageIcon::Question,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().cmdCh->click();
    EXPECT_EQ(w().focusWidget(), area());
}

TEST_F(ToolsTest, QuestionMarkListsAtMostAHundredCodes) {
    // 150 selected characters list only the first 100 codes, followed by "...".
    setText(Text(150, 'a'));
    area()->setSelection(0, 150);
    Text expected;
    for (int i = 0; i < 100; ++i)
        expected += "97 ";
    dialogs.expectMessage(expected + "...");
    w().controls().cmdCh->click();
}

TEST_F(ToolsTest, ChInsertsCharactersByCodeAndBeepsOutsideTheRange) {
    setText("xy");
    // Input repeats until a blank answer. Each valid code is inserted at the selection start and
    // moves the cursor past it.
    area()->setSelection(1, 1); // "y" selected: it stays, after the new text
    const Text first = "Enter Ascii code (1 to 255) for one character.\nBlank or Cancel to quit.";
    const Text again = "Character code must be between 1 and 255\nBlank or Cancel to quit.";
    dialogs.expectInput(first, "65", Text(""), Text("Ascii Code Manual Input"));
    // 300 is out of range. It beeps, and the next prompt switches to the "again" wording with 300
    // as its default.
    dialogs.expectInput(first, "300");
    dialogs.expectBeep();
    // "abc" beeps too, and the next default shows it as "0".
    dialogs.expectInput(again, "abc", Text("300"), Text("Ascii Code Manual Input"));
    dialogs.expectBeep();
    // A valid code, 66, returns the prompt to its first wording.
    dialogs.expectInput(again, "66", Text("0"));
    dialogs.expectInput(first, "");
    w().controls().cmdChInp->click();
    // The inserted "A" and "B" come before "y", and the cursor ends at 3 with nothing selected.
    EXPECT_EQ(shownText(), "xABy");
    EXPECT_EQ(area()->selectionStart(), 3);
    EXPECT_EQ(area()->selectionLength(), 0);
    EXPECT_TRUE(w().textChanged());
}

TEST_F(ToolsTest, ChThirteenInsertsALoneCarriageReturn) {
    // Code 13 inserts a carriage return alone, with no LF added.
    setText("ab");
    area()->setSelection(1, 0);
    dialogs.expectInput("Enter Ascii code (1 to 255) for one character.\nBlank or Cancel to quit.",
                        "13");
    dialogs.expectInput("Enter Ascii code (1 to 255) for one character.\nBlank or Cancel to quit.",
                        "");
    w().controls().cmdChInp->click();
    EXPECT_EQ(shownText(), "a\rb");
}

TEST_F(ToolsTest, AltKeysTypePolishLettersAndOtherKeysPassThrough) {
    setText("");
    area()->setFocus();
    // Alt and Alt+Shift with these four letters each type one byte from the area's letter table.
    QTest::keyClick(area(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(area(), Qt::Key_Y, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(area(), Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(area(), Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownText(), "\xB9\x8F\xBF\xA3");
    EXPECT_TRUE(w().textChanged());
    // Alt+X, Ctrl+Alt+A and a plain A are no letters of the table: they
    // reach the text box as they are, exactly as in a box without the table.
    ui::NoteTextArea plain(true);
    for (ui::NoteTextArea *box : {area(), &plain}) {
        QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
        QTest::keyClick(box, Qt::Key_A, Qt::AltModifier | Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_A);
    }
    // The keys outside the table added the same text to both boxes, and the plain A arrived as
    // "a".
    EXPECT_EQ(shownText(), "\xB9\x8F\xBF\xA3" + plain.text());
    EXPECT_EQ(plain.text().back(), 'a');
}

TEST_F(ToolsTest, AnAltLetterReplacesTheSelection) {
    setText("abc");
    area()->setSelection(1, 1);
    // The table letter replaces the selected "b", just as typing would.
    QTest::keyClick(area(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(shownText(), "a\xEA"
                           "c");
}

} // namespace
} // namespace velmora::test
