// The editor session and another program's changes of the collection, and
// file failures in the middle of a change.
#include "session_fixture.h"

#include "store/index_line.h"
#include "support/failing_file_system.h"

#include <cerrno>

namespace velmora::test {
namespace {

using Op = FailingFileSystem::Op;

// This is the message the session shows each time it finds the files changed under it and reloads.
const Text kReloaded = "The collection was changed by another program and has been reloaded.";

/// Another editor saving a note: its body appended, its index line appended.
void saveFromAnotherProgram(const std::string &base, const Text &title, const Text &body) {
    // The new body goes at the end of the .txb file, so its offset is the file's old size and its
    // length is the body's size. That is what the appended index line records.
    const std::string bodies = readFile(base + ".txb");
    writeFile(base + ".txb", bodies + body);
    writeFile(base + ".ind", readFile(base + ".ind") +
                                 formatIndexLine({static_cast<int64_t>(bodies.size()),
                                                  static_cast<int64_t>(body.size()), title}));
}

// --- Another program's changes ----------------------------------------------

TEST_F(SessionTest, CommandsThatChangeTheCollectionReloadItFirstAndStop) {
    open({{"a", "one"}, {"b", "two"}});
    saveFromAnotherProgram(base(), "c", "theirs");
    // The edit is made against the list as the session loaded it, before it saw the third note.
    edit("xone");
    dialogs.expectMessage(kReloaded, MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // True means the command stopped: the session reloads, reports it, and saves nothing.
    EXPECT_TRUE(session.saveThisText());
    EXPECT_EQ(view.rows, 3) << "their note is listed";
    EXPECT_TRUE(session.textChanged()) << "ours is still on display, unsaved";
    EXPECT_EQ(session.currentIndex(), 0);
    EXPECT_EQ(view.selected, 0);
    EXPECT_FALSE(session.saveThisText()) << "repeated, it goes through";

    // Rename also only reloads. The collection read at the end still has "a", not "z".
    saveFromAnotherProgram(base(), "d", "more");
    view.titleBox = "z";
    dialogs.expectMessage(kReloaded);
    session.rename();

    saveFromAnotherProgram(base(), "e", "last");
    dialogs.expectMessage(kReloaded);
    // After the reload the command ends, so no note is removed and all five remain.
    session.remove(); // no question about deleting before the reload
    EXPECT_EQ(readCollection(base()),
              (Notes{{"a", "xone"}, {"b", "two"}, {"c", "theirs"}, {"d", "more"}, {"e", "last"}}));
}

TEST_F(SessionTest, AClickAfterAnotherProgramPackedShowsTheClickedNotesOwnText) {
    open({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    click(1);
    {
        // A second store on the same files rewrites bodies and packs them, so the offsets the
        // session holds no longer match.
        NoteStore other(base());
        other.open();
        other.saveInPlace(0, "ONE, saved again");
        other.saveInPlace(1, "TWO");
        other.Pack();
    }
    dialogs.onMessage = [this](const Text &) {
        // This runs when the message appears. By then the list is the reloaded one and the clicked
        // position is selected.
        EXPECT_EQ(view.selected, 2) << "the clicked note is selected in the fresh list";
    };
    dialogs.expectMessage(kReloaded);
    click(2);
    EXPECT_EQ(view.titleBox, "c");
    EXPECT_EQ(view.textBox, "three");
    EXPECT_EQ(session.currentIndex(), 2);
    dialogs.onMessage = nullptr;
    // No message is expected here, so the reload happened only once. The text is the other store's
    // save.
    click(0); // once is enough: the list is the files' list now
    EXPECT_EQ(view.textBox, "ONE, saved again");
}

TEST_F(SessionTest, ANoteAnotherProgramDeletedIsNotShown) {
    open({{"a", "one"}, {"b", "two"}});
    {
        NoteStore other(base());
        other.open();
        // After this, position 1 no longer exists in the files.
        other.remove(1);
    }
    dialogs.expectMessage(kReloaded);
    // The reloaded list has one note, so position 1 shows nothing: the boxes are cleared, no note
    // is current and nothing counts as changed.
    session.showNote(1);
    EXPECT_EQ(session.currentIndex(), -1);
    EXPECT_EQ(view.titleBox, "");
    EXPECT_EQ(view.textBox, "");
    EXPECT_FALSE(session.textChanged());
}

// --- File failures ----------------------------------------------------------

TEST_F(SessionTest, AFailedChangeIsToldOnceTheListShowsTheFilesAndKeepsTheText) {
    // Each row makes one file operation fail at its nth call. For a new note, the second write is
    // the index line.
    struct Row {
        const char *name;
        Op op;
        int call;
        Text title;
        const char *file;
    };
    const Row rows[] = {
        {"save in place: the body", Op::Write, 1, "a", ".txb"},
        {"new note: the index line", Op::Write, 2, "new", ".ind"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open({{"a", "one"}, {"b", "two"}});
        edit("xone");
        view.titleBox = row.title;
        // The failing file system is made inside the loop, so each row counts its calls from zero.
        FailingFileSystem fs;
        ScopedFileSystem installed(fs);
        fs.failAt(row.op, row.call, EIO);
        // When the failure is reported, the list already has only the two notes the files hold.
        dialogs.onMessage = [this](const Text &) { EXPECT_EQ(view.rows, 2); };
        dialogs.expectMessage(failureText(EIO, base() + row.file), MessageIcon::Exclamation,
                              MessageButtons::Ok, DialogAnswer::Ok);
        // True means the save stopped. The edited text stays on display, still marked as changed.
        EXPECT_TRUE(session.saveThisText());
        dialogs.verifyDone();
        dialogs.onMessage = nullptr;
        EXPECT_TRUE(fs.failed());
        EXPECT_TRUE(session.textChanged());
        EXPECT_EQ(view.textBox, "xone");
        EXPECT_EQ(session.currentIndex(), 0);
        EXPECT_EQ(view.selected, 0);
        // Neither row leaves a partial note in the files.
        EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}}));
    }
}

// The index file was replaced before the failure (its folder could not be
// synced): the list is what the files hold, and the shown note, deleted
// there, is no longer taken for the note that now has its place.
TEST_F(SessionTest, AChangeThatFailsAfterTheFilesChangedFindsTheShownNoteAgain) {
    open({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    click(1);
    FailingFileSystem fs;
    ScopedFileSystem installed(fs);
    // The folder sync fails after the new index has replaced the old one, so the deletion is
    // already in the files.
    fs.failAt(Op::SyncFolder, 1, EIO);
    dialogs.expectMessage("Delete b ?", DialogAnswer::Ok);
    dialogs.expectMessage(failureText(EIO, base() + ".ind"));
    session.remove();
    EXPECT_TRUE(fs.failed());
    // The shown note is gone from the files, so nothing is current. Position 1 would now be "c",
    // but it is not taken for the deleted note.
    EXPECT_EQ(view.rows, 2);
    EXPECT_EQ(session.currentIndex(), -1);
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"c", "three"}}));
}

} // namespace
} // namespace velmora::test
