// Pack from the window, and file failures during the commands that change a
// collection: the user is told which file failed, and no note is lost.
#include "editor_fixture.h"

#include "support/failing_file_system.h"

#include "base/platform.h"
#include "store/note_store.h"

#include <cerrno>
#include <cstring>

namespace velmora::test {
namespace {

using Notes = std::vector<Note>;
using Op = FailingFileSystem::Op;

// Builds the text a failure box shows: the errno message, the number in parentheses, a line break
// and the file's path.
Text failureText(int err, const std::string &path) {
    return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")\n" + path;
}

TEST_F(EditorTest, PackDropsUnusedBytesAndShowsTheSelectedNoteAgain) {
    // Sorted, the list reads a, b, c, gone, so row 3 is gone.
    startWith({{"c", "three"}, {"a", "one"}, {"b", "two"}, {"gone", "xxxx"}});
    clickList(3);
    dialogs.expectMessage("Delete gone ?", DialogAnswer::Ok);
    w().controls().cmdDelete->click();
    // Row 1 is b; saving "new two" appends it and leaves its old 3 bytes unused.
    clickList(1);
    type("new ");
    w().controls().cmdSave->click(); // b now lives at the end; its old copy is unused
    ASSERT_EQ(w().currentIndex(), 1);

    w().controls().cmdPack->click();
    // Pack writes the bodies in list order: "one" (3), "new two" (7), "three" (5).
    EXPECT_EQ(bodyFile(), "onenew twothree");
    // Offsets follow from those lengths: 0, 0+3=3, 3+7=10.
    EXPECT_EQ(indexFile(), "0 3 a\r\n3 7 b\r\n10 5 c\r\n");
    // With no unused bytes left, the status line drops its unused part.
    EXPECT_EQ(statusLine(), "3 notes  15 bytes  File: Notes in " + folder.path());
    // The same note is shown again after the pack, read from its new offset.
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(w().selectedPosition(), 1);
    EXPECT_EQ(shownText(), "new two");
    EXPECT_FALSE(w().textChanged());
}

TEST_F(EditorTest, PackWithNothingSelectedShowsNothing) {
    startWith({{"a", "one"}});
    w().controls().cmdNew->click();
    w().controls().cmdPack->click();
    EXPECT_EQ(w().selectedPosition(), -1);
    EXPECT_EQ(shownText(), "");
}

TEST_F(EditorTest, PackOfAnEmptyCollectionLeavesBothFilesEmpty) {
    ASSERT_TRUE(start(""));
    w().controls().cmdPack->click();
    EXPECT_EQ(indexFile(), "");
    EXPECT_EQ(bodyFile(), "");
}

TEST_F(EditorTest, PackOffersToSaveAndCancelStops) {
    startWith({{"a", "one"}});
    // An unused tail after "one" gives pack something to remove.
    writeFile(base() + ".txb", "oneUNUSED");
    type("x");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    w().controls().cmdPack->click();
    // Cancel on the offer stops the pack, so the tail is still there.
    EXPECT_EQ(bodyFile(), "oneUNUSED");
    EXPECT_EQ(shownText(), "xone");
}

TEST_F(EditorTest, FailedAppendOfASaveKeepsTheTextUnsavedAndTheCollectionWhole) {
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    FailingFileSystem fs;
    // The failing file system stays in use until installed leaves scope.
    ScopedFileSystem installed(fs);
    // The first write, the body append, fails with ENOSPC.
    fs.failAt(Op::Write, 1, ENOSPC);
    dialogs.expectMessage(failureText(ENOSPC, base() + ".txb"), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().controls().cmdSave->click();
    EXPECT_TRUE(fs.failed());
    EXPECT_TRUE(w().textChanged());
    EXPECT_EQ(shownText(), "xone");
    EXPECT_EQ(w().currentIndex(), 0);
    EXPECT_EQ(w().selectedPosition(), 0);
    // Nothing reached the files, so the stored pair is unchanged.
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}}));
}

TEST_F(EditorTest, FailedIndexAppendOfANewNoteLeavesTheListAsTheFileHasIt) {
    startWith({{"a", "one"}});
    w().controls().cmdNew->click();
    type("body");
    setTitle("new");
    FailingFileSystem fs;
    ScopedFileSystem installed(fs);
    fs.failAt(Op::Write, 2, EIO); // the body goes in, the index line does not
    // The message names the index file, where the failed write went.
    dialogs.expectMessage(failureText(EIO, base() + ".ind"));
    w().controls().cmdSave->click();
    // Store and list both keep one entry, matching the index file, and the new text stays unsaved.
    EXPECT_EQ(w().store()->index().count(), 1);
    EXPECT_EQ(w().controls().lstI->model()->rowCount(), 1);
    EXPECT_TRUE(w().textChanged());
    // The body bytes written before the failure belong to no index line, so no note appears for
    // them.
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}}));
}

TEST_F(EditorTest, FailedRenameKeepsTheOldTitle) {
    startWith({{"a", "one"}, {"b", "two"}});
    setTitle("z");
    FailingFileSystem fs;
    ScopedFileSystem installed(fs);
    // The first rename fails; its message names the index file.
    fs.failAt(Op::Rename, 1, EIO);
    dialogs.expectMessage(failureText(EIO, base() + ".ind"));
    w().controls().cmdRen->click();
    // Both the index file and the list still hold a, selected at row 0.
    EXPECT_EQ(indexFile(), "0 3 a\r\n3 3 b\r\n");
    EXPECT_EQ(ui::toText(w().controls().lstI->model()->index(0, 0).data().toString()), "a");
    EXPECT_EQ(w().selectedPosition(), 0);
}

TEST_F(EditorTest, FailedDeleteKeepsTheNote) {
    startWith({{"a", "one"}, {"b", "two"}});
    FailingFileSystem fs;
    ScopedFileSystem installed(fs);
    // The first sync fails, after the delete has been confirmed.
    fs.failAt(Op::Sync, 1, EIO);
    dialogs.expectMessage("Delete a ?", DialogAnswer::Ok);
    // The question comes first, then the failure message.
    dialogs.expectMessage(failureText(EIO, base() + ".ind"));
    w().controls().cmdDelete->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}}));
    // Both notes stay, on disk and in the list.
    EXPECT_EQ(w().controls().lstI->model()->rowCount(), 2);
}

TEST_F(EditorTest, FailedPackLeavesThePairAsItWasAndShowsTheNoteAgain) {
    writeCollection(base(), {{"a", "one"}, {"b", "two"}});
    // An unused tail gives pack work to do.
    writeFile(base() + ".txb", "onetwoUNUSED");
    ASSERT_TRUE(start(base()));
    FailingFileSystem fs;
    ScopedFileSystem installed(fs);
    fs.failAt(Op::Write, 1, ENOSPC);
    // The message names the store's packed body file, where the failed write went.
    dialogs.expectMessage(failureText(ENOSPC, w().store()->packedBodyPath()));
    w().controls().cmdPack->click();
    // The body file keeps its tail, so the old pair is still the one in use.
    EXPECT_EQ(bodyFile(), "onetwoUNUSED");
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}}));
    // a is shown again and counts as unchanged.
    EXPECT_EQ(shownText(), "one");
    EXPECT_FALSE(w().textChanged());
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

// The message each command shows when it finds the files changed under it.
const Text kReloaded = "The collection was changed by another program and has been reloaded.";

/// Another editor saving a note: its body appended, its index line appended.
void saveFromAnotherProgram(const std::string &base, const Text &title, const Text &body) {
    // The new body's offset is the body file's size before the append.
    const int64_t offset = static_cast<int64_t>(readFile(base + ".txb").size());
    // Nothing is locked or reloaded here; the files simply grow behind the editor's back.
    writeFile(base + ".txb", readFile(base + ".txb") + body);
    writeFile(base + ".ind",
              readFile(base + ".ind") + formatIndexLine({offset, int64_t(body.size()), title}));
}

TEST_F(EditorTest, SaveAfterAnotherProgramChangedTheCollectionReloadsFirstAndLosesNothing) {
    startWith({{"a", "one"}, {"b", "two"}});
    type("x");
    saveFromAnotherProgram(base(), "c", "theirs");
    dialogs.expectMessage(kReloaded, MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    w().controls().cmdSave->click();
    // The reload lists their c next to a and b.
    EXPECT_EQ(w().controls().lstI->model()->rowCount(), 3); // their note is listed now
    EXPECT_TRUE(w().textChanged());                         // ours is still on screen, unsaved
    // a stays the current note.
    EXPECT_EQ(w().currentIndex(), 0);
    w().controls().cmdSave->click(); // repeated: now it goes through
    // Our edit lands as a's new text, and their note is kept.
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "xone"}, {"b", "two"}, {"c", "theirs"}}));
}

TEST_F(EditorTest, RenameDeleteAndPackReloadAChangedCollectionFirst) {
    startWith({{"a", "one"}, {"b", "two"}});
    saveFromAnotherProgram(base(), "c", "theirs");
    setTitle("z");
    dialogs.expectMessage(kReloaded);
    w().controls().cmdRen->click();
    // The rename was not done: the titles on disk are still a, b, c.
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "two"}, {"c", "theirs"}}));

    saveFromAnotherProgram(base(), "d", "more");
    dialogs.expectMessage(kReloaded);
    w().controls().cmdDelete->click(); // no question about deleting before the reload
    // The reload lists d, and no note is deleted.
    EXPECT_EQ(w().controls().lstI->model()->rowCount(), 4);

    saveFromAnotherProgram(base(), "e", "last");
    dialogs.expectMessage(kReloaded);
    // The first Pack only reloads.
    w().controls().cmdPack->click();
    w().controls().cmdPack->click(); // repeated: packs all five
    EXPECT_EQ(readCollection(base()),
              (Notes{{"a", "one"}, {"b", "two"}, {"c", "theirs"}, {"d", "more"}, {"e", "last"}}));
}

TEST_F(EditorTest, OurOwnSavesDoNotCountAsAnotherProgram) {
    startWith({{"a", "one"}});
    type("x");
    // Each save changes the files, yet no reload message is expected for any of them.
    w().controls().cmdSave->click();
    type("y");
    w().controls().cmdSave->click();
    w().controls().cmdNew->click();
    type("new");
    setTitle("b");
    w().controls().cmdSave->click();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "xyone"}, {"b", "new"}}));
}

// Another program packed the collection: the offsets of the list now point
// at other notes' bytes. A click on a title reads the index again first,
// says so once, and shows the clicked note's own text.
TEST_F(EditorTest, AClickAfterAnotherProgramPackedShowsTheClickedNotesOwnText) {
    startWith({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    clickList(1);
    {
        // A second store on the same files, closed when the block ends.
        NoteStore other(base());
        other.open();
        other.saveInPlace(0, "ONE, saved again");
        other.saveInPlace(1, "TWO");
        // Pack moves the bodies to new offsets, so the editor's list offsets no longer match the
        // body file.
        other.Pack();
    }
    dialogs.expectMessage(kReloaded, MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // The reload comes before the clicked note is read.
    clickList(2);
    EXPECT_EQ(shownTitle(), "c");
    EXPECT_EQ(shownText(), "three");
    EXPECT_EQ(w().currentIndex(), 2);
    clickList(0); // once is enough: the list is the files' list now
    // a's text is read at its new offset.
    EXPECT_EQ(shownText(), "ONE, saved again");
    type("x");
    // The save uses the reloaded offsets, so b and c stay whole.
    w().controls().cmdSave->click();
    EXPECT_EQ(readCollection(base()),
              (Notes{{"a", "xONE, saved again"}, {"b", "TWO"}, {"c", "three"}}));
}

// While another program changes the collection (a pack holds its lock),
// Save waits a moment, then says the collection is busy and keeps the text
// unsaved; once the other program is done, Save stores it.
TEST_F(EditorTest, SaveWhileAnotherProgramChangesTheCollectionKeepsTheTextUnsaved) {
    startWith({{"a", "one"}});
    // Save waits at most 100 ms for the lock before it gives up.
    ScopedLockPatience patience(std::chrono::milliseconds(100));
    w().controls().cmdNew->click();
    type("mine");
    setTitle("b");
    {
        // Taking the lock file exclusively, with no wait, plays the other program's pack.
        std::optional<platform::FileLock> packing = platform::FileLock::acquire(
            base() + ".lock", platform::FileLock::Kind::Exclusive, std::chrono::milliseconds(0));
        ASSERT_TRUE(packing && packing->held());
        // The message names the index file.
        dialogs.expectMessage("The collection is busy (another program is changing it) (70)\n" +
                                  base() + ".ind",
                              MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
        // Snapshots of both files, compared after the click.
        const std::string index = readFile(base() + ".ind"), bodies = readFile(base() + ".txb");
        w().controls().cmdSave->click();
        EXPECT_TRUE(w().textChanged());
        EXPECT_EQ(readFile(base() + ".ind"), index);
        // Neither file changed while the lock was held.
        EXPECT_EQ(readFile(base() + ".txb"), bodies);
    }
    // The lock was freed at the end of the block, so this save goes through.
    w().controls().cmdSave->click();
    EXPECT_FALSE(w().textChanged());
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "mine"}}));
}

} // namespace
} // namespace velmora::test
