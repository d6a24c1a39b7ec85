// The large-text windows and the colour window of the editor.
#include "editor_fixture.h"

#include "editor/frm_big.h"
#include "editor/frm_color.h"

namespace velmora::test {
namespace {

// Mouse clicks go to the viewport, the widget of a scroll area that receives mouse events, at a
// fixed point inside the text.
class WindowsTest : public EditorTest {
protected:
    void ctrlClickText(Qt::KeyboardModifiers keys) {
        QTest::mouseClick(w().activeTextArea()->viewport(), Qt::LeftButton, keys, QPoint(5, 5));
    }
};

TEST_F(WindowsTest, CtrlShiftClickOpensLargeTextWindowsThatCloseWithTheMainWindow) {
    startWith({{"Title", "the whole note"}});
    // Each Ctrl+Shift click opens another window. Two clicks give two, each showing the note's
    // title, whole body and font.
    ctrlClickText(Qt::ControlModifier | Qt::ShiftModifier);
    ctrlClickText(Qt::ControlModifier | Qt::ShiftModifier);
    const auto windows = w().largeTextWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->windowTitle(), "Title");
    EXPECT_EQ(windows[0]->txtBig->text(), "the whole note");
    EXPECT_EQ(windows[0]->txtBig->font(), w().activeTextArea()->font());
    EXPECT_TRUE(windows[1]->isVisible());
    EXPECT_TRUE(w().close());
    // processEvents lets the close finish before the window list is checked.
    QApplication::processEvents();
    EXPECT_TRUE(w().largeTextWindows().empty());
}

TEST_F(WindowsTest, NoColourLinesSaysSoAndOpensNothing) {
    startWith({{"a", "plain"}});
    dialogs.expectMessage("No valid color codes", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // The runner replaces showing the colour window. Here it fails the test if it is called at
    // all.
    w().setColorWindowRunner([](editor::FrmColor &) { ADD_FAILURE() << "window opened"; });
    ctrlClickText(Qt::ControlModifier);
}

TEST_F(WindowsTest, ColourWindowShowsOneBandPerColourLineFillingTheWindow) {
    // "c0e0ff" and "00ff00" start lines with a code, but "x12345" does not, so there are two
    // bands.
    startWith({{"a", "c0e0ff light\r\n00ff00\r\nx12345"}});
    bool ran = false;
    w().setColorWindowRunner([&](editor::FrmColor &window) {
        ran = true;
        window.resize(200, 100);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(window.lblC.size(), 2u);
        EXPECT_EQ(window.lblC[0]->text(), "c0e0ff");
        EXPECT_EQ(window.lblC[0]->palette().color(QPalette::Window), QColor(0xC0, 0xE0, 0xFF));
        EXPECT_EQ(window.lblC[1]->palette().color(QPalette::Window), QColor(0, 0xFF, 0));
        // In a 200 by 100 window, each of the two bands gets half the height, 50.
        EXPECT_EQ(window.lblC[0]->geometry(), QRect(0, 0, 200, 50));
        EXPECT_EQ(window.lblC[1]->geometry(), QRect(0, 50, 200, 50));
    });
    ctrlClickText(Qt::ControlModifier);
    EXPECT_TRUE(ran);
    // Showing the window without choosing a colour leaves the text unchanged.
    EXPECT_FALSE(w().textChanged()); // nothing changed, nothing written
}

TEST_F(WindowsTest, AChosenColourIsWrittenBackIntoItsLine) {
    startWith({{"a", "c0e0ff light\r\n00ff00 rest of the line"}});
    // The scripted picker answers red on the next request.
    pickers.answerColor(QColor(255, 0, 0));
    w().setColorWindowRunner([](editor::FrmColor &window) {
        // A double-click on band 1 writes "ff0000" into its line in place of the code and keeps
        // the rest of the line.
        QTest::mouseDClick(window.lblC[1], Qt::LeftButton);
        EXPECT_EQ(window.lblC[1]->text(), "ff0000");
    });
    ctrlClickText(Qt::ControlModifier);
    EXPECT_EQ(shownText(), "c0e0ff light\r\nff0000 rest of the line");
    EXPECT_TRUE(w().textChanged());
}

TEST_F(WindowsTest, UpperCaseCodesAreRewrittenInLowerCaseAsAChange) {
    startWith({{"a", "C0E0FF caps"}});
    w().setColorWindowRunner([](editor::FrmColor &) {});
    ctrlClickText(Qt::ControlModifier);
    // An upper-case code is written back in lower case even when the runner does nothing, and that
    // counts as a change.
    EXPECT_EQ(shownText(), "c0e0ff caps");
    EXPECT_TRUE(w().textChanged());
}

// The colour window is tested alone with scripted pickers.
TEST(FrmColor, DoubleClickAsksForTheBandsColourAndCancelKeepsIt) {
    ScriptedPickers pickers;
    pickers.answerColor(std::nullopt); // Cancel
    editor::FrmColor window({"c0e0ff"}, pickers);
    window.lblC_DblClick(0);
    ASSERT_EQ(pickers.colorStarts.size(), 1u);
    // The picker opens at the band's current colour.
    EXPECT_EQ(pickers.colorStarts[0], QColor(0xC0, 0xE0, 0xFF));
    // Cancel, a nullopt answer, keeps the band's code.
    EXPECT_EQ(window.codes(), (std::vector<Text>{"c0e0ff"}));
    pickers.answerColor(QColor(255, 0, 0));
    editor::FrmColor red({"c0e0ff"}, pickers);
    red.lblC_DblClick(0);
    // A chosen colour replaces the code and repaints the band.
    EXPECT_EQ(red.codes(), (std::vector<Text>{"ff0000"}));
    EXPECT_EQ(red.lblC[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
}

} // namespace
} // namespace velmora::test
