// The font buttons of the text area and the word-wrap switch.
#include "editor_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>

namespace velmora::test {
namespace {

// Reads and sets the font of whichever text area is active. Sizes are also measured in pixels
// through QFontInfo, because the size buttons step in whole pixels.
class FontTest : public EditorTest {
protected:
    QFont font() { return w().activeTextArea()->font(); }
    // Changes only the point size, keeping family and style, by setting a changed copy back on the
    // area.
    void setSize(double points) {
        QFont f = font();
        f.setPointSizeF(points);
        w().activeTextArea()->setFont(f);
    }
    int pixels() { return QFontInfo(font()).pixelSize(); }
};

// Each click of the style button steps the code 0, 1, 2, 3 and back to 0. Value 1 is italic and
// value 2 is bold, and the caption spells them as "i", "b" or "ib". The test starts from 0 so the
// order is fixed.
TEST_F(FontTest, StyleButtonStepsThroughItalicBoldBothAndBack) {
    ASSERT_TRUE(start(""));
    w().SetBoldAndItalic(0);
    const struct {
        int code;
        const char *caption;
    } steps[] = {{1, "i"}, {2, "b"}, {3, "ib"}, {0, ""}};
    for (const auto &step : steps) {
        w().controls().cmdFontBold->click();
        EXPECT_EQ(w().GetBold(), step.code);
        EXPECT_EQ(w().controls().cmdFontBold->text(), step.caption);
        EXPECT_EQ(font().italic(), (step.code & 1) != 0);
        EXPECT_EQ(font().bold(), (step.code & 2) != 0);
    }
}

// Only the two low bits count: 4 + 2 leaves 2, which is bold only.
TEST_F(FontTest, SetBoldAndItalicIgnoresOtherBits) {
    ASSERT_TRUE(start(""));
    w().SetBoldAndItalic(4 + 2);
    EXPECT_EQ(w().GetBold(), 2);
    EXPECT_EQ(w().controls().cmdFontBold->text(), "b");
}

// Plus raises the pixel size by exactly one and the point size above 10. Two clicks on minus first
// return to the starting pixel size and then go one below it. Focus goes back to the text area,
// and the Font button's tooltip shows the current point size.
TEST_F(FontTest, SizeButtonsStepByOneWholePixel) {
    ASSERT_TRUE(start(""));
    setSize(10);
    const int before = pixels();
    w().controls().cmdFontPlus->click();
    EXPECT_EQ(pixels(), before + 1);
    EXPECT_GT(font().pointSizeF(), 10);
    w().controls().cmdFontMinus->click();
    EXPECT_EQ(pixels(), before);
    w().controls().cmdFontMinus->click();
    EXPECT_EQ(pixels(), before - 1);
    EXPECT_EQ(w().focusWidget(), w().activeTextArea());
    EXPECT_TRUE(w().controls().cmdFont->toolTip().contains(QString::number(font().pointSizeF())));
}

// At 120 points, plus gives the expected beep and leaves the size at 120 or below.
TEST_F(FontTest, LargerAt120PointsOnlyBeeps) {
    ASSERT_TRUE(start(""));
    setSize(120);
    dialogs.expectBeep();
    w().controls().cmdFontPlus->click();
    EXPECT_LE(font().pointSizeF(), 120);
}

TEST_F(FontTest, SmallerAtTheSmallestSizeOnlyBeeps) {
    ASSERT_TRUE(start(""));
    setSize(3);
    // Step down until the font cannot get smaller; the last click beeps.
    dialogs.expectBeep();
    // Minus is clicked until the expected beep has come, at most 20 times. After that the font is
    // still at least 0.25 points.
    for (int i = 0; i < 20 && !dialogs.done(); ++i)
        w().controls().cmdFontMinus->click();
    EXPECT_TRUE(dialogs.done());
    EXPECT_GE(font().pointSizeF(), 0.25);
}

// The first installed family is set first, so the current font is one the list holds and the list
// can mark it. The open list reaches the window's bottom edge. Esc hides it without changing the
// font, and focus returns to the text area.
TEST_F(FontTest, FontListOpensWithTheCurrentFontAndEscClosesIt) {
    ASSERT_TRUE(start(""));
    QFont f = font();
    f.setFamily(QFontDatabase::families().value(0));
    w().activeTextArea()->setFont(f);
    w().controls().cmdFont->click();
    ASSERT_TRUE(w().controls().lstFont->isVisible());
    EXPECT_EQ(w().controls().lstFont->geometry().bottom() + 1, w().height());
    ASSERT_NE(w().controls().lstFont->currentItem(), nullptr);
    EXPECT_EQ(w().controls().lstFont->currentItem()->text(), f.family());
    QTest::keyClick(w().controls().lstFont, Qt::Key_Escape);
    EXPECT_FALSE(w().controls().lstFont->isVisible());
    EXPECT_EQ(font().family(), f.family());
    EXPECT_EQ(w().focusWidget(), w().activeTextArea());
}

// Emitting itemDoubleClicked acts as the double click. The chosen family becomes the font, the
// list closes, and the tooltip starts with the family and a blank.
TEST_F(FontTest, DoubleClickInTheListSetsTheFont) {
    ASSERT_TRUE(start(""));
    w().controls().cmdFont->click();
    QListWidget *list = w().controls().lstFont;
    ASSERT_GT(list->count(), 1);
    list->setCurrentRow(list->count() - 1);
    const QString chosen = list->currentItem()->text();
    emit list->itemDoubleClicked(list->currentItem());
    EXPECT_EQ(font().family(), chosen);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(w().controls().cmdFont->toolTip().startsWith(chosen + " "));
}

// The Font button toggles the list, so a second click hides it.
TEST_F(FontTest, ClickingFontAgainClosesTheList) {
    ASSERT_TRUE(start(""));
    w().controls().cmdFont->click();
    ASSERT_TRUE(w().controls().lstFont->isVisible());
    w().controls().cmdFont->click();
    EXPECT_FALSE(w().controls().lstFont->isVisible());
}

// Right click asks for a character set. The answer is trimmed and read by its leading digits, so "
// 0 " gives 0 and "12abc" gives 12. A blank answer keeps the current value. 300 is refused with a
// message that starts with the typed value, and the set stays 12.
TEST_F(FontTest, RightClickOnFontSetsTheCharacterSet) {
    ASSERT_TRUE(start(""));
    const Text prompt = "Set Charset (blank to quit)\n238 for Polish";
    dialogs.expectInput(prompt, " 0 ", Text("238"));
    QTest::mouseClick(w().controls().cmdFont, Qt::RightButton);
    EXPECT_EQ(w().charSet(), 0);
    dialogs.expectInput(prompt, "12abc", Text("0"));
    QTest::mouseClick(w().controls().cmdFont, Qt::RightButton);
    EXPECT_EQ(w().charSet(), 12);
    dialogs.expectInput(prompt, "   ");
    QTest::mouseClick(w().controls().cmdFont, Qt::RightButton);
    EXPECT_EQ(w().charSet(), 12);
    dialogs.expectInput(prompt, "300");
    dialogs.expectMessage("300\nInvalid property value (380)", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    QTest::mouseClick(w().controls().cmdFont, Qt::RightButton);
    EXPECT_EQ(w().charSet(), 12);
    dialogs.expectInput(prompt, "238");
    QTest::mouseClick(w().controls().cmdFont, Qt::RightButton);
    EXPECT_EQ(w().charSet(), 238);
}

// Word wrap moves the note between txtA[0] and txtA[1]. The text, the selection from 6 of length
// 9, the font and the style all move across, and the area left behind is emptied. The change flag
// stays false, so the move does not count as an edit. On the way back, 9 characters from 6 cover
// "line\r\nsec", with CR LF counted as two.
TEST_F(FontTest, WordWrapTwiceKeepsTextSelectionFontAndChangeFlag) {
    startWith({{"a", "first line\r\nsecond \xB3\xF3\xBF line"}});
    w().SetBoldAndItalic(1);
    setSize(13);
    w().activeTextArea()->setSelection(6, 9);
    const Text text = shownText();
    const QFont before = font();

    w().controls().cmdScroll->click();
    EXPECT_EQ(w().activeText(), 1);
    EXPECT_TRUE(w().controls().txtA[1]->isVisible());
    EXPECT_FALSE(w().controls().txtA[0]->isVisible());
    EXPECT_EQ(w().controls().txtA[0]->text(), "");
    EXPECT_EQ(shownText(), text);
    EXPECT_EQ(w().activeTextArea()->selectionStart(), 6);
    EXPECT_EQ(w().activeTextArea()->selectionLength(), 9);
    EXPECT_EQ(font(), before);
    EXPECT_FALSE(w().textChanged());

    w().controls().cmdScroll->click();
    EXPECT_EQ(w().activeText(), 0);
    EXPECT_EQ(shownText(), text);
    EXPECT_EQ(w().activeTextArea()->selectedText(), "line\r\nsec");
    EXPECT_EQ(font(), before);
    EXPECT_FALSE(w().textChanged());
}

// An edit typed before the switch stays flagged, and its text is what Save writes.
TEST_F(FontTest, WordWrapKeepsUnsavedChanges) {
    startWith({{"a", "text"}});
    type("new ");
    w().controls().cmdScroll->click();
    EXPECT_TRUE(w().textChanged());
    EXPECT_EQ(shownText(), "new text");
    w().controls().cmdSave->click(); // saves from the area now in use
    EXPECT_EQ(readCollection(base()), (std::vector<Note>{{"a", "new text"}}));
}

// On close, the settings file in the current folder takes the font of the area in use after the
// switch. Family, 11.25 points and style 2 are written in the three-line format.
TEST_F(FontTest, SettingsFileKeepsTheFontOfTheAreaInUse) {
    ASSERT_TRUE(start(""));
    w().controls().cmdScroll->click();
    QFont f = font();
    f.setFamily("Courier New");
    f.setPointSizeF(11.25);
    w().activeTextArea()->setFont(f);
    w().SetBoldAndItalic(2);
    ASSERT_TRUE(w().close());
    EXPECT_EQ(readFile(folder.file("Velmora.ini")), "Courier New\r\n 11.25 \r\n 2 \r\n");
}

} // namespace
} // namespace velmora::test
