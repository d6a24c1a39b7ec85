// The viewer's settings: Ostrak.ini read at start-up and written on close,
// the messages of lines that cannot be taken, and the Preferences menu with
// its colour, font and width dialogs.
#include "viewer_fixture.h"

#include "support/failing_file_system.h"
#include "ui/qo_help.h"
#include "viewer/color_value.h"

#include <QDir>
#include <cerrno>
#include <filesystem>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using viewer::ViewerSettings;

const std::vector<Note> kNotes = {{"a", "first"}, {"b", "second"}};

// There are 23 lines, each ending in CR LF. They hold three groups of font name, size, back colour
// and fore colour (page, lstF, lstN), then the frame colour, frame width, filled flag, draw colour
// and draw width, then six ratios starting with the list width and height.
const Text kDefaultFile = "Ms Sans Serif\r\n14\r\n14548963\r\n16711680\r\n"
                          "Ms Sans Serif\r\n8\r\n12566400\r\n0\r\n"
                          "Ms Sans Serif\r\n8\r\n11190683\r\n0\r\n"
                          "255\r\n3\r\n0\r\n65280\r\n5\r\n"
                          "0.15\r\n0.08\r\n0.03\r\n0.05\r\n0.04\r\n0.03\r\n";

// Every value differs from its default; the page font size has a fraction.
const Text kChangedFile = "Courier New\r\n11.25\r\n255\r\n-2147483634\r\n"
                          "Liberation Serif\r\n9.5\r\n65535\r\n16777215\r\n"
                          "Liberation Mono\r\n10\r\n8421504\r\n128\r\n"
                          "16711680\r\n7\r\n1\r\n16776960\r\n12\r\n"
                          "0.25\r\n0.2\r\n0.1\r\n0.125\r\n0.0625\r\n0.05\r\n";

/// A settings file whose line `line` holds `value`, the lines before it empty.
Text fileWithLine(int line, const Text &value) {
    Text file;
    for (int i = 1; i < line; ++i)
        file += "\r\n";
    return file + value + "\r\n";
}

class PrefsTest : public ViewerTest {
protected:
    void writeSettings(const Text &contents) { writeFile(folder.file("Ostrak.ini"), contents); }
    Text savedSettings() { return readFile(folder.file("Ostrak.ini")); }
    // The list colours are read from the Base and Text palette roles, which is where the viewer
    // puts them.
    QColor listBack(QWidget *list) { return list->palette().color(QPalette::Base); }
    QColor listFore(QWidget *list) { return list->palette().color(QPalette::Text); }
};

TEST_F(PrefsTest, WithoutASettingsFileTheProgramDefaultsStandAndAreWrittenOnClose) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    EXPECT_EQ(page().font().family(), "Ms Sans Serif");
    EXPECT_EQ(page().font().pointSizeF(), 14);
    EXPECT_EQ(w().lstF->font().pointSizeF(), 8);
    EXPECT_EQ(content().backColor, QColor(227, 255, 221));
    EXPECT_EQ(content().foreColor, QColor(0, 0, 255));
    EXPECT_EQ(listBack(w().lstF), QColor(128, 191, 191));
    EXPECT_EQ(listBack(w().lstN), QColor(155, 193, 170));
    EXPECT_EQ(listFore(w().lstN), QColor(0, 0, 0));
    EXPECT_FALSE(w().mnuFrameFilled->isChecked());
    // The help window is opened first so the test can show that Exit hides it along with the main
    // window and writes the defaults byte for byte.
    w().mnuHelp->trigger();
    w().mnuExit->trigger();
    EXPECT_FALSE(w().isVisible());
    EXPECT_FALSE(w().helpWindow()->isVisible());
    EXPECT_EQ(savedSettings(), kDefaultFile);
}

TEST_F(PrefsTest, EveryValueOfTheFileIsTakenAndWrittenBackUnchanged) {
    writeSettings(kChangedFile);
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    EXPECT_EQ(page().font().family(), "Courier New");
    // The fraction in 11.25 is kept rather than rounded.
    EXPECT_EQ(page().font().pointSizeF(), 11.25);
    EXPECT_EQ(w().lstF->font().family(), "Liberation Serif");
    EXPECT_EQ(w().lstN->font().pointSizeF(), 10);
    EXPECT_EQ(content().backColor, QColor(255, 0, 0));
    EXPECT_EQ(listBack(w().lstF), QColor(255, 255, 0));
    EXPECT_EQ(listFore(w().lstF), QColor(255, 255, 255));
    EXPECT_EQ(listFore(w().lstN), QColor(128, 0, 0));
    EXPECT_TRUE(w().mnuFrameFilled->isChecked());
    // The list ratios lay the lists out.
    EXPECT_FLOAT_EQ(w().listWidth(), 0.25f * page().width());
    EXPECT_EQ(w().lstF->width(), std::lround(0.25 * page().width()));
    EXPECT_EQ(w().lstF->height(), std::lround(0.2 * page().height()));
    EXPECT_TRUE(w().close());
    // The round trip keeps each line's text, including the fraction and the negative colour value.
    EXPECT_EQ(savedSettings(), kChangedFile);
}

TEST_F(PrefsTest, ASystemColourIsDrawnInItsPaletteRoleAndKeptAsItCame) {
    // Element 5 is the window background, 8 the window text.
    writeSettings("\r\n\r\n-2147483643\r\n-2147483640\r\n");
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    EXPECT_EQ(content().backColor, w().palette().color(QPalette::Base));
    EXPECT_EQ(content().foreColor, w().palette().color(QPalette::Text));
    // The settings keep the raw value as read, not the colour it is drawn in.
    EXPECT_EQ(w().preferences().mainBackColor, -2147483643);
    // A cancelled colour dialog starts from the drawn colour and keeps the
    // system colour.
    pickers.answerColor(std::nullopt);
    w().mnuMainBackColor->trigger();
    ASSERT_EQ(pickers.colorStarts.size(), 1u);
    EXPECT_EQ(pickers.colorStarts[0], w().palette().color(QPalette::Base));
    EXPECT_TRUE(w().close());
    // Only the first four lines and the start of the fifth are compared, enough to show both raw
    // values came back unchanged.
    const Text expected = "Ms Sans Serif\r\n14\r\n-2147483643\r\n-2147483640\r\nMs Sans";
    EXPECT_EQ(savedSettings().substr(0, expected.size()), expected);
}

TEST_F(PrefsTest, LinesAreReadByPositionOnly) {
    const struct {
        const char *what;
        Text file;
        ViewerSettings expected;
    } cases[] = {
        {"a short file keeps the rest at the defaults", "Arial\r\n20\r\n",
         [] {
             ViewerSettings s;
             s.mainFontName = "Arial";
             s.mainFontSize = 20;
             return s;
         }()},
        {"empty lines keep their defaults, the lines after keep their meaning",
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n9\r\n",
         [] {
             ViewerSettings s;
             s.frameWidth = 9;
             return s;
         }()},
        {"ratios with or without the leading zero, blanks around",
         fileWithLine(18, "  .5  ") + "0.5\r\n",
         [] {
             ViewerSettings s;
             s.listWidthRatio = 0.5f;
             s.listHeightRatio = 0.5f;
             return s;
         }()},
        {"whole numbers round half to even, CR alone ends a line",
         "\r\r\r\r\r\r\r\r\r\r\r\r\r2.5\r0.5\r\r7.5x\r",
         [] {
             ViewerSettings s;
             s.frameWidth = 2;
             s.frameFilled = 0;
             s.freeDrawWidth = 8;
             return s;
         }()},
        {"lines after the 23rd are ignored", kDefaultFile + "junk\r\n", ViewerSettings{}},
    };
    // The viewer is started again for each case, so each case reads only its own file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.file);
        ASSERT_TRUE(start());
        EXPECT_EQ(w().preferences(), c.expected);
    }
}

TEST_F(PrefsTest, LinesThatCannotBeTakenAreReportedInOrderAndKeepTheirDefaults) {
    writeSettings("Arial\r\n0\r\n\r\n\r\n\r\n-3\r\n\r\n\r\n\r\n9\r\n\r\n\r\n"
                  "99999999999\r\n4\r\n");
    // Each message gives the line number and name, then the text as read, then the reason, in file
    // order.
    dialogs.expectMessage("Ini error: 2 Main Font Size\n0\nInvalid property value",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    dialogs.expectMessage("Ini error: 6 List Files Font Size\n-3\nInvalid property value",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    dialogs.expectMessage("Ini error: 13 Frame Color\n99999999999\nOverflow",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start());
    // Checks that all three expected messages were shown.
    dialogs.verifyDone();
    ViewerSettings expected;
    expected.mainFontName = "Arial";
    expected.notesFontSize = 9;
    expected.frameWidth = 4;
    EXPECT_EQ(w().preferences(), expected);
}

TEST_F(PrefsTest, AnUnreadableSettingsFileIsReportedAndTheDefaultsStand) {
    writeSettings("Arial\r\n");
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // The first file open fails with EIO. The report has empty name and value parts, and no value
    // from the file is used.
    failing.failAt(FailingFileSystem::Op::Open, 1, EIO);
    dialogs.expectMessage("Ini error: \n\nInput/output error", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start());
    EXPECT_EQ(w().preferences(), ViewerSettings{});
}

TEST_F(PrefsTest, ANegativeListRatioIsRefusedByTheListsAndReported) {
    writeSettings(fileWithLine(18, "-0.1"));
    // Once when the settings are read, once when the window is maximized.
    for (int i = 0; i < 4; ++i)
        dialogs.expectMessage("List resize error: List Width\n380 Invalid property value",
                              MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start());
    dialogs.verifyDone();
    // lstF's width never drops below zero, while listWidth keeps the negative ratio times the page
    // width.
    EXPECT_GE(w().lstF->width(), 0);
    // The text area starts left of the page by the list width.
    EXPECT_FLOAT_EQ(w().listWidth(), -0.1f * page().width());
}

TEST_F(PrefsTest, FilledFromTheFileAndResetToProgramDefaultsClearsIt) {
    writeSettings(fileWithLine(15, "1"));
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    EXPECT_TRUE(w().mnuFrameFilled->isChecked());
    EXPECT_EQ(w().preferences().frameFilled, 1);
    w().mnuResetProgram->trigger();
    EXPECT_FALSE(w().mnuFrameFilled->isChecked());
    EXPECT_EQ(w().preferences(), ViewerSettings{});
    w().mnuFrameFilled->trigger();
    EXPECT_TRUE(w().mnuFrameFilled->isChecked());
    EXPECT_EQ(w().preferences().frameFilled, 1);
    w().mnuFrameFilled->trigger();
    EXPECT_FALSE(w().mnuFrameFilled->isChecked());
    EXPECT_EQ(w().preferences().frameFilled, 0);
}

TEST_F(PrefsTest, ResetToFileDefaultsReturnsToTheFile) {
    writeSettings(kChangedFile);
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    const ViewerSettings fromFile = w().preferences();
    // The file defaults are the values read at start, and resetting to program defaults does not
    // lose them.
    w().mnuResetProgram->trigger();
    EXPECT_EQ(w().preferences(), ViewerSettings{});
    EXPECT_FLOAT_EQ(w().listWidth(), 0.15f * page().width());
    w().mnuResetFile->trigger();
    EXPECT_EQ(w().preferences(), fromFile);
    // The list width follows the reset, going back to the file's 0.25.
    EXPECT_FLOAT_EQ(w().listWidth(), 0.25f * page().width());
}

TEST_F(PrefsTest, ColourItemsChangeTheirColourAndCancelKeepsIt) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    const struct {
        QAction *item;
        // Each row pairs a menu item with the settings field it edits, so one loop checks all
        // eight items.
        int32_t ViewerSettings::*member;
    } items[] = {
        {w().mnuMainBackColor, &ViewerSettings::mainBackColor},
        {w().mnuMainForeColor, &ViewerSettings::mainForeColor},
        {w().mnuFilesBackColor, &ViewerSettings::filesBackColor},
        {w().mnuFilesForeColor, &ViewerSettings::filesForeColor},
        {w().mnuNotesBackColor, &ViewerSettings::notesBackColor},
        {w().mnuNotesForeColor, &ViewerSettings::notesForeColor},
        {w().mnuFrameColor, &ViewerSettings::frameColor},
        {w().mnuDrawColor, &ViewerSettings::freeDrawColor},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.item->objectName().toStdString());
        const int32_t before = w().preferences().*item.member;
        // A cancelled dialog keeps the value. The dialog starts from the colour the value gives in
        // the window's palette.
        pickers.answerColor(std::nullopt);
        item.item->trigger();
        EXPECT_EQ(w().preferences().*item.member, before);
        EXPECT_EQ(pickers.colorStarts.back(), viewer::colorOfValue(before, w().palette()));
        pickers.answerColor(QColor(0x12, 0x34, 0x56));
        item.item->trigger();
        // QColor(0x12, 0x34, 0x56) is stored as 0x563412, with red in the lowest byte.
        EXPECT_EQ(w().preferences().*item.member, 0x563412);
    }
    // By now every item has been set to the same colour, so the page and both lists show it.
    EXPECT_EQ(content().backColor, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(content().foreColor, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(listBack(w().lstF), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(listFore(w().lstN), QColor(0x12, 0x34, 0x56));
}

TEST_F(PrefsTest, FontItemsTakeOnlyTheNameAndSize) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    QFont chosen("Liberation Serif");
    chosen.setPointSizeF(12.5);
    chosen.setBold(true);
    chosen.setItalic(true);
    // The chosen font is bold and italic, but only its family and size are applied to each target.
    for (QAction *item : {w().mnuFilesFont, w().mnuNotesFont, w().mnuFont}) {
        pickers.answerFont(chosen);
        item->trigger();
    }
    for (QWidget *widget : {static_cast<QWidget *>(w().lstF), static_cast<QWidget *>(w().lstN),
                            static_cast<QWidget *>(w().page())}) {
        EXPECT_EQ(widget->font().family(), "Liberation Serif");
        EXPECT_EQ(widget->font().pointSizeF(), 12.5);
        EXPECT_FALSE(widget->font().bold());
        EXPECT_FALSE(widget->font().italic());
    }
    // The first font dialog opened was lstF's, and it started from that list's own 8-point font.
    EXPECT_EQ(pickers.fontStarts.front().family(), "Ms Sans Serif");
    EXPECT_EQ(pickers.fontStarts.front().pointSizeF(), 8);
    // Cancelling the dialog keeps the 12.5-point page font.
    pickers.answerFont(std::nullopt);
    w().mnuFont->trigger();
    EXPECT_EQ(page().font().pointSizeF(), 12.5);
}

TEST_F(PrefsTest, WidthItemsAskUntilAGoodWidth) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    // The third argument is the current width: 3 for the frame and 5 for drawing, as in the
    // default file. An answer of "7.6" rounds to 8.
    dialogs.expectInput("Enter new Draw Width", "7.6", Text("3"));
    w().mnuFrameWidth->trigger();
    EXPECT_EQ(w().preferences().frameWidth, 8);
    dialogs.expectInput("Enter new Draw Width", "letters", Text("5"));
    // Letters read as 0, which is out of range, so a message is shown and the width is asked for
    // again; the blank answer that follows leaves 5.
    dialogs.expectMessage("0 is not a good value\nDraw Width must be between 1 and 20\n",
                          MessageIcon::Critical, MessageButtons::Ok, DialogAnswer::Ok);
    dialogs.expectInput("Enter new Draw Width", "  ", Text("5"));
    w().mnuDrawWidth->trigger();
    EXPECT_EQ(w().preferences().freeDrawWidth, 5);
}

TEST_F(PrefsTest, SettingsThatCannotBeWrittenAreReportedAndTheWindowCloses) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // Opening the settings file to write fails with EACCES. The message names the error and its
    // number, yet the window still closes and no file is left.
    failing.failAt(FailingFileSystem::Op::Open, 1, EACCES);
    dialogs.expectMessage("Permission denied (13)\nOstrak.ini", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    EXPECT_TRUE(w().close());
    EXPECT_FALSE(w().isVisible());
    EXPECT_FALSE(fs::exists(folder.file("Ostrak.ini")));
}

TEST_F(PrefsTest, SettingsGoToTheFolderCurrentWhenTheWindowCloses) {
    writeCollection(folder.file("Demo"), kNotes);
    ASSERT_TRUE(start());
    fs::create_directory(folder.file("other"));
    // Changing the folder before closing makes the settings go to the new folder, not the one the
    // viewer started in.
    dialogs.expectInput("New directory ?", "other");
    w().mnuToolsChangeDir->trigger();
    EXPECT_TRUE(w().close());
    EXPECT_FALSE(fs::exists(folder.file("Ostrak.ini")));
    EXPECT_EQ(readFile(folder.file("other/Ostrak.ini")), kDefaultFile);
}

} // namespace
} // namespace velmora::test
