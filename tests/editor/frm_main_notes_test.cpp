// The editor's note commands: save, new, get, the title box, rename, delete.
#include "editor_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmora::test {
namespace {

using Notes = std::vector<Note>;

// --- Save -------------------------------------------------------------------

TEST_F(EditorTest, SaveUnderTheSelectedTitleUpdatesTheNoteInPlace) {
    // Body file starts as "onetwo"; the typed "new " lands in front of the shown "one", so a's new
    // text "new one" (7 bytes) is appended at offset 6.
    startWith({{"a", "one"}, {"b", "two"}});
    type("new ");
    w().controls().cmdSave->click();
    EXPECT_FALSE(w().textChanged());
    EXPECT_EQ(w().currentIndex(), 0);
    EXPECT_EQ(w().selectedPosition(), 0);
    // Only a's line changes, to offset 6 and length 7, while b keeps "3 3".
    EXPECT_EQ(indexFile(), "6 7 a\r\n3 3 b\r\n"); // rewritten in list order
    EXPECT_EQ(bodyFile(), "onetwonew one");
    // The 3 bytes of a's old "one" stay in the body file, but no index line points at them, so 10
    // of the 13 bytes are in use.
    EXPECT_EQ(statusLine(), "2 notes  13 bytes (3 unused)  File: Notes in " + folder.path());
    // The size label reads the one-based list position in parentheses, then the note's length in
    // bytes.
    EXPECT_EQ(sizeLabel(), "(1) 7");
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "new one"}, {"b", "two"}}));
}

TEST_F(EditorTest, SaveUnderANewTitleAddsANoteAndShowsIt) {
    startWith({{"a", "one"}, {"c", "three"}});
    // New clears the selection, so the save below cannot match a selected title and must add a
    // note.
    w().controls().cmdNew->click();
    type("line one\r\nline two");
    // The padded title is trimmed before it is stored and shown, as the "b" in the index and on
    // screen proves.
    setTitle("  b  ");
    w().controls().cmdSave->click();
    EXPECT_FALSE(w().textChanged());
    // The body "line one\r\nline two" is 18 bytes and goes after the 8 bytes of "one" and "three",
    // hence "8 18 b".
    EXPECT_EQ(indexFile(), "0 3 a\r\n3 5 c\r\n8 18 b\r\n"); // one line appended
    // Though its index line comes last, the list is sorted, so b sits between a and c at position
    // 1.
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(w().selectedPosition(), 1);
    EXPECT_EQ(shownTitle(), "b");
    EXPECT_EQ(shownText(), "line one\r\nline two");
    EXPECT_EQ(sizeLabel(), "(2) 18");
}

TEST_F(EditorTest, EditedTitleSavesASecondNoteAndKeepsTheOld) {
    startWith({{"a", "one"}});
    type("x");
    // A title that differs from the selected one makes Save add a note rather than overwrite the
    // selected one.
    setTitle("a2");
    w().controls().cmdSave->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"a2", "xone"}}));
}

TEST_F(EditorTest, EmptyTitleProposesTheFirstLineAndStoresTheAnswer) {
    ASSERT_TRUE(start(""));
    type("   Zakupy na sobote  \r\nchleb");
    // The proposal is the first line with its outer blanks stripped; the given answer is trimmed
    // too, while the body keeps all its spaces.
    dialogs.expectInput("Title?", " Moje zakupy ", Text("Zakupy na sobote"));
    w().controls().cmdSave->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"Moje zakupy", "   Zakupy na sobote  \r\nchleb"}}));
}

TEST_F(EditorTest, EmptyTitleWithASelectionProposesItsFirstLine) {
    ASSERT_TRUE(start(""));
    type("abc  picked part \r\nnext");
    // Selection 3..22 covers "  picked part \r\nnext"; its first line, stripped of blanks, becomes
    // the proposal.
    w().activeTextArea()->setSelection(3, 20);
    dialogs.expectInput("Title?", "t", Text("picked part"));
    w().controls().cmdSave->click();
}

TEST_F(EditorTest, CancelledTitleStoresNothingAndKeepsTheChange) {
    ASSERT_TRUE(start(""));
    type("text");
    // An empty answer counts as a cancel.
    dialogs.expectInput("Title?", "");
    w().controls().cmdSave->click();
    EXPECT_TRUE(w().textChanged());
    EXPECT_EQ(indexFile(), "");
    EXPECT_EQ(bodyFile(), "");
}

TEST_F(EditorTest, BlankAnswerStoresTheNoteUnderAnEmptyTitle) {
    ASSERT_TRUE(start(""));
    type("text");
    // Blanks, unlike an empty answer, do save: the title is trimmed to nothing and the line reads
    // "0 4 " with an empty title.
    dialogs.expectInput("Title?", "   ");
    w().controls().cmdSave->click();
    EXPECT_EQ(indexFile(), "0 4 \r\n");
}

TEST_F(EditorTest, AskedTitleEqualToTheSelectedOneWarnsAndStoresASecondNote) {
    startWith({{"a", "one"}});
    type("x");
    // Clearing the title forces the question, and the answer "a" then collides with the selected
    // note.
    setTitle("");
    dialogs.expectInput("Title?", "a");
    dialogs.expectMessage("Title\na\nalready exists.\nSave under the same title?",
                          MessageIcon::Exclamation, MessageButtons::OkCancel, DialogAnswer::Ok);
    w().controls().cmdSave->click();
    // Ok keeps both notes titled a; the old one is not overwritten.
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"a", "xone"}}));
    EXPECT_EQ(w().currentIndex(), 1); // the new one goes after the equal title
}

TEST_F(EditorTest, DuplicateTitleCancelledStoresNothing) {
    startWith({{"a", "one"}, {"b", "two"}});
    w().controls().cmdNew->click();
    type("x");
    // New cleared the selection, so the duplicate found here is b in the list, not a selected
    // note.
    setTitle("b");
    dialogs.expectMessage("Title\nb\nalready exists.\nSave under the same title?",
                          DialogAnswer::Cancel);
    w().controls().cmdSave->click();
    EXPECT_EQ(indexFile(), "0 3 a\r\n3 3 b\r\n");
    // Cancel leaves the index file as it was and the text still unsaved.
    EXPECT_TRUE(w().textChanged());
}

TEST_F(EditorTest, EnterInTheTitleBoxSavesAndIsConsumed) {
    startWith({{"a", "one"}});
    type("x");
    // Return saves under the title in the box, and the box still reads "a" afterwards.
    QTest::keyClick(w().controls().txtTitle, Qt::Key_Return);
    EXPECT_EQ(shownTitle(), "a");
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "xone"}}));
}

// --- Offer to save ----------------------------------------------------------

TEST_F(EditorTest, ClickingAnotherNoteOffersToSaveYesSaves) {
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    // The question comes before the list moves to the clicked row.
    dialogs.expectMessage("Save the existing text?", MessageIcon::Question,
                          MessageButtons::YesNoCancel, DialogAnswer::Yes);
    clickList(1);
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "xone"}, {"b", "two"}}));
    // The click goes on to the note clicked once the text is saved.
    EXPECT_EQ(w().selectedPosition(), 1);
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(shownTitle(), "b");
    EXPECT_EQ(shownText(), "two");
    EXPECT_FALSE(w().textChanged());
}

TEST_F(EditorTest, YesUnderANewTitleStillShowsTheClickedNote) {
    // The saved note is a new entry sorted before the clicked one, so the
    // clicked note has moved down the list by the time it is shown.
    startWith({{"b", "one"}, {"c", "two"}, {"d", "three"}});
    type("x");
    setTitle("a");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Yes);
    // Row 2 is d before the save; once "a" is added, the list reads a, b, c, d and d is at 3.
    clickList(2);
    EXPECT_EQ(readCollection(base()),
              (Notes{{"a", "xone"}, {"b", "one"}, {"c", "two"}, {"d", "three"}}));
    EXPECT_EQ(w().selectedPosition(), 3);
    EXPECT_EQ(w().currentIndex(), 3);
    EXPECT_EQ(shownTitle(), "d");
    EXPECT_EQ(shownText(), "three");
}

TEST_F(EditorTest, YesThatFailsToSaveKeepsTheEditedNote) {
    // An empty title asks for one; giving none saves nothing, and the
    // edited text must stay on screen rather than the clicked note's.
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    setTitle("");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Yes);
    dialogs.expectInput("Title?", "");
    clickList(1);
    // The selection stays on a, at position 0, since nothing was saved.
    EXPECT_EQ(w().selectedPosition(), 0);
    EXPECT_EQ(shownText(), "xone");
    EXPECT_TRUE(w().textChanged());
}

TEST_F(EditorTest, ClickingAnotherNoteAndNoDropsTheChange) {
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    // No discards the edit without writing anything, and the clicked note is shown.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::No);
    clickList(1);
    EXPECT_EQ(shownText(), "two");
    EXPECT_FALSE(w().textChanged());
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}}));
}

TEST_F(EditorTest, ClickingAnotherNoteAndCancelPutsTheSelectionBack) {
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    // Cancel rolls the list selection back to the edited note and keeps its text and changed flag.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    clickList(1);
    EXPECT_EQ(w().selectedPosition(), 0);
    EXPECT_EQ(w().currentIndex(), 0);
    EXPECT_EQ(shownText(), "xone");
    EXPECT_TRUE(w().textChanged());
}

// --- New and Get ------------------------------------------------------------

TEST_F(EditorTest, NewClearsTheWindowAndTheSelection) {
    startWith({{"a", "one"}});
    w().controls().cmdNew->click();
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(sizeLabel(), "");
    // -1 stands for no selection and no current note.
    EXPECT_EQ(w().selectedPosition(), -1);
    EXPECT_EQ(w().currentIndex(), -1);
    EXPECT_FALSE(w().textChanged());
    // Focus moves to the text area, ready for typing.
    EXPECT_EQ(w().focusWidget(), w().activeTextArea());
}

TEST_F(EditorTest, NewWithUnsavedTextCancelledKeepsEverything) {
    startWith({{"a", "one"}});
    type("x");
    // Cancel on the offer aborts New: the text and the current note stay.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    w().controls().cmdNew->click();
    EXPECT_EQ(shownText(), "xone");
    EXPECT_EQ(w().currentIndex(), 0);
}

TEST_F(EditorTest, GetRefusesAnEmptyClipboard) {
    ASSERT_TRUE(start(""));
    // A clipboard holding only blanks is treated as empty.
    QGuiApplication::clipboard()->setText("   ");
    dialogs.expectMessage("No text in Clipboard", MessageIcon::Question, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().cmdGet->click();
}

TEST_F(EditorTest, GetRefusesWhenTheTextIsNotEmpty) {
    startWith({{"a", "one"}});
    QGuiApplication::clipboard()->setText("clip");
    // Get only fills an empty text area; the shown note is left as it was.
    dialogs.expectMessage("Text not empty.\nClick \"New\" first.", MessageIcon::Question,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().cmdGet->click();
    EXPECT_EQ(shownText(), "one");
}

TEST_F(EditorTest, GetTakesTheClipboardThroughTheByteBridge) {
    ASSERT_TRUE(start(""));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Zażółć\njaźń"));
    w().controls().cmdGet->click();
    // The clipboard's lone line feed arrives as a carriage return and line feed in the shown text.
    EXPECT_EQ(shownText(), "Za\xBF\xF3\xB3\xE6\r\nja\x9F\xF1");
    // Text fetched by Get counts as an unsaved change.
    EXPECT_TRUE(w().textChanged());
}

// --- Title box --------------------------------------------------------------

TEST_F(EditorTest, ClickOnAnEmptyTitleTakesTheSelectionDoubleClickOnAFilledOneReplacesIt) {
    ASSERT_TRUE(start(""));
    type("first words\r\nsecond line");
    w().activeTextArea()->setSelection(0, 5);
    // The box is empty, so a single click copies the selection (0, 5), "first", into it.
    QTest::mouseClick(w().controls().txtTitle, Qt::LeftButton);
    EXPECT_EQ(shownTitle(), "first");

    // A double click on an empty box only takes the selection once.
    w().activeTextArea()->setSelection(13, 6);
    // "second" runs from 13 to 18 after "first words\r\n"; the box is filled now, so the double
    // click replaces "first" with it.
    doubleClick(w().controls().txtTitle);
    EXPECT_EQ(shownTitle(), "second");
}

TEST_F(EditorTest, DoubleClickOnAnEmptyTitleDoesNotReplaceWhatTheClickTook) {
    ASSERT_TRUE(start(""));
    type("alpha beta");
    w().activeTextArea()->setSelection(6, 4);
    // Selection (6, 4) in "alpha beta" is "beta".
    doubleClick(w().controls().txtTitle);
    // The first click of the pair fills the empty box, and the second must not replace it again.
    EXPECT_EQ(shownTitle(), "beta");
}

TEST_F(EditorTest, ClickOnAFilledTitleKeepsIt) {
    startWith({{"a", "one two"}});
    w().activeTextArea()->setSelection(4, 3);
    // A single click leaves a filled box alone, even with "two" selected.
    QTest::mouseClick(w().controls().txtTitle, Qt::LeftButton);
    EXPECT_EQ(shownTitle(), "a");
}

// --- Rename -----------------------------------------------------------------

TEST_F(EditorTest, RenameMovesTheNoteAndKeepsItSelected) {
    startWith({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    // Renaming keeps the body where it is; only the title on a's line changes.
    setTitle("zz");
    w().controls().cmdRen->click();
    // The index is rewritten before the list is sorted again.
    EXPECT_EQ(indexFile(), "0 3 zz\r\n3 3 b\r\n6 5 c\r\n");
    // After sorting, zz comes after b and c, at row 2.
    EXPECT_EQ(ui::toText(w().controls().lstI->model()->index(2, 0).data().toString()), "zz");
    EXPECT_EQ(w().currentIndex(), 2);
    EXPECT_EQ(w().selectedPosition(), 2);
    EXPECT_EQ(shownText(), "one");
    // The label follows the note to position 3, still 3 bytes long.
    EXPECT_EQ(sizeLabel(), "(3) 3");
    EXPECT_FALSE(w().textChanged());
}

TEST_F(EditorTest, CtrlEnterInTheTitleBoxRenames) {
    startWith({{"a", "one"}});
    setTitle("b");
    // Ctrl with Return renames instead of saving.
    QTest::keyClick(w().controls().txtTitle, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(indexFile(), "0 3 b\r\n");
}

TEST_F(EditorTest, RenameRefusals) {
    struct Row {
        const char *title;
        bool select;
        const char *message;
    };
    // Each row pairs a title and a selection state with the refusal it must produce.
    const Row rows[] = {
        {"x", false, "Nothing to rename"},
        {"   ", true, "Enter a new title"},
        {" a ", true, "Current title is:\na\nUse a new title to rename"},
    };
    startWith({{"a", "one"}});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        // With no selection, Rename has no note to act on.
        if (!row.select)
            w().controls().lstI->selectionModel()->clearSelection();
        else
            w().controls().lstI->selectionModel()->setCurrentIndex(
                w().controls().lstI->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        // " a " trims to the current title, which does not count as a new title.
        setTitle(row.title);
        dialogs.expectMessage(row.message, MessageIcon::Question, MessageButtons::Ok,
                              DialogAnswer::Ok);
        w().controls().cmdRen->click();
        // Every refusal leaves the index untouched.
        EXPECT_EQ(indexFile(), "0 3 a\r\n");
    }
}

TEST_F(EditorTest, RenameWithUnsavedTextSavesInstead) {
    startWith({{"a", "one"}});
    type("x");
    setTitle("b");
    // Unsaved text turns Rename into Save under the new title, so a stays and b is added.
    w().controls().cmdRen->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "xone"}}));
}

// --- Delete -----------------------------------------------------------------

TEST_F(EditorTest, DeleteAsksWithCancelAsDefaultAndCancelKeepsTheNote) {
    startWith({{"a", "one"}});
    // Both the answer and the default button are Cancel here.
    dialogs.expectMessage("Delete a ?", MessageIcon::Question, MessageButtons::OkCancel,
                          DialogAnswer::Cancel, DialogAnswer::Cancel);
    w().controls().cmdDelete->click();
    EXPECT_EQ(indexFile(), "0 3 a\r\n");
}

TEST_F(EditorTest, DeleteWithNothingSelectedSaysSo) {
    startWith({{"a", "one"}});
    w().controls().cmdNew->click();
    dialogs.expectMessage("No item selected for deletion", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // New left nothing selected, so Delete reports that instead of asking.
    w().controls().cmdDelete->click();
}

TEST_F(EditorTest, DeleteTheLastItemSelectsTheNewLast) {
    startWith({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    // c, the last row, is selected before the delete.
    clickList(2);
    dialogs.expectMessage("Delete c ?", DialogAnswer::Ok);
    w().controls().cmdDelete->click();
    EXPECT_EQ(indexFile(), "0 3 a\r\n3 3 b\r\n");
    // With c gone, the selection moves to the new last row, b.
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(shownText(), "two");
    // c's 5 bytes stay in the body file: 11 bytes, 5 of them unused.
    EXPECT_EQ(statusLine(), "2 notes  11 bytes (5 unused)  File: Notes in " + folder.path());
}

TEST_F(EditorTest, DeleteInTheMiddleShowsTheNoteNowAtThatPlaceAndDropsEdits) {
    startWith({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    clickList(1);
    type("unsaved ");
    dialogs.expectMessage("Delete b ?", DialogAnswer::Ok);
    // The unsaved edit to b is dropped without an offer to save.
    w().controls().cmdDelete->click();
    EXPECT_EQ(w().currentIndex(), 1);
    // c slides into row 1 and is shown.
    EXPECT_EQ(shownText(), "three");
    EXPECT_FALSE(w().textChanged());
}

TEST_F(EditorTest, DeletingTheOnlyNoteKeepsItsTextSoSaveStoresItAgain) {
    startWith({{"a", "one"}});
    dialogs.expectMessage("Delete a ?", DialogAnswer::Ok);
    w().controls().cmdDelete->click();
    // The index is empty, yet the text and the title stay on screen.
    EXPECT_EQ(indexFile(), "");
    EXPECT_EQ(w().currentIndex(), -1);
    EXPECT_EQ(shownText(), "one");
    EXPECT_EQ(shownTitle(), "a");
    // With nothing selected, Save adds the text as a fresh note titled a.
    w().controls().cmdSave->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}}));
}

} // namespace
} // namespace velmora::test
