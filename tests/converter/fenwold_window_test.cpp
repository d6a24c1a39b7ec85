// The converter's window: loading both layouts and the refusals, the menus,
// and saving a pair the editor opens.
#include "converter/fenwold_window.h"
#include "selfexec/self_exec_files.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "store/note_store.h"
#include "support/collection_builder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "texttools/win1250.h"
#include "ui/note_text_area.h"
#include "ui/notes_browser.h"
#include "ui/text_bridge.h"

#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace velmora::test {
namespace {

// Expected background of the body text: green for a file whose trailer was read, red when the
// older layout was assumed, as the Help text at 988 puts it.
const QColor kGreen(0xC0, 0xFF, 0xC0);
const QColor kRed(0xFF, 0xC0, 0xC0);

// The exact prompt the Save input box shows. Each expectInput below matches against it.
constexpr const char *kSavePrompt =
    "File to save?\nTwo files will be saved. Do not specify any extensions, as 'ind' and "
    "'txb' will be used automatically";

// Members are built in declaration order: folder, then cwd, then dialogs. The window is made in
// the constructor body, after all three, and destroyed first. Relative names such as "missing.exe"
// and "out" therefore resolve inside the temp folder, and every box the window opens meets the
// scripted dialogs.
class FenwoldTest : public ::testing::Test {
protected:
    FenwoldTest() {
        window = std::make_unique<converter::FenwoldWindow>(dialogs);
        window->show();
    }

    ui::NotesBrowser &browser() { return *window->browser; }
    // Reads the list through lstN's model, so the rows counted are those the user sees.
    int listCount() { return browser().lstN->model()->rowCount(); }
    std::vector<Text> listTitles() {
        std::vector<Text> titles;
        const QAbstractItemModel *model = browser().lstN->model();
        for (int i = 0; i < model->rowCount(); ++i)
            titles.push_back(ui::toText(model->index(i, 0).data().toString()));
        return titles;
    }
    Text shownTitle() { return ui::toText(browser().txtT->text()); }
    Text shownBody() { return browser().txtA->text(); }
    // The colour under test is the Base palette role of txtA, its background.
    QColor textColor() { return browser().txtA->palette().color(QPalette::Base); }

    /// Clicks the menu-bar command `action` as the user would.
    void clickMenu(QAction *action) {
        QMenuBar *bar = window->menuBar();
        // Clicks the centre of the action's geometry on the bar, so the click goes through the
        // bar's own mouse handling.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
    }
    /// Loads `path` through the command line; fails the test on any dialog.
    void loadFile(const std::string &path) {
        // Form_Load takes the path in the form the window gets from its command line.
        window->Form_Load(ui::fromNativePath(path));
        dialogs.verifyDone();
    }

    TempFolder folder;
    ScopedCurrentFolder cwd{folder.path()};
    ScriptedDialogs dialogs;
    std::unique_ptr<converter::FenwoldWindow> window;
};

// Titles in note order, to compare with listTitles().
std::vector<Text> titlesOf(const std::vector<NoteRecord> &notes) {
    std::vector<Text> titles;
    for (const NoteRecord &note : notes)
        titles.push_back(note.title);
    return titles;
}

TEST_F(FenwoldTest, StartsGreenAndEmpty) {
    EXPECT_EQ(window->windowTitle(), "Fenwold: Convert Data from Self Executing Notes to ind/txb");
    EXPECT_EQ(textColor(), kGreen);
    EXPECT_EQ(listCount(), 0);
}

TEST_F(FenwoldTest, TheColourTellsWhichLayoutWasAssumed) {
    const std::vector<NoteRecord> notes = polishNotes();
    struct Case {
        const char *what;
        Text file;
        QColor color;
        std::vector<NoteRecord> shown;
    };
    // Loads of 0 and 7 bytes are refused (see the refusals test), while 8 bytes load as an empty
    // red list. A case with a trailer and no notes is still green.
    const Case cases[] = {
        {"trailer", exportBytes(kFakeStub, notes), kGreen, notes},
        {"trailer, no notes", exportBytes(kFakeStub, {}), kGreen, {}},
        {"older layout", oldLayoutBytes(notes), kRed, notes},
        // Shorter than the older stub and no magic: nothing to read, in red.
        {"short, no magic", kFakeStub + "ABCDwxyz", kRed, {}},
        {"eight bytes", "12345678", kRed, {}},
    };
    // Each load sets the colour afresh: green after red and red after green.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same in.exe, so each load replaces what the previous one
        // showed.
        writeFile(folder.file("in.exe"), c.file);

        loadFile(folder.file("in.exe"));

        EXPECT_EQ(textColor(), c.color);
        EXPECT_EQ(listTitles(), titlesOf(c.shown));
        // With notes, the first note is shown; with none, the title and body are empty.
        EXPECT_EQ(shownTitle(), c.shown.empty() ? Text() : c.shown[0].title);
        EXPECT_EQ(shownBody(), c.shown.empty() ? Text() : c.shown[0].body);
    }
}

TEST_F(FenwoldTest, LoadAsksWithTheLastPathAndReplacesTheList) {
    const std::vector<NoteRecord> first = polishNotes();
    const std::vector<NoteRecord> second = {{"Druga", "B"}};
    // A path with Polish letters travels through the box as Windows-1250.
    const std::string one = folder.file("Pierwszy \xC5\xBC\xC3\xB3\xC5\x82ty.exe");
    const std::string two = folder.file("two.exe");
    writeFile(one, exportBytes(kFakeStub, first));
    writeFile(two, exportBytes(kFakeStub, second));

    // The third argument is the proposal the box shows, empty on the first Load. The answer is
    // padded with blanks, yet sourcePath is the bare path, so the answer is trimmed.
    dialogs.expectInput("Enter file name", "  " + utf8ToWin1250(one) + "  ", Text());
    clickMenu(window->mnuLoad);
    EXPECT_EQ(window->sourcePath(), one);
    EXPECT_EQ(listTitles(), titlesOf(first));

    // The second Load proposes the first path, in Windows-1250.
    dialogs.expectInput("Enter file name", utf8ToWin1250(two), utf8ToWin1250(one));
    clickMenu(window->mnuLoad);
    EXPECT_EQ(listTitles(), titlesOf(second));
    EXPECT_EQ(shownBody(), "B");

    // Cancel loads nothing and keeps the path.
    dialogs.expectInput("Enter file name", "", utf8ToWin1250(two));
    clickMenu(window->mnuLoad);
    EXPECT_EQ(window->sourcePath(), two);
    EXPECT_EQ(listTitles(), titlesOf(second));
}

TEST_F(FenwoldTest, TheRefusalsKeepThePreviousListAndColour) {
    const std::vector<NoteRecord> notes = polishNotes();
    writeFile(folder.file("good.exe"), oldLayoutBytes(notes));
    loadFile(folder.file("good.exe"));
    // Row 2 is selected so that each refusal can be checked to keep both the selection and the
    // body shown.
    window->browser->lstN->setCurrentIndex(browser().lstN->model()->index(2, 0));
    // A folder named like a file is refused just like a missing one.
    std::filesystem::create_directory(folder.file("folder.exe"));

    struct Case {
        std::string typed;
        Text contents;
        bool write; // whether a file of `contents` is there
        Text message;
    };
    // A missing file and a folder give "No such file"; files of 7 and 0 bytes are refused with
    // their length. A UTF-8 name comes back in the message as Windows-1250.
    const Case cases[] = {
        {"missing.exe", "", false, "No such file:\nmissing.exe"},
        {"folder.exe", "", false, "No such file:\nfolder.exe"},
        {"seven.exe", "qoex123", true, "File length 7 bytes:\nseven.exe"},
        {"empty.exe", "", true, "File length 0 bytes:\nempty.exe"},
        {"\xC5\xBC\xC3\xB3\xC5\x82w", "", false, "No such file:\n\xBF\xF3\xB3w"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.write)
            writeFile(folder.file(c.typed), c.contents);
        dialogs.expectInput("Enter file name", utf8ToWin1250(c.typed));
        dialogs.expectMessage(c.message, MessageIcon::Exclamation, MessageButtons::Ok,
                              DialogAnswer::Ok);

        clickMenu(window->mnuLoad);

        dialogs.verifyDone();
        // The typed name is kept even when refused.
        EXPECT_EQ(window->sourcePath(), c.typed); // the next Load proposes it
        EXPECT_EQ(listTitles(), titlesOf(notes));
        EXPECT_EQ(browser().selectedPosition(), 2);
        EXPECT_EQ(shownBody(), notes[2].body);
        // Red is the colour left by good.exe, which was in the older layout.
        EXPECT_EQ(textColor(), kRed);
    }
}

TEST_F(FenwoldTest, AReadingFailureKeepsTheNotesReadBeforeIt) {
    const std::vector<NoteRecord> notes = polishNotes();
    // One whole record, then a second whose lengths (5 for "Gamma", then 100 for a 5-byte "short")
    // run past the bytes given. Reading stops after the first note.
    const Text cut = recordBytes(notes[0]) + int16Bytes(5) + "Gamma" + int16Bytes(100) + "short";
    struct Case {
        const char *what;
        Text file;
        QColor color;
    };
    const Case cases[] = {
        {"trailer", exportBytes(kFakeStub, cut, int64_t(cut.size())), kGreen},
        {"older layout", Text(size_t(kOldLayoutStart), 'S') + cut, kRed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder.file("cut.exe"), c.file);
        dialogs.expectMessage(Failure(kReadPastEndError).message(), MessageIcon::Exclamation,
                              MessageButtons::Ok, DialogAnswer::Ok);

        loadFile(folder.file("cut.exe"));

        // Both layouts keep the first note, and each shows its own colour, even though the failure
        // was reported.
        EXPECT_EQ(listTitles(), std::vector<Text>{notes[0].title});
        EXPECT_EQ(shownBody(), notes[0].body);
        EXPECT_EQ(textColor(), c.color);
    }
}

TEST_F(FenwoldTest, TheCommandLineIsTakenWholeAndTrimmed) {
    const std::vector<NoteRecord> notes = polishNotes();
    writeFile(folder.file("a b.exe"), exportBytes(kFakeStub, notes));

    // Quotes stay part of the name.
    const std::string quoted = "\"" + folder.file("a b.exe") + "\"";
    dialogs.expectMessage("No such file:\n" + utf8ToWin1250(quoted), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    // Nothing strips the quotes, so the file is not found, yet the quoted text becomes the source
    // path.
    window->Form_Load(ui::fromNativePath(quoted));
    dialogs.verifyDone();
    EXPECT_EQ(window->sourcePath(), quoted);
    EXPECT_EQ(listCount(), 0);

    // Blanks around go, blanks inside stay.
    window->Form_Load(ui::fromNativePath("  " + folder.file("a b.exe") + " "));
    EXPECT_EQ(window->sourcePath(), folder.file("a b.exe"));
    EXPECT_EQ(listTitles(), titlesOf(notes));

    // A blank command line loads nothing and keeps what is shown.
    window->Form_Load("   ");
    EXPECT_EQ(window->sourcePath(), folder.file("a b.exe"));
    EXPECT_EQ(listTitles(), titlesOf(notes));
}

TEST_F(FenwoldTest, SaveWritesAPairTheEditorOpensWithNoUnusedBytes) {
    const std::vector<NoteRecord> notes = polishNotes();
    writeFile(folder.file("in.exe"), exportBytes(kFakeStub, notes));
    loadFile(folder.file("in.exe"));

    // "  out  " is trimmed to "out", and the pair becomes out.ind and out.txb.
    dialogs.expectInput(kSavePrompt, "  out  ", Text());
    clickMenu(window->mnuSave);
    dialogs.verifyDone();
    EXPECT_EQ(window->lastSaveName(), "out");

    // Bodies back to back in file order.
    EXPECT_EQ(readFile(folder.file("out.txb")), notes[0].body + notes[1].body + notes[2].body);
    NoteStore store(folder.file("out"));
    store.open();
    const NoteIndex &index = store.index();
    ASSERT_EQ(index.entryCount(), 3);
    int64_t offset = 0;
    // Entry n starts where the bodies before it end. Bodies of 3, 3 and 5 bytes give offsets 0, 3
    // and 6, as in the title test below.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const NoteRecord &note = notes[static_cast<size_t>(n - 1)];
        EXPECT_EQ(index.entry(n), (IndexEntry{offset, int64_t(note.body.size()), note.title}));
        offset += static_cast<int64_t>(note.body.size());
    }
    // The index uses every byte of the body file: there are no gaps and no leftovers.
    EXPECT_EQ(index.usedBytes(), store.bodyFileSize());
    // The editor lists them in title order, each with its own body.
    std::vector<Note> expected;
    for (const NoteRecord &note : notes)
        expected.emplace_back(note.title, note.body);
    std::vector<Note> read = readCollection(folder.file("out"));
    // Both lists are sorted because the editor reads the notes in title order, while expected is
    // in file order.
    std::sort(expected.begin(), expected.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, expected);
}

TEST_F(FenwoldTest, SaveUsesTheAnswerAsTheBaseName) {
    writeFile(folder.file("in.exe"), exportBytes(kFakeStub, {{"T", "body"}}));
    loadFile(folder.file("in.exe"));
    // x.ind must stay as it is: the answer only gets .ind and .txb appended, so the pair is
    // x.ind.ind and x.ind.txb.
    writeFile(folder.file("x.ind"), "untouched");

    // A typed extension is kept: the pair is x.ind.ind and x.ind.txb.
    dialogs.expectInput(kSavePrompt, "x.ind", Text());
    clickMenu(window->mnuSave);
    EXPECT_EQ(readFile(folder.file("x.ind.txb")), "body");
    EXPECT_TRUE(fileExists(folder.file("x.ind.ind")));
    EXPECT_EQ(readFile(folder.file("x.ind")), "untouched");

    // The next Save proposes the last name; Cancel writes nothing.
    dialogs.expectInput(kSavePrompt, "", Text("x.ind"));
    clickMenu(window->mnuSave);
    EXPECT_EQ(window->lastSaveName(), "x.ind");

    // Saving again replaces the pair.
    writeFile(folder.file("in.exe"), exportBytes(kFakeStub, {{"U", "new"}}));
    loadFile(folder.file("in.exe"));
    dialogs.expectInput(kSavePrompt, "x.ind", Text("x.ind"));
    clickMenu(window->mnuSave);
    EXPECT_EQ(readFile(folder.file("x.ind.txb")), "new");
    // The new pair holds only U: nothing of the earlier save remains.
    EXPECT_EQ(readCollection(folder.file("x.ind")), (std::vector<Note>{{"U", "new"}}));
}

TEST_F(FenwoldTest, SaveWithNothingLoadedSaysSo) {
    // No icon, only OK: with nothing loaded no file is asked for.
    dialogs.expectMessage("Nothing to save", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    clickMenu(window->mnuSave);
    dialogs.verifyDone();

    // An export of no notes leaves nothing to save either.
    writeFile(folder.file("empty.exe"), exportBytes(kFakeStub, {}));
    loadFile(folder.file("empty.exe"));
    dialogs.expectMessage("Nothing to save", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    clickMenu(window->mnuSave);
}

TEST_F(FenwoldTest, ASaveThatFailsShowsTheFailure) {
    writeFile(folder.file("in.exe"), exportBytes(kFakeStub, polishNotes()));
    loadFile(folder.file("in.exe"));
    // The folder does not exist, so writing fails with ENOENT's message. The name is still
    // remembered, and the three notes stay listed.
    dialogs.expectInput(kSavePrompt, "no folder/out", Text());
    dialogs.expectMessage(failureFromErrno(ENOENT).message(), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);

    clickMenu(window->mnuSave);

    EXPECT_EQ(window->lastSaveName(), "no folder/out");
    EXPECT_EQ(listCount(), 3);
}

// Notes shown after a failed load are a part of the file: saving them under
// the name of the collection they came from would lose the rest, so Save
// asks first, and No (the default) writes nothing.
TEST_F(FenwoldTest, SaveAfterAFailedLoadAsksBeforeItWritesAnything) {
    const std::vector<NoteRecord> notes = polishNotes();
    // Two whole records, then a third whose title claims 5 bytes but has only 3. The question
    // therefore says 2 notes.
    const Text cut = recordBytes(notes[0]) + recordBytes(notes[1]) + int16Bytes(5) + "Gam";
    writeFile(folder.file("cut.exe"), exportBytes(kFakeStub, cut, int64_t(cut.size())));
    writeCollection(folder.file("out"), {{"mine", "my own note"}});
    const Text failure = Failure(kReadPastEndError).message();
    const Text question = "The file was not read to its end:\n" + failure +
                          "\nSave only the 2 notes read before the failure?";

    dialogs.expectMessage(failure, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    loadFile(folder.file("cut.exe"));
    ASSERT_EQ(listCount(), 2);

    // The last argument is the button the box offers as default, No. Answering No leaves "out"
    // untouched.
    dialogs.expectMessage(question, MessageIcon::Question, MessageButtons::YesNo, DialogAnswer::No,
                          DialogAnswer::No);
    clickMenu(window->mnuSave);
    dialogs.verifyDone();
    EXPECT_EQ(readCollection(folder.file("out")), (std::vector<Note>{{"mine", "my own note"}}));

    // Yes: the Save of old, with its prompt, and the notes read.
    dialogs.expectMessage(question, MessageIcon::Question, MessageButtons::YesNo, DialogAnswer::Yes,
                          DialogAnswer::No);
    // After Yes the usual prompt follows, with an empty proposal because nothing has been saved
    // yet.
    dialogs.expectInput(kSavePrompt, "out", Text());
    clickMenu(window->mnuSave);
    dialogs.verifyDone();
    std::vector<Note> saved = readCollection(folder.file("out"));
    std::sort(saved.begin(), saved.end());
    std::vector<Note> expected = {{notes[0].title, notes[0].body}, {notes[1].title, notes[1].body}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(saved, expected);

    // A refused load keeps the notes shown, and the question with them.
    dialogs.expectMessage("No such file:\nmissing.exe", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    // A refused load keeps the two partial notes shown, so Save still asks.
    window->Form_Load("missing.exe");
    dialogs.expectMessage(question, MessageIcon::Question, MessageButtons::YesNo, DialogAnswer::No,
                          DialogAnswer::No);
    clickMenu(window->mnuSave);
    dialogs.verifyDone();

    // A file read whole saves without the question.
    writeFile(folder.file("whole.exe"), exportBytes(kFakeStub, notes));
    loadFile(folder.file("whole.exe"));
    // This time "out" is proposed, the last name saved.
    dialogs.expectInput(kSavePrompt, "whole", Text("out"));
    clickMenu(window->mnuSave);
    dialogs.verifyDone();
    EXPECT_EQ(readCollection(folder.file("whole")).size(), notes.size());
}

// An index line ends at CR or LF: a title holding them is saved with blanks
// in their place, and the user is told how many titles changed.
TEST_F(FenwoldTest, SaveStoresLineBreaksInTitlesAsBlanksAndSaysHowMany) {
    // Two titles hold line breaks, 3 characters among them, and the message counts titles, hence
    // 2.
    const std::vector<NoteRecord> notes = {
        {"first\r\n0 5 injected", "one"}, {"second", "two"}, {"a\nb", "three"}};
    writeFile(folder.file("in.exe"), exportBytes(kFakeStub, notes));
    loadFile(folder.file("in.exe"));

    dialogs.expectInput(kSavePrompt, "out", Text());
    dialogs.expectMessage("Titles saved with a blank for each CR or LF: 2", MessageIcon::None,
                          MessageButtons::Ok, DialogAnswer::Ok);
    clickMenu(window->mnuSave);
    dialogs.verifyDone();

    // Each index line is offset, size and title, ended by CR LF. "first\r\n0 5 injected" becomes
    // "first  0 5 injected". Unchanged, its "0 5 injected" would read as an index line of its own.
    EXPECT_EQ(readFile(folder.file("out.ind")),
              "0 3 first  0 5 injected\r\n3 3 second\r\n6 5 a b\r\n");
    EXPECT_EQ(readCollection(folder.file("out")).size(), 3u);
    // The list still shows the titles as the file holds them.
    EXPECT_EQ(listTitles(), titlesOf(notes));
}

TEST_F(FenwoldTest, HelpShowsTheFourLines) {
    dialogs.expectMessage("2003-03-02\n"
                          "Load a Self Loading file (format 'qoex' or older).\n"
                          "Save as two files ind/txb.\n"
                          "Green = Format OK, Red = Assumed old format",
                          MessageIcon::None, MessageButtons::Ok, DialogAnswer::Ok);

    // The four lines come in one box, with no icon and an OK button.
    clickMenu(window->mnuHelp);
}

TEST_F(FenwoldTest, TheMenusAreCommandsOnTheBar) {
    const QList<QAction *> actions = window->menuBar()->actions();
    // Exactly three commands; each acts when clicked, as checked at 1005.
    ASSERT_EQ(actions.size(), 3);
    const char *names[] = {"mnuLoad", "mnuSave", "mnuHelp"};
    const char *captions[] = {"&Load", "&Save", "&Help"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->objectName(), names[i]);
        EXPECT_EQ(actions[i]->text(), captions[i]);
        EXPECT_EQ(actions[i]->menu(), nullptr); // acts at once, opens no menu
    }
}

} // namespace
} // namespace velmora::test
