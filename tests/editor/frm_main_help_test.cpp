// The Help button: the help window on a left click, the help program on a
// right click, and its failure shown and logged.
#include "editor_fixture.h"

#include "support/fixed_clock.h"
#include "ui/qo_help.h"
#include "ui/twips.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmora::test {
namespace {

// Gives the tests the help window the main window returns.
class HelpTest : public EditorTest {
protected:
    ui::QoHelp *help() { return w().helpWindow(); }
};

// Start-up fills the help label with 28 lines but does not show the window.
TEST_F(HelpTest, StartUpSetsCaptionsAndTheTwentyEightLinesOfText) {
    ASSERT_TRUE(start(""));
    EXPECT_EQ(help()->windowTitle(), "Velmora  5.1.27");
    EXPECT_EQ(w().windowTitle(), "Notes Note Handler"); // the collection's caption replaced it
    const QStringList lines = help()->lblHelp->text().split('\n');
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[0], "Edit and store notes");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[11], "   Single CrLf replaced with spaces, double CrLf kept.");
    EXPECT_EQ(lines[13], "Ch = Enter charcters using their Ascii values.");
    EXPECT_EQ(lines[14], " ? = Show Ascii values of selected character(s)");
    EXPECT_EQ(lines[25],
              "   DblClick will replace the existing title. Hit Enter or click Save to save.");
    EXPECT_EQ(lines[27], "To load a new file: Click the file name (on top of the form).");
    EXPECT_FALSE(help()->isVisible());
}

// A left click shows the window. The label sits one margin in from the top left, has a fixed
// width, and is as tall as its text needs at that width. The window adds a margin on each side and
// touches the primary screen's top and right edges.
TEST_F(HelpTest, LeftClickShowsTheWindowAtTheTopRightSizedToItsText) {
    ASSERT_TRUE(start(""));
    QTest::mouseClick(w().controls().cmdHelp, Qt::LeftButton);
    ASSERT_TRUE(help()->isVisible());
    const int margin = ui::twipsToPixels(120);
    const QRect label = help()->lblHelp->geometry();
    EXPECT_EQ(label.topLeft(), QPoint(margin, margin));
    EXPECT_EQ(label.width(), ui::twipsToPixels(6300));
    EXPECT_EQ(label.height(), help()->lblHelp->heightForWidth(label.width()));
    EXPECT_EQ(help()->size(), QSize(label.width() + 2 * margin, label.height() + 2 * margin));
    const QRect frame = help()->frameGeometry();
    EXPECT_EQ(frame.top(), 0);
    EXPECT_EQ(frame.right() + 1, QGuiApplication::primaryScreen()->geometry().width());
}

// close() is either refused or only hides the window. Either way, the next Help shows it with the
// size and place the user gave it, and its text is still 28 lines.
TEST_F(HelpTest, ClosingOnlyHidesAndHelpShowsItAgainAsTheUserLeftIt) {
    ASSERT_TRUE(start(""));
    w().Help();
    help()->resize(help()->width() + 40, help()->height() + 30);
    help()->move(50, 60);
    const QRect left = help()->geometry();
    EXPECT_TRUE(help()->close() == false || !help()->isVisible());
    EXPECT_FALSE(help()->isVisible());
    QTest::mouseClick(w().controls().cmdHelp, Qt::LeftButton);
    EXPECT_TRUE(help()->isVisible());
    EXPECT_EQ(help()->geometry(), left);
    EXPECT_EQ(help()->lblHelp->text().split('\n').size(), 28);
}

// Help brings a minimized window back to normal as well as showing it.
TEST_F(HelpTest, AMinimizedWindowIsRestored) {
    ASSERT_TRUE(start(""));
    w().Help();
    help()->showMinimized();
    w().Help();
    EXPECT_FALSE(help()->isMinimized());
    EXPECT_TRUE(help()->isVisible());
}

// The label follows the window minus a margin on each side, so a width of 700 gives 700 less both
// margins.
TEST_F(HelpTest, ResizingTheWindowResizesTheTextButNotBelowTheMargins) {
    ASSERT_TRUE(start(""));
    w().Help();
    const int margins = 2 * ui::twipsToPixels(120);
    help()->resize(700, 500);
    EXPECT_EQ(help()->lblHelp->size(), QSize(700 - margins, 500 - margins));
    const QSize before = help()->lblHelp->size();
    // Here the width is below both margins and the height equals them, so there is no room, and
    // the label keeps its former size.
    help()->resize(margins - 2, margins); // neither direction leaves room
    EXPECT_EQ(help()->lblHelp->size(), before);
}

TEST_F(HelpTest, RightClickWithoutTheHelpProgramShowsAndLogsTheError) {
    // A fixed clock makes the time in the log header predictable.
    FixedClock clock({2026, 12, 13, 9, 5, 7});
    ASSERT_TRUE(start(""));
    w().setClock(clock);
    const std::string program = folder.file("VelmoraHelp");
    // The help program is looked for as VelmoraHelp in the program folder, which here is the
    // temporary folder.
    ASSERT_EQ(w().helpCommand(), program);
    const Text description = std::strerror(ENOENT);
    // The message gives the system's text for ENOENT, its code, a context line and the program
    // path. The log repeats these lines with CR LF between "=!!" and "!!!", after a header with
    // the version, time and folder, and ends with a blank line.
    dialogs.expectMessage(description + " (2)\nWhen loading help: \n" + program,
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    QTest::mouseClick(w().controls().cmdHelp, Qt::RightButton);
    EXPECT_FALSE(help()->isVisible());
    EXPECT_EQ(readFile(folder.file("_Velmora.log")),
              "=== Velmora 5.1.27  " + clock.generalDateTime(clock.now()) + "  " + folder.path() +
                  " ===\r\n=!! " + description + " (2)\r\nWhen loading help: \r\n" + program +
                  "\r\n!!!\r\n\r\n");
}

TEST_F(HelpTest, RightClickStartsTheHelpProgramFromTheProgramFolder) {
    const std::string marker = folder.file("started");
    // Here the help program is a shell script, made executable, that creates a marker file.
    writeFile(folder.file("VelmoraHelp"), "#!/bin/sh\ntouch '" + marker + "'\n");
    std::filesystem::permissions(folder.file("VelmoraHelp"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(start(""));
    QTest::mouseClick(w().controls().cmdHelp, Qt::RightButton);
    // The program runs on its own; wait for its mark, a few seconds at most.
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 10 seconds. qWait keeps handling events while it waits.
    while (!std::filesystem::exists(marker) && waited.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_TRUE(std::filesystem::exists(marker));
    // A successful start writes no log.
    EXPECT_FALSE(std::filesystem::exists(folder.file("_Velmora.log")));
}

} // namespace
} // namespace velmora::test
