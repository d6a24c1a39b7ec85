// Search, Edit with its edit log, and the text exports of the note on
// display and of the whole collection.
#include "viewer_fixture.h"

#include "support/failing_file_system.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"

#include <cerrno>
#include <filesystem>
#include <functional>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The prompt that every Search shows. `expectInput` checks each scripted input box against it, so
// a changed wording fails every search test.
const Text kPrompt = "Enter a string to find\n(search starts with the next note)";
// The time stamp that the edit log and both exports write in their "====== name ==== stamp ======"
// header lines, as the fixture's fixed clock reports it.
const Text kStamp = "2026-01-02 03:04:05";

// Titles sort a..e; "key" is in b and d, "\xB9b" (a Polish letter) in c.
const std::vector<Note> kNotes = {{"e", "last note"},
                                  {"a", "first"},
                                  {"b", "has the KEY"},
                                  {"c", "\xB9"
                                        "b and more"},
                                  {"d", "the key again"}};

// Tests for Search, Edit and the two exports, run on the notes above. Their titles sort to indexes
// a=0, b=1, c=2, d=3, e=4, whatever order they are written in.
class ToolsTest : public ViewerTest {
protected:
    // The edit log QO starts empty, so `editLog()` returns "" until an edit is logged.
    void SetUp() override { writeFile(folder.file("QO"), ""); }

    /// Runs Search answering `answer`, offering `offered`.
    void search(const Text &answer, const Text &offered) {
        // `offered` is the default text the input box must show, which is the previous search
        // string.
        dialogs.expectInput(kPrompt, answer, offered);
        w().mnuSearch->trigger();
    }
    Text editLog() { return readFile(folder.file("QO")); }
    // Inserts at the box's cursor, which starts at the beginning of the text: "new " typed into
    // "first" gives "new first".
    void typeInEditBox(const Text &text) { w().txtA->insertPlainText(ui::toDisplayText(text)); }
};

// From b (1), "key" is looked for in c (2), then found in d (3). From d the search goes on to e
// (4), wraps to a (0), and finds b (1), offering the last string "key". "\xA5B" then matches c's
// "\xB9b" when case is ignored.
TEST_F(ToolsTest, SearchStartsAtTheNextNoteWrapsAndTriesTheShownNoteLast) {
    startWith(kNotes);
    clickRow(w().lstN, 1); // b, which holds the key itself
    search("key", "");
    EXPECT_EQ(w().selectedNote(), 3);
    EXPECT_EQ(w().noteText(), "the key again");
    search("key", "key");
    EXPECT_EQ(w().selectedNote(), 1);
    // The note on display follows the selection that the search made.
    EXPECT_EQ(w().noteIndex(), 1);
    // Case is ignored, Polish letters included.
    search("\xA5"
           "B",
           "key");
    EXPECT_EQ(w().selectedNote(), 2);
    EXPECT_EQ(w().lastSearch(), "\xA5"
                                "B");
}

// From e (4) the search wraps to a (0), whose "first" holds "st". e's own "last note" would also
// match, but the shown note is tried last.
TEST_F(ToolsTest, SearchFromTheLastNoteStartsAtTheFirst) {
    startWith(kNotes);
    clickRow(w().lstN, 4);
    search("st", "");
    EXPECT_EQ(w().selectedNote(), 0);
}

// From e, no other note holds "last", so only the shown note matches. The selection stays at 4,
// the page is not cleared and no message is shown.
TEST_F(ToolsTest, OnlyTheShownNoteHoldingTheStringRepaintsItWithoutAMessage) {
    startWith(kNotes);
    clickRow(w().lstN, 4);
    // Scrolls to the top so that `printed()` starts at the note's first line.
    w().vsbA->setValue(0);
    search("last", "");
    EXPECT_EQ(w().selectedNote(), 4);
    EXPECT_FALSE(content().cleared);
    EXPECT_EQ(printed(), (std::vector<Text>{"last note"}));
}

// `onMessage` runs while the Not found box is up. It records whether the page was then cleared and
// held only the banner, at the text area's top-left, with no drawings.
TEST_F(ToolsTest, WhileSearchingThePageSaysWhatAndNotFoundIsReported) {
    startWith(kNotes);
    bool sawBanner = false;
    dialogs.onMessage = [&](const Text &) {
        sawBanner = content().cleared && content().banner == "Searching for \"nowhere\"" &&
                    content().bannerAt == QPointF(w().textArea().left, w().textArea().top) &&
                    content().drawings.empty();
    };
    // A right click on the bare page is made before searching. The banner check still requires the
    // page's drawings to be empty.
    press(Qt::RightButton, {500, 500});
    release(Qt::RightButton, {500, 500});
    dialogs.expectInput(kPrompt, "nowhere");
    dialogs.expectMessage("String:\nnowhere\nNot found", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().mnuSearch->trigger();
    EXPECT_TRUE(sawBanner);
    // Once the message is answered, the page is restored to a's text and the selection is
    // unchanged.
    EXPECT_FALSE(content().cleared);
    EXPECT_EQ(printed(), (std::vector<Text>{"first"}));
    EXPECT_EQ(w().selectedNote(), 0);
}

// An empty .ind and .txb make a collection with no notes. An empty answer cancels and keeps the
// last string "". A real answer is still kept as the last string, although nothing is searched or
// cleared.
TEST_F(ToolsTest, CancelledSearchOrEmptyCollectionChangesNothingOnThePage) {
    writeFile(folder.file("Demo.ind"), "");
    writeFile(folder.file("Demo.txb"), "");
    ASSERT_TRUE(start());
    search("", "");
    EXPECT_EQ(w().lastSearch(), "");
    search("text", "");
    EXPECT_EQ(w().lastSearch(), "text");
    EXPECT_FALSE(content().cleared);
    // The kept "text" is offered again. Cancelling leaves it as it is.
    search("", "text");
}

// Edit toggles the box. The box spans from the text area's top-left to the page's bottom-right,
// rounded to whole pixels. Closing it logs an entry even when nothing changed: a header, "=== => "
// with the title, then the text, each line ending in CRLF.
TEST_F(ToolsTest, EditShowsTheBoxOverTheTextAreaAndLogsEachEdit) {
    startWith(kNotes);
    w().mnuToolsEdit->trigger();
    ASSERT_TRUE(w().editing());
    EXPECT_TRUE(w().vsbA->isHidden());
    const viewer::TextArea area = w().textArea();
    EXPECT_EQ(w().txtA->geometry(), QRect(std::lround(area.left), std::lround(area.top),
                                          std::lround(page().width() - area.left),
                                          std::lround(page().height() - area.top)));
    EXPECT_EQ(w().txtA->text(), "first");
    w().mnuToolsEdit->trigger();
    EXPECT_FALSE(w().editing());
    EXPECT_FALSE(w().vsbA->isHidden());
    const Text unchanged = "====== Demo ==== " + kStamp + " ======\r\n=== => a\r\nfirst\r\n";
    EXPECT_EQ(editLog(), unchanged);

    // The second edit appends a paragraph at the end of a's text, and its log entry follows the
    // first.
    w().mnuToolsEdit->trigger();
    w().txtA->moveCursor(QTextCursor::End);
    typeInEditBox("\r\nsecond line");
    w().mnuToolsEdit->trigger();
    EXPECT_EQ(w().noteText(), "first\r\nsecond line");
    // The CRLF in the note splits it into two printed lines.
    EXPECT_EQ(printed(), (std::vector<Text>{"first", "second line"}));
    EXPECT_EQ(editLog(), unchanged + "====== Demo ==== " + kStamp +
                             " ======\r\n=== => a\r\nfirst\r\nsecond line\r\n");
    // The collection itself is never written, and search reads the files.
    EXPECT_EQ(readCollection(folder.file("Demo"))[0], (Note{"a", "first"}));
    dialogs.expectInput(kPrompt, "second");
    dialogs.expectMessage("String:\nsecond\nNot found");
    w().mnuSearch->trigger();
}

// Focus can only leave the box once the window is active, hence the wait.
TEST_F(ToolsTest, LeavingTheEditBoxKeepsTheTextWithoutLogging) {
    startWith(kNotes);
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    w().mnuToolsEdit->trigger();
    ASSERT_TRUE(w().txtA->hasFocus());
    typeInEditBox("new ");
    // Moving focus away closes the box, keeps the typed text on display and writes no log entry.
    w().lstN->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(w().editing());
    EXPECT_FALSE(w().vsbA->isHidden());
    EXPECT_EQ(w().noteText(), "new first");
    EXPECT_EQ(printed(), (std::vector<Text>{"new first"}));
    EXPECT_EQ(editLog(), "");
}

TEST_F(ToolsTest, ASearchWhileEditingFilesTheEditUnderTheEditedNote) {
    startWith(kNotes);
    w().mnuToolsEdit->trigger();
    typeInEditBox("edited ");
    // The search selects "b"; the box is closed first, as leaving it does:
    // its text was "a"'s, and nothing is logged.
    search("key", "");
    ASSERT_EQ(w().selectedNote(), 1);
    EXPECT_FALSE(w().editing());
    EXPECT_FALSE(w().vsbA->isHidden());
    EXPECT_EQ(w().noteText(), "has the KEY");
    EXPECT_EQ(printed(), (std::vector<Text>{"has the KEY"}));
    EXPECT_EQ(editLog(), "");

    // An edit of "b" now carries b's title and b's text.
    w().mnuToolsEdit->trigger();
    EXPECT_EQ(w().txtA->text(), "has the KEY");
    typeInEditBox("still ");
    w().mnuToolsEdit->trigger();
    EXPECT_EQ(editLog(),
              "====== Demo ==== " + kStamp + " ======\r\n=== => b\r\nstill has the KEY\r\n");
    // Save This offers the collection's name with .txt, under the title "Writing File". Its entry
    // is the log's entry with one more CRLF.
    dialogs.expectInput("Output File Name?", "one.txt", folder.file("Demo.txt"),
                        Text("Writing File"));
    w().mnuToolsSaveThis->trigger();
    EXPECT_EQ(readFile(folder.file("one.txt")), "====== Demo ==== " + kStamp +
                                                    " ======\r\n=== => b\r\nstill has the KEY"
                                                    "\r\n\r\n");
}

// Each case edits a, then runs a command that selects a note or reloads. The box must close, and
// the text named in `shown` must be on display. Nothing may be logged in either folder's QO.
TEST_F(ToolsTest, EverySelectionByProgramClosesTheEditBoxFirst) {
    fs::create_directory(folder.file("other"));
    writeCollection(folder.file("other/Other"), {{"x", "another folder's note"}});
    writeFile(folder.file("other/QO"), "");
    const struct {
        const char *what;
        std::function<void()> command;
        Text shown;
    } cases[] = {
        {"Search selecting another note", [this] { search("last", ""); }, "last note"},
        {"Search finding only the note on display",
         [this] {
             dialogs.expectInput(kPrompt, "first");
             w().mnuSearch->trigger();
         },
         "edited first"},
        {"Refresh", [this] { w().mnuToolsRefresh->trigger(); }, "edited first"},
        {"Dir, opening another collection",
         [this] {
             dialogs.expectInput("New directory ?", folder.file("other"));
             w().mnuToolsChangeDir->trigger();
         },
         "another folder's note"},
        {"the note list selected by program",
         [this] {
             // Row 2 is c, selected through the model rather than by a click.
             w().lstN->selectionModel()->setCurrentIndex(w().lstN->model()->index(2, 0),
                                                         QItemSelectionModel::ClearAndSelect);
         },
         "\xB9"
         "b and more"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the current folder back after each case, since Dir moves it into "other".
        ScopedCurrentFolder back(folder.path());
        startWith(kNotes);
        w().mnuToolsEdit->trigger();
        typeInEditBox("edited ");
        c.command();
        EXPECT_FALSE(w().editing());
        EXPECT_FALSE(w().vsbA->isHidden());
        EXPECT_EQ(w().noteText(), c.shown);
        // Every scripted answer of the case must have been used.
        EXPECT_TRUE(dialogs.done());
    }
    EXPECT_EQ(editLog(), "");
    EXPECT_EQ(readFile(folder.file("other/QO")), "");
}

TEST_F(ToolsTest, AnEditLogThatCannotBeWrittenIsReportedAndTheEditStands) {
    startWith(kNotes);
    w().mnuToolsEdit->trigger();
    typeInEditBox("changed ");
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // Makes an Open fail with EACCES, so that closing the box cannot open QO.
    failing.failAt(FailingFileSystem::Op::Open, 1, EACCES);
    // The message shows the error text and its number, then the log's name.
    dialogs.expectMessage("Permission denied (13)\nQO", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().mnuToolsEdit->trigger();
    // The edit stays on display and the box is closed, but the log is left empty.
    EXPECT_EQ(w().noteText(), "changed first");
    EXPECT_FALSE(w().editing());
    EXPECT_EQ(editLog(), "");
}

// Save This writes the shown text, edited or not. Save All writes the stored notes in title order,
// each followed by an empty line. Neither export changes what is shown.
TEST_F(ToolsTest, SaveThisNoteWritesTheShownTextAndSaveAllTheStoredNotes) {
    startWith(kNotes);
    w().mnuToolsEdit->trigger();
    typeInEditBox("edited ");
    w().mnuToolsEdit->trigger();

    // The answer is trimmed: "  one.txt " writes one.txt.
    dialogs.expectInput("Output File Name?", "  one.txt ", folder.file("Demo.txt"),
                        Text("Writing File"));
    w().mnuToolsSaveThis->trigger();
    const Text header = "====== Demo ==== " + kStamp + " ======\r\n";
    EXPECT_EQ(readFile(folder.file("one.txt")), header + "=== => a\r\nedited first\r\n\r\n");

    dialogs.expectInput("Output File Name?", folder.file("all.txt"), folder.file("Demo.txt"),
                        Text("Writing File"));
    w().mnuToolsSaveAll->trigger();
    EXPECT_EQ(readFile(folder.file("all.txt")),
              header + "=== => a\r\nfirst\r\n\r\n=== => b\r\nhas the KEY\r\n\r\n"
                       "=== => c\r\n\xB9"
                       "b and more\r\n\r\n=== => d\r\nthe key again\r\n\r\n"
                       "=== => e\r\nlast note\r\n\r\n");
    EXPECT_EQ(w().noteText(), "edited first");
}

// Lone has a body file but no index, so opening it reports the index missing and selects no title.
// The shown text "first" is exported under an empty title and Lone's name.
TEST_F(ToolsTest, SaveThisNoteWithNoTitleSelectedWritesAnEmptyTitle) {
    writeFile(folder.file("Lone.txb"), "");
    startWith(kNotes);
    dialogs.expectMessage("File Lone.ind is missing");
    clickRow(w().lstF, 1);
    ASSERT_EQ(w().selectedNote(), -1);
    dialogs.expectInput("Output File Name?", "out.txt", folder.file("Lone.txt"));
    w().mnuToolsSaveThis->trigger();
    EXPECT_EQ(readFile(folder.file("out.txt")),
              "====== Lone ==== " + kStamp + " ======\r\n=== => \r\nfirst\r\n\r\n");
}

TEST_F(ToolsTest, SaveErrorsAreReportedAndAnEmptyAnswerWritesNothing) {
    startWith(kNotes);
    // A blank answer writes nothing and shows no message.
    dialogs.expectInput("Output File Name?", "   ");
    w().mnuToolsSaveAll->trigger();
    dialogs.expectInput("Output File Name?", "nowhere/x.txt");
    // A folder that does not exist gives errno 2 and its text after the file name.
    dialogs.expectMessage("Error when saving: nowhere/x.txt\n2 No such file or directory",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    w().mnuToolsSaveThis->trigger();
    fs::remove(folder.file("Demo.txb"));
    dialogs.expectInput("Output File Name?", "all.txt");
    // The missing body file is a change made elsewhere: the list is read
    // again, and the export then names what is missing.
    dialogs.expectMessage("The collection was changed by another program and has been reloaded.",
                          MessageIcon::Information, MessageButtons::Ok, DialogAnswer::Ok);
    dialogs.expectMessage("Error when saving: all.txt\n2 No such file or directory",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    // The missing body file first triggers the reload notice, then the save error for all.txt.
    w().mnuToolsSaveAll->trigger();
}

} // namespace
} // namespace velmora::test
