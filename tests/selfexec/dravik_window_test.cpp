// The viewer's window: loading its own file, the list click, the caption and
// the resize rule.
#include "selfexec/dravik_window.h"
#include "selfexec/self_exec_files.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace velmora::test {
namespace {

// Each test writes its files into a temporary folder, then load() builds a window over scripted
// dialogs; the end-program hook only counts its calls, so a load that would end the program shows
// up as endCalls reaching 1 while the test process goes on.
class DravikTest : public ::testing::Test {
protected:
    /// Runs the load step on the file `name` in the test folder; returns
    /// whether the program goes on.
    bool load(const std::string &name) {
        // A fresh window on every call replaces and destroys the previous one, so the tests that
        // loop over cases start each load from an empty list.
        window = std::make_unique<selfexec::DravikWindow>(dialogs);
        window->setEndProgram([this] { ++endCalls; });
        // The path is handed over as if it were the program's own file; the window is shown only
        // when the program goes on, since false means it was to end.
        const bool running = window->Form_Load(QString::fromStdString(folder.file(name)));
        if (running)
            window->show();
        return running;
    }

    /// Writes an exported file named `name` with `notes` behind the stub.
    void exportNotes(const std::string &name, const std::vector<NoteRecord> &notes) {
        // The stub stands in for the viewer program, and the notes are written behind it with the
        // trailer.
        writeSelfExecutable(stubPath(), folder.file(name), notes, nullptr);
    }

    // The stub is written once per test folder and reused by every later export in the same test.
    std::string stubPath() {
        const std::string path = folder.file("stub");
        if (!fileExists(path))
            writeFile(path, kFakeStub);
        return path;
    }

    int listCount() const { return window->lstN->model()->rowCount(); }
    std::vector<Text> listTitles() const {
        std::vector<Text> titles;
        const QAbstractItemModel *model = window->lstN->model();
        for (int i = 0; i < model->rowCount(); ++i)
            titles.push_back(ui::toText(model->index(i, 0).data().toString()));
        return titles;
    }
    // Rows have a rectangle only once the window is shown and laid out; the centre of this
    // rectangle is the point for clicks and tool tips.
    QRect rowRect(int pos) const {
        return window->lstN->visualRect(window->lstN->model()->index(pos, 0));
    }
    Text shownTitle() const { return ui::toText(window->txtT->text()); }
    Text shownBody() const { return window->txtA->text(); }

    void clickList(int pos) {
        // Mouse events of an item view are taken by its viewport, so the click goes there and not
        // to the list itself.
        QTest::mouseClick(window->lstN->viewport(), Qt::LeftButton, {}, rowRect(pos).center());
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<selfexec::DravikWindow> window;
    int endCalls = 0;
};

// The expected list contents: the titles in the order of the records in the file.
std::vector<Text> titlesOf(const std::vector<NoteRecord> &notes) {
    std::vector<Text> titles;
    for (const NoteRecord &note : notes)
        titles.push_back(note.title);
    return titles;
}

TEST_F(DravikTest, ShowsTheRecordsInFileOrderWithTheFirstSelected) {
    const std::vector<NoteRecord> notes = polishNotes();
    exportNotes("Notes.exe", notes);

    ASSERT_TRUE(load("Notes.exe"));

    EXPECT_EQ(listTitles(), titlesOf(notes)); // file order, not title order
    EXPECT_EQ(window->selectedPosition(), 0);
    EXPECT_EQ(shownTitle(), notes[0].title);
    EXPECT_EQ(shownBody(), notes[0].body);
    // A successful load never calls the end-program hook.
    EXPECT_EQ(endCalls, 0);
}

TEST_F(DravikTest, AClickShowsThatNoteAndTypingIsLostAtTheNextSelection) {
    const std::vector<NoteRecord> notes = polishNotes();
    exportNotes("Notes.exe", notes);
    ASSERT_TRUE(load("Notes.exe"));

    clickList(1);
    EXPECT_EQ(shownTitle(), notes[1].title);
    EXPECT_EQ(shownBody(), notes[1].body); // the lone LF comes back as it was

    // What is typed into both boxes is never written back: after moving to note 2 and back to 1,
    // the file's record shows again.
    window->txtA->setFocus();
    window->txtA->insertPlainText("typed ");
    window->txtT->setText("Other title");
    clickList(2);
    clickList(1);
    EXPECT_EQ(shownTitle(), notes[1].title);
    EXPECT_EQ(shownBody(), notes[1].body);
}

// The keys of a list move the selection, and each note shown is the one at
// its place in the file, far from the first as near it.
TEST_F(DravikTest, TheKeysMoveThroughManyNotesShowingEach) {
    std::vector<NoteRecord> notes;
    // The bodies differ in length, i % 97 letters followed by the index, so every record starts at
    // its own offset; note 98, for example, has the body "x98".
    for (int i = 0; i < 1000; ++i)
        notes.push_back(
            {"t" + std::to_string(i), Text(static_cast<size_t>(i % 97), 'x') + std::to_string(i)});
    exportNotes("Many.exe", notes);
    ASSERT_TRUE(load("Many.exe"));
    window->lstN->setFocus();
    struct Step {
        Qt::Key key;
        int shown;
    };
    // From position 0, Down moves to 1, End to 999, Up to 998 and Home back to 0, each checked
    // against the record at that place.
    const Step steps[] = {
        {Qt::Key_Down, 1}, {Qt::Key_End, 999}, {Qt::Key_Up, 998}, {Qt::Key_Home, 0}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.shown);
        QTest::keyClick(window->lstN, step.key);
        ASSERT_EQ(window->selectedPosition(), step.shown);
        EXPECT_EQ(shownTitle(), notes[static_cast<size_t>(step.shown)].title);
        EXPECT_EQ(shownBody(), notes[static_cast<size_t>(step.shown)].body);
    }
}

TEST_F(DravikTest, TheWholeTitleUnderTheMouseShowsAsAToolTip) {
    std::vector<NoteRecord> notes = polishNotes();
    // A title longer than the list is wide, so only the tool tip can show all of it.
    notes[1].title = "Edytor: Konwersja: naprawa polskich liter zapisanych w UTF-8";
    exportNotes("Notes.exe", notes);
    ASSERT_TRUE(load("Notes.exe"));
    QWidget *viewport = window->lstN->viewport();

    const QPoint onSecond = rowRect(1).center();
    QHelpEvent overItem(QEvent::ToolTip, onSecond, viewport->mapToGlobal(onSecond));
    QApplication::sendEvent(viewport, &overItem);
    EXPECT_EQ(ui::toText(QToolTip::text()), notes[1].title);

    // Two pixels above the viewport's bottom, below the three rows; the assertion makes sure no
    // item lies there before the event is sent.
    const QPoint belowAll(5, viewport->height() - 2);
    ASSERT_FALSE(window->lstN->indexAt(belowAll).isValid());
    QHelpEvent overNothing(QEvent::ToolTip, belowAll, viewport->mapToGlobal(belowAll));
    QApplication::sendEvent(viewport, &overNothing);
    // The tip may hide with a delay, so this polls for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        << "no tool tip away from the titles";
}

TEST_F(DravikTest, AnExportOfNoNotesOpensEmpty) {
    exportNotes("Empty.exe", {});

    ASSERT_TRUE(load("Empty.exe"));

    EXPECT_EQ(listCount(), 0);
    // With no records nothing is selected, which selectedPosition reports as -1.
    EXPECT_EQ(window->selectedPosition(), -1);
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(shownBody(), "");
    EXPECT_EQ(endCalls, 0);
}

TEST_F(DravikTest, AFileWithoutTheTrailerEndsTheProgramNamingTheBytesFound) {
    struct Case {
        const char *what;
        Text file;
        Text message;
    };
    // The ID is the first four of the last eight bytes, where "qoex" belongs: "ABCDwxyz" gives
    // "ABCD". With the magic one byte early, the last eight bytes are "oex", four zero bytes and
    // "!", so the ID is "oex" and a zero byte.
    const Case cases[] = {
        {"the bare program", kFakeStub + "ABCDwxyz", "Wrong ID: ABCD"},
        {"Windows-1250 bytes",
         kFakeStub + "\xA5\xB9\x8C\x9C"
                     "1234",
         "Wrong ID: \xA5\xB9\x8C\x9C"},
        {"the magic in other case", kFakeStub + "QOEX" + int32Bytes(0), "Wrong ID: QOEX"},
        {"the magic one byte early", kFakeStub + "qoex" + int32Bytes(0) + "!",
         "Wrong ID: oex" + int32Bytes(0).substr(0, 1)},
        // Shorter than a trailer: the bytes there are, even "qoex" itself.
        {"four bytes", "qoex", "Wrong ID: qoex"},
        {"two bytes", "MZ", "Wrong ID: MZ"},
        {"nothing", "", "Wrong ID: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, and endCalls is reset so that each case counts only
        // its own ending.
        writeFile(folder.file("Dravik"), c.file);
        endCalls = 0;
        dialogs.expectMessage(c.message, MessageIcon::Critical, MessageButtons::Ok,
                              DialogAnswer::Ok);

        EXPECT_FALSE(load("Dravik"));

        EXPECT_EQ(endCalls, 1);
        EXPECT_EQ(listCount(), 0);
        // Each case has to show its scripted message before the next one is expected.
        dialogs.verifyDone();
    }
}

TEST_F(DravikTest, AFileThatCannotBeOpenedEndsTheProgram) {
    // Gone.exe is never written, so opening fails with ENOENT and the message is the text of the
    // Failure built from that errno. Unlike the Critical box for a wrong ID, it uses the
    // Exclamation icon.
    dialogs.expectMessage(failureFromErrno(ENOENT).message(), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);

    EXPECT_FALSE(load("Gone.exe"));

    EXPECT_EQ(endCalls, 1);
}

TEST_F(DravikTest, AReadingFailureKeepsTheNotesReadBeforeIt) {
    const std::vector<NoteRecord> notes = polishNotes();
    // The third record's body claims 100 bytes and has 5 before the trailer.
    const Text cut = recordBytes(notes[0]) + recordBytes(notes[1]) + int16Bytes(5) + "Gamma" +
                     int16Bytes(100) + "short";
    // The trailer's length matches the cut bytes exactly, so the trailer check passes and only the
    // third record's read fails.
    writeFile(folder.file("Cut.exe"), exportBytes(kFakeStub, cut, int64_t(cut.size())));
    dialogs.expectMessage(Failure(kReadPastEndError).message(), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);

    // A reading failure is reported, yet the program goes on with the records read before it.
    ASSERT_TRUE(load("Cut.exe"));

    EXPECT_EQ(listTitles(), (std::vector<Text>{notes[0].title, notes[1].title}));
    EXPECT_EQ(shownBody(), notes[0].body);
    EXPECT_EQ(endCalls, 0);
}

TEST_F(DravikTest, ARecordsLengthBeyondTheFileIsShownAsTheReaderReportsIt) {
    const Text records = recordsBytes(polishNotes());
    // A records length of 1 << 20 bytes lies far beyond the file; the expected message is taken
    // from the reader itself rather than written out here.
    writeFile(folder.file("Long.exe"), exportBytes(kFakeStub, records, 1 << 20));
    const SelfExecContents read = readSelfExecutable(folder.file("Long.exe"), false);
    ASSERT_TRUE(read.failure.has_value());
    dialogs.expectMessage(read.failure->message(), MessageIcon::Exclamation, MessageButtons::Ok,
                          DialogAnswer::Ok);

    ASSERT_TRUE(load("Long.exe"));

    EXPECT_EQ(listCount(), 0);
    EXPECT_EQ(endCalls, 0);
}

TEST_F(DravikTest, TheCaptionIsTheOwnFileNameWithoutItsLastExtension) {
    struct Case {
        std::string file;
        const char *caption; // UTF-8
    };
    // Only the last extension goes, whatever its case: "my.notes.exe" becomes "my.notes", and
    // ".EXE" is removed as well; the last name checks that a UTF-8 file name reaches the caption.
    const Case cases[] = {
        {"VelmoraHelp.exe", "VelmoraHelp"},
        {"Notes", "Notes"},
        {"my.notes.exe", "my.notes"},
        {"Notatki \xC5\xBC\xC3\xB3\xC5\x82te.EXE", "Notatki \xC5\xBC\xC3\xB3\xC5\x82te"},
    };
    const std::vector<NoteRecord> notes = polishNotes();
    exportNotes("Original.exe", notes);
    // The exported bytes are read once, and each case writes them under its own name.
    const Text exported = readFile(folder.file("Original.exe"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A copy under another name still finds its notes.
        writeFile(folder.file(c.file), exported);

        ASSERT_TRUE(load(c.file));

        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(listTitles(), titlesOf(notes));
    }
}

TEST_F(DravikTest, TheTextAreaFollowsTheWindowAndTheListItsHeight) {
    exportNotes("Notes.exe", polishNotes());
    ASSERT_TRUE(load("Notes.exe"));
    // This lets the show and layout events run before any geometry is read.
    QApplication::processEvents();
    const QRect text = window->txtA->geometry();
    const QRect title = window->txtT->geometry();
    const QRect list = window->lstN->geometry();
    // The rule runs on the first showing too: the text fills the window.
    EXPECT_EQ(text.right() + 1, window->width());
    EXPECT_EQ(text.bottom() + 1, window->height());
    EXPECT_EQ(list.height(), window->height());

    window->resize(900, 640);
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(900, 640));
    EXPECT_EQ(window->lstN->geometry(), QRect(list.topLeft(), QSize(list.width(), 640)));
    EXPECT_EQ(window->txtT->geometry(),
              QRect(title.topLeft(), QSize(900 - title.left(), title.height())));
    EXPECT_EQ(window->txtA->geometry(),
              QRect(text.topLeft(), QSize(900 - text.left(), 640 - text.top())));

    // Too small for the text area: it keeps its size, the list still follows.
    const QSize kept = window->txtA->size();
    // Five pixels left of and three above the text area's corner, so the rule would give it a
    // negative size; it keeps its size instead, and the title box keeps the width it had at 900.
    const int narrow = text.left() - 5;
    const int low = text.top() - 3;
    window->resize(narrow, low);
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(narrow, low));
    EXPECT_EQ(window->txtA->size(), kept);
    EXPECT_EQ(window->txtT->width(), 900 - title.left());
    EXPECT_EQ(window->lstN->height(), low);

    // Only the height fits: the width stays, the height follows.
    window->resize(narrow, 500);
    QApplication::processEvents();
    // A height of 500 fits, so only the height is taken up: 500 minus the text area's top.
    EXPECT_EQ(window->txtA->size(), QSize(kept.width(), 500 - text.top()));
}

} // namespace
} // namespace velmora::test
