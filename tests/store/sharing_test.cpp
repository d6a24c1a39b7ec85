// Several programs on one collection: the lock beside the pair, the changes
// that another program made since a store read the index, full disks that
// tear an append, and names planted where the temporary files go. "Another
// program" is a second NoteStore or a FileLock of this process: locks on two
// separate opens of the lock file exclude each other as two processes' do.
#include "store_fixture.h"

#include "base/failure.h"
#include "base/platform.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using platform::FileLock;

class SharingTest : public StoreTest {
protected:
    /// The lock as another program holds it while it changes the pair.
    FileLock holdExclusive() {
        std::optional<FileLock> lock =
            FileLock::acquire(base + ".lock", FileLock::Kind::Exclusive, 0ms);
        EXPECT_TRUE(lock && lock->held());
        return lock ? std::move(*lock) : FileLock();
    }

    const std::vector<Note> start{{"apple", "green"}, {"banana", "long"}, {"cherry", "dark red"}};
    ScopedLockPatience patience{150ms};
};

void expectBusy(const std::function<void()> &op) {
    try {
        op();
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, kCollectionBusyError.number);
        EXPECT_EQ(f.description, "The collection is busy (another program is changing it)");
    }
}

// While another program changes the pair, every change waits for it and
// then gives up without touching a file, and an open neither reads a half
// changed pair nor takes the changer's new files for leftovers of a crash.
TEST_F(SharingTest, WhileAnotherProgramChangesThePairNothingElseTouchesIt) {
    writeCollection(base, start);
    NoteStore store(base);
    store.open();
    // A pack under way: its packed files are beside the pair.
    writeFile(store.packedBodyPath(), "greenlong");
    writeFile(store.packedIndexPath(), "0 5 apple\r\n5 4 banana\r\n");
    const std::string indBefore = readFile(ind), txbBefore = readFile(txb);

    {
        FileLock packing = holdExclusive();
        const std::pair<const char *, std::function<void()>> operations[] = {
            {"open", [&] { NoteStore(base).open(); }},
            {"LoadIndex", [&] { NoteStore(base).LoadIndex(); }},
            {"saveAsNew", [&] { store.saveAsNew("text", "new"); }},
            {"saveInPlace", [&] { store.saveInPlace(0, "text"); }},
            {"rename", [&] { store.rename(0, "other"); }},
            {"remove", [&] { store.remove(0); }},
            {"Pack", [&] { store.Pack(); }},
            {"replacePair", [&] { store.replacePair("x", "0 1 x\r\n"); }},
        };
        for (const auto &[name, op] : operations) {
            SCOPED_TRACE(name);
            expectBusy(op);
            EXPECT_EQ(readFile(ind), indBefore);
            EXPECT_EQ(readFile(txb), txbBefore);
            EXPECT_TRUE(std::filesystem::exists(store.packedBodyPath()));
            EXPECT_TRUE(std::filesystem::exists(store.packedIndexPath()));
        }
    }

    // Once the changer is gone (it died: its lock went with it), the next
    // open recovers under the lock: that pack never swapped a file.
    NoteStore reopened(base);
    reopened.open();
    EXPECT_EQ(readNotes(reopened), start);
    EXPECT_EQ(folderFiles(), pairOnly());
}

// Readers share the lock: two of them read at once.
TEST_F(SharingTest, ReadersShareTheLock) {
    writeCollection(base, start);
    NoteStore one(base), two(base);
    one.open();
    two.open();
    const FileLock first = one.lockShared();
    const FileLock second = two.lockForReading();
    EXPECT_EQ(readNotes(two), start);
    NoteStore three(base);
    three.open(); // an open takes the shared lock too
    expectBusy([&] { three.saveAsNew("x", "x"); });
}

// A pack that failed after removing its packed body but before its renames
// leaves a packed index that does not describe the body file beside it.
// Installing it would show every title over another note's bytes; opening
// removes it and keeps the pair.
TEST_F(SharingTest, APackedIndexThatDoesNotDescribeTheBodyFileIsNeverInstalled) {
    const std::vector<Note> worn{{"apple", "old apple"}, {"apple", "green"}, {"banana", "long"}};
    writeCollection(base, worn);
    NoteStore store(base);
    store.open();
    const std::vector<Note> notes = readNotes(store);
    struct Case {
        const char *name;
        std::string packedIndex;
    };
    const Case cases[] = {
        {"the packed entries end before the body file does", "0 5 apple\r\n5 4 banana\r\n"},
        {"an entry reaches past the body file", "0 5 apple\r\n5 400 banana\r\n"},
        {"no entries for a body file that holds bytes", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(store.packedIndexPath(), c.packedIndex);
        NoteStore reader(base);
        reader.LoadIndex(); // read only: follows no wrong index either
        EXPECT_EQ(readNotes(reader), notes);
        NoteStore opened(base);
        opened.open();
        EXPECT_EQ(readNotes(opened), notes);
        EXPECT_EQ(folderFiles(), pairOnly());
    }

    // A packed index that does describe the body file (the body was swapped
    // in) is still followed and installed.
    {
        FailingFileSystem crashing;
        crashing.crashAt(FsOp::Rename, 2); // the index's: the body is swapped in
        ScopedFileSystem installed(crashing);
        EXPECT_THROW(store.Pack(), SimulatedCrash);
    }
    NoteStore reader(base);
    reader.LoadIndex();
    EXPECT_EQ(readNotes(reader), notes);
    NoteStore opened(base);
    opened.open();
    EXPECT_EQ(readNotes(opened), readNotes(reader));
    EXPECT_EQ(folderFiles(), pairOnly());
}

// A store whose list is older than the files (another program packed,
// renamed, deleted or added since) reads the index again under the lock
// before it changes anything, and finds its note again there: no change of
// the other program is dropped, no offset of the old list is used.
TEST_F(SharingTest, ChangesMadeOnAStaleListKeepTheOtherProgramsChanges) {
    struct Case {
        const char *name;
        std::function<void(NoteStore &)> other;
        std::function<void(NoteStore &)> mine;
        std::vector<Note> expected;
    };
    const Case cases[] = {
        {"new note after a pack with a note added",
         [](NoteStore &s) {
             s.saveAsNew("theirs", "date");
             s.saveInPlace(0, "red");
             s.Pack();
         },
         [](NoteStore &s) { s.saveAsNew("mine", "elder"); },
         {{"apple", "red"},
          {"banana", "long"},
          {"cherry", "dark red"},
          {"date", "theirs"},
          {"elder", "mine"}}},
        {"save in place after a pack moved the body",
         [](NoteStore &s) {
             s.saveInPlace(0, "red");
             s.Pack();
         },
         [](NoteStore &s) { s.saveInPlace(1, "yellow"); },
         {{"apple", "red"}, {"banana", "yellow"}, {"cherry", "dark red"}}},
        {"rename after a note before it was removed",
         [](NoteStore &s) { s.remove(0); },
         [](NoteStore &s) { EXPECT_EQ(s.rename(2, "aaa cherry"), 0); },
         {{"aaa cherry", "dark red"}, {"banana", "long"}}},
        {"delete after a note was added before it",
         [](NoteStore &s) { s.saveAsNew("theirs", "aardvark"); },
         [](NoteStore &s) { s.remove(1); },
         {{"aardvark", "theirs"}, {"apple", "green"}, {"cherry", "dark red"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeCollection(base, start);
        NoteStore mine(base), theirs(base);
        mine.open();
        theirs.open();
        c.other(theirs);
        c.mine(mine);
        EXPECT_EQ(readCollection(base), c.expected);
        EXPECT_EQ(readNotes(mine), c.expected);
    }
}

// The note a change names is gone (another program deleted it): the change
// is refused with its own message, nothing is written, and the list is
// the one the files hold.
TEST_F(SharingTest, AChangeOfANoteAnotherProgramDeletedIsRefused) {
    const std::pair<const char *, std::function<void(NoteStore &)>> operations[] = {
        {"saveInPlace", [](NoteStore &s) { s.saveInPlace(1, "yellow"); }},
        {"rename", [](NoteStore &s) { s.rename(1, "plantain"); }},
        {"remove", [](NoteStore &s) { s.remove(1); }},
    };
    for (const auto &[name, op] : operations) {
        SCOPED_TRACE(name);
        writeCollection(base, start);
        NoteStore stale(base), other(base);
        stale.open();
        other.open();
        other.remove(1); // "banana"
        const std::vector<Note> now = readCollection(base);
        try {
            op(stale);
            ADD_FAILURE() << "no Failure thrown";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, kCollectionChangedError.number);
            EXPECT_EQ(f.description, "The collection was changed by another program");
        }
        EXPECT_EQ(readCollection(base), now);
        EXPECT_EQ(readNotes(stale), now);
    }
}

// A pair written only where none is (an import without --replace) is
// refused under the lock when either file is there, even when it appeared
// after the caller last looked, and written when neither is.
TEST_F(SharingTest, AnOnlyNewPairNeverReplacesAFileThatIsThere) {
    for (const char *present : {".ind", ".txb"}) {
        SCOPED_TRACE(present);
        std::filesystem::remove(ind);
        std::filesystem::remove(txb);
        writeFile(base + present, "already here");
        try {
            NoteStore(base).replacePair(
                [](OutputFile &out) {
                    out.write("x");
                    return Text("0 1 x\r\n");
                },
                NoteStore::PairTarget::NewOnly);
            ADD_FAILURE() << "no Failure thrown";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, kCollectionExistsError.number);
            EXPECT_EQ(f.path, base + present);
        }
        EXPECT_EQ(readFile(base + present), "already here");
        EXPECT_EQ(folderFiles().size(), 2u) << "the file and the lock file only";
    }
    std::filesystem::remove(ind);
    std::filesystem::remove(txb);
    NoteStore(base).replacePair(
        [](OutputFile &out) {
            out.write("x");
            return Text("0 1 x\r\n");
        },
        NoteStore::PairTarget::NewOnly);
    EXPECT_EQ(readCollection(base), (std::vector<Note>{{"x", "x"}}));
}

// Saves from two stores at once (threads here, programs in use) never
// share an offset: each body lands where its own index line says.
TEST_F(SharingTest, SavesAtOnceNeverPointAtEachOthersBodies) {
    writeCollection(base, {});
    ScopedLockPatience patient(10s);
    constexpr int kSaves = 150;
    std::atomic<bool> go{false};
    auto saver = [&](char who) {
        NoteStore store(base);
        store.open();
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kSaves; ++i) {
            const std::string title = std::string(1, who) + std::to_string(i);
            store.saveAsNew(title + " body " + std::string(static_cast<size_t>(i % 7), who), title);
        }
    };
    std::thread a(saver, 'a'), b(saver, 'b');
    go = true;
    a.join();
    b.join();
    const std::vector<Note> notes = readCollection(base);
    ASSERT_EQ(notes.size(), 2u * kSaves);
    std::set<int64_t> offsets;
    NoteStore store(base);
    store.open();
    for (int pos = 0; pos < store.index().count(); ++pos)
        offsets.insert(store.index().entryAt(pos).offset);
    EXPECT_EQ(offsets.size(), 2u * kSaves);
    for (const auto &[title, body] : notes)
        EXPECT_EQ(body.substr(0, title.size() + 6), title + " body ");
}

// A full disk that takes the body but only part of the index line: the
// torn line is cut off and so is the body, so no phantom note with a cut
// title appears and a second save stores the note once.
TEST_F(SharingTest, AFullDiskDuringTheIndexAppendLeavesNoPhantomNote) {
    writeCollection(base, start);
    const std::string indBefore = readFile(ind), txbBefore = readFile(txb);
    NoteStore store(base);
    store.open();
    FailingFileSystem failing;
    failing.tearFailedWrite(true);
    failing.failAt(FsOp::Write, 2, ENOSPC); // the body goes in, the line tears
    {
        ScopedFileSystem installed(failing);
        try {
            store.saveAsNew("fig body", "fig with a long title");
            ADD_FAILURE() << "no Failure thrown";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, ENOSPC);
        }
    }
    ASSERT_TRUE(failing.failed());
    EXPECT_EQ(readFile(ind), indBefore);
    EXPECT_EQ(readFile(txb), txbBefore);
    EXPECT_EQ(readNotes(store), start);
    store.saveAsNew("fig body", "fig with a long title");
    std::vector<Note> expected = start;
    expected.push_back({"fig with a long title", "fig body"});
    EXPECT_EQ(readCollection(base), expected);
}

// A symlink planted at the name of a temporary file never redirects a
// write: the file it points to is untouched and the pair stays regular
// files.
TEST_F(SharingTest, SymlinksAtTemporaryNamesAreNeverFollowed) {
    const std::pair<const char *, std::function<void(NoteStore &)>> operations[] = {
        {"remove", [](NoteStore &s) { s.remove(0); }},
        {"saveInPlace", [](NoteStore &s) { s.saveInPlace(0, "red"); }},
        {"Pack", [](NoteStore &s) { s.Pack(); }},
    };
    for (const char *suffix : {".ind.new~", ".ind.pack~", ".txb.pack~"}) {
        for (const auto &[name, op] : operations) {
            SCOPED_TRACE(testing::Message() << suffix << " " << name);
            writeCollection(base, start);
            const std::string victim = folder.file("victim.txt");
            writeFile(victim, "precious");
            NoteStore store(base);
            store.open();
            std::filesystem::remove(base + suffix);
            std::filesystem::create_symlink(victim, base + suffix);
            op(store);
            EXPECT_EQ(readFile(victim), "precious");
            EXPECT_FALSE(std::filesystem::is_symlink(ind));
            EXPECT_FALSE(std::filesystem::is_symlink(txb));
            EXPECT_EQ(readNotes(store), readCollection(base));
            std::filesystem::remove(victim);
        }
    }
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

/// A small tmpfs mounted over a fresh folder (as root only), so that it can
/// be made read-only as a CD or a write-protected stick is.
class ReadOnlyMediaTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a read-only file system needs root";
        if (::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=1m,nr_inodes=16") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted)
            ::umount(folder.path().c_str());
    }
    void makeReadOnly() {
        ASSERT_EQ(::mount("tmpfs", folder.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr),
                  0)
            << std::strerror(errno);
    }

    TempFolder folder;
    bool mounted = false;
};

// Where the lock file cannot be created, reading goes on without it (no
// program can change the pair there); a change fails with the file
// system's own error, never as a busy collection.
TEST_F(ReadOnlyMediaTest, ACollectionOnReadOnlyMediaIsReadWithoutALock) {
    const std::string base = folder.file("Notes");
    const std::vector<Note> notes{{"apple", "green"}, {"banana", "long"}};
    writeCollection(base, notes);
    std::filesystem::remove(base + ".lock");
    makeReadOnly();
    NoteStore store(base);
    store.open();
    EXPECT_EQ(readNotes(store), notes);
    NoteStore viewer(base);
    viewer.LoadIndex();
    EXPECT_EQ(readNotes(viewer), notes);
    try {
        store.saveAsNew("x", "x");
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, EROFS);
    }
    EXPECT_FALSE(std::filesystem::exists(base + ".lock"));
}

// A disk so full that not even an empty file can be made: the collection
// whose lock file is not there yet is still read, and a change fails with
// the disk's own error.
TEST_F(ReadOnlyMediaTest, ACollectionOnADiskTooFullForTheLockFileIsStillRead) {
    const std::string base = folder.file("Notes");
    const std::vector<Note> notes{{"apple", "green"}, {"banana", "long"}};
    writeCollection(base, notes);
    std::filesystem::remove(base + ".lock");
    for (int i = 0;; ++i) { // use up every inode
        std::ofstream filler(folder.file("filler" + std::to_string(i)));
        if (!filler)
            break;
        ASSERT_LT(i, 100) << "the file system makes files without end";
    }
    NoteStore store(base);
    store.open();
    EXPECT_EQ(readNotes(store), notes);
    EXPECT_FALSE(std::filesystem::exists(base + ".lock"));
    try {
        store.Pack();
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, ENOSPC);
    }
    EXPECT_EQ(readCollection(base), notes);
}

} // namespace
} // namespace velmora::test
