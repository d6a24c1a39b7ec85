#include "store/note_store.h"

#include "base/failure.h"
#include "base/platform.h"
#include "store_fixture.h"
#include "support/cancelling_progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace velmora::test {
namespace {

// Passes every call to the real file system and notes the steps that make
// data durable, by file name, and the largest single read and write.
class RecordingFileSystem : public FileSystem {
public:
    std::vector<std::string> durableSteps;
    size_t largestRead = 0;
    size_t largestWrite = 0;

    Handle open(const std::string &path, OpenMode mode) override {
        Handle h = real().open(path, mode);
        names_[h] = name(path);
        return h;
    }
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        largestRead = std::max(largestRead, count);
        return real().readAt(handle, offset, buffer, count);
    }
    void write(Handle handle, std::string_view data) override {
        largestWrite = std::max(largestWrite, data.size());
        real().write(handle, data);
    }
    void sync(Handle handle) override {
        durableSteps.push_back("sync " + names_[handle]);
        real().sync(handle);
    }
    int64_t size(Handle handle) override { return real().size(handle); }
    void truncate(Handle handle, int64_t size) override { real().truncate(handle, size); }
    void close(Handle handle) override { real().close(handle); }
    void rename(const std::string &from, const std::string &to) override {
        durableSteps.push_back("rename " + name(from) + " " + name(to));
        real().rename(from, to);
    }
    void remove(const std::string &path) override { real().remove(path); }
    bool exists(const std::string &path) override { return real().exists(path); }
    void syncFolderOf(const std::string &path) override {
        durableSteps.push_back("syncFolder");
        real().syncFolderOf(path);
    }

private:
    static FileSystem &real() { return platform::realFileSystem(); }
    static std::string name(const std::string &path) {
        return path.substr(path.find_last_of('/') + 1);
    }
    std::map<Handle, std::string> names_;
};

class PackTest : public StoreTest {
protected:
    /// Builds a collection with unused bytes (a re-saved note, a removed
    /// one), two notes of one title and two of equal weight, and returns its
    /// notes in list order.
    std::vector<Note> buildWornCollection() {
        writeCollection(base, {{"cherry", "dark red"},
                               {"apple", "green"},
                               {"banana", "long\r\nyellow"},
                               {"fig", "small"}});
        NoteStore store(base);
        store.open();
        store.saveInPlace(0, "green and sour"); // apple
        store.remove(2);                        // cherry
        store.saveAsNew("another", "Apple");
        store.saveAsNew("second fig", "fig");
        store.saveAsNew("", "empty");
        const std::vector<Note> notes = readCollection(base);
        EXPECT_EQ(notes, (std::vector<Note>{{"apple", "green and sour"},
                                            {"Apple", "another"},
                                            {"banana", "long\r\nyellow"},
                                            {"empty", ""},
                                            {"fig", "small"},
                                            {"fig", "second fig"}}));
        EXPECT_GT(store.bodyFileSize(), store.index().usedBytes());
        return notes;
    }

    /// The pair as a pack leaves it: bodies back to back in list order and
    /// an index listing them in the same order.
    void expectPacked(const std::vector<Note> &notes) {
        std::string index, body;
        for (const auto &[title, text] : notes) {
            index += formatIndexLine(
                {static_cast<int64_t>(body.size()), static_cast<int64_t>(text.size()), title});
            body += text;
        }
        EXPECT_EQ(readFile(ind), index);
        EXPECT_EQ(readFile(txb), body);
    }
};

TEST_F(PackTest, LeavesOnlyTheLiveBodiesInListOrder) {
    const std::vector<Note> notes = buildWornCollection();
    NoteStore store(base);
    store.open();

    store.Pack();

    expectPacked(notes);
    EXPECT_EQ(store.bodyFileSize(), store.index().usedBytes());
    EXPECT_EQ(readNotes(store), notes);
    EXPECT_EQ(readCollection(base), notes);
    EXPECT_EQ(folderFiles(), pairOnly());
}

TEST_F(PackTest, EmptyCollectionStaysAnEmptyPair) {
    NoteStore store(base);
    store.open();
    store.Pack();
    EXPECT_EQ(readFile(ind), "");
    EXPECT_EQ(readFile(txb), "");
    EXPECT_TRUE(store.index().empty());
    EXPECT_EQ(folderFiles(), pairOnly());
}

TEST_F(PackTest, CopiesLargeBodiesAndEveryByteExactly) {
    // Larger than the copy buffer, and not a multiple of it.
    Text big(2'500'000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31 + i / 256) % 256);
    Text everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    writeCollection(base, {{"old big", big}, {"big", big}, {"bytes", everyByte}, {"tiny", "t"}});
    NoteStore store(base);
    store.open();
    store.remove(2); // "old big"

    RecordingFileSystem recording;
    {
        ScopedFileSystem installed(recording);
        store.Pack();
    }

    const std::vector<Note> notes{{"big", big}, {"bytes", everyByte}, {"tiny", "t"}};
    expectPacked(notes);
    EXPECT_EQ(readCollection(base), notes);
    // Copied through a buffer of about a megabyte, never as a whole body.
    EXPECT_LE(recording.largestRead, size_t{1} << 20);
    EXPECT_LE(recording.largestWrite, size_t{2} << 20);
}

TEST_F(PackTest, MakesEachFileDurableBeforeTheRenameThatReliesOnIt) {
    buildWornCollection();
    NoteStore store(base);
    store.open();
    RecordingFileSystem recording;
    {
        ScopedFileSystem installed(recording);
        store.Pack();
    }
    EXPECT_EQ(recording.durableSteps, (std::vector<std::string>{
                                          "sync Notes.txb.pack~",
                                          "sync Notes.ind.pack~",
                                          "syncFolder",
                                          "rename Notes.txb.pack~ Notes.txb",
                                          "syncFolder",
                                          "rename Notes.ind.pack~ Notes.ind",
                                          "syncFolder",
                                      }));
}

TEST_F(PackTest, WritesItsFilesBesideTheCollectionNotInTheCurrentFolder) {
    buildWornCollection();
    TempFolder elsewhere;
    ScopedCurrentFolder current(elsewhere.path());
    NoteStore store(base);
    store.open();

    {
        // Stopped, as by a crash, once both packed files are written.
        FailingFileSystem crashing;
        crashing.crashAt(FsOp::Rename, 1);
        ScopedFileSystem installed(crashing);
        EXPECT_THROW(store.Pack(), SimulatedCrash);
    }

    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Notes.ind", "Notes.ind.pack~", "Notes.lock",
                                                       "Notes.txb", "Notes.txb.pack~"}));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(PackTest, UnreadableBodyStopsPackAndLeavesThePairAlone) {
    const std::string index = "0 3 a\r\n2 5 b\r\n";
    writePair(index, "abcd");
    NoteStore store(base);
    store.open();
    try {
        store.Pack();
        ADD_FAILURE() << "Pack read past the end of the body file";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, 62);
        EXPECT_EQ(f.path, txb);
    }
    EXPECT_EQ(readFile(ind), index);
    EXPECT_EQ(readFile(txb), "abcd");
    EXPECT_EQ(folderFiles(), pairOnly());
    EXPECT_EQ(store.index().count(), 2);
}

// A crash at each step of Pack loses nothing: opening the collection again
// finishes the pack or undoes it.
TEST_F(PackTest, OpeningAfterACrashAtAnyStepGivesEveryNoteBack) {
    // The steps are those of MakesEachFileDurableBeforeTheRenameThatReliesOnIt.
    struct Case {
        const char *crash;
        FsOp op;
        int k;
        bool finished; // whether opening again completes the pack
    };
    for (Case c : {Case{"the packed index not yet durable", FsOp::Sync, 2, false},
                   Case{"both packed files written, nothing renamed", FsOp::Rename, 1, false},
                   Case{"the body file swapped in", FsOp::SyncFolder, 2, true},
                   Case{"the body file swapped in and its folder synced", FsOp::Rename, 2, true}}) {
        SCOPED_TRACE(c.crash);
        const std::vector<Note> notes = buildWornCollection();
        const std::string indBefore = readFile(ind);
        const std::string txbBefore = readFile(txb);
        {
            NoteStore store(base);
            store.open();
            FailingFileSystem crashing;
            crashing.crashAt(c.op, c.k);
            ScopedFileSystem installed(crashing);
            EXPECT_THROW(store.Pack(), SimulatedCrash);
        }
        EXPECT_NE(folderFiles(), pairOnly()); // the crash left something behind

        EXPECT_EQ(readCollection(base), notes);

        EXPECT_EQ(folderFiles(), pairOnly());
        if (c.finished) {
            expectPacked(notes);
        } else {
            EXPECT_EQ(readFile(ind), indBefore);
            EXPECT_EQ(readFile(txb), txbBefore);
        }
    }
}

// A failure of any single file step during Pack reaches the caller and
// loses nothing; before the first rename it leaves the pair as it was and
// no packed file behind.
TEST_F(PackTest, FailureAtAnyStepLosesNothing) {
    for (FsOp op : kEveryFsOp) {
        const int err = errnoFor(op);
        for (int k = 1;; ++k) {
            SCOPED_TRACE(testing::Message() << opName(op) << " #" << k);
            const std::vector<Note> notes = buildWornCollection();
            const std::string indBefore = readFile(ind);
            const std::string txbBefore = readFile(txb);
            NoteStore store(base);
            store.open();
            FailingFileSystem failing;
            failing.failAt(op, k, err);
            bool failed = false;
            {
                ScopedFileSystem installed(failing);
                try {
                    store.Pack();
                } catch (const Failure &f) {
                    failed = true;
                    EXPECT_EQ(f.number, err);
                    EXPECT_FALSE(f.path.empty());
                }
            }
            // Nothing renames after a failed Pack, so the renames counted are
            // the ones tried before the failure, the failing one included.
            const int renamesDone = failing.calls(FsOp::Rename) - (op == FsOp::Rename ? 1 : 0);
            if (failed && renamesDone == 0) {
                EXPECT_EQ(readFile(ind), indBefore);
                EXPECT_EQ(readFile(txb), txbBefore);
                EXPECT_EQ(folderFiles(), pairOnly());
            }
            // The list in memory still reads every note from the files.
            EXPECT_EQ(readNotes(store), notes);
            if (!failed)
                expectPacked(notes);

            EXPECT_EQ(readCollection(base), notes);
            EXPECT_EQ(folderFiles(), pairOnly());
            if (!failing.failed())
                break;
        }
    }
}

// Lets the first rename through and fails every later one.
class LaterRenamesFail : public FailingFileSystem {
public:
    void rename(const std::string &from, const std::string &to) override {
        if (++renames_ > 1)
            throw failureFromErrno(EIO);
        FailingFileSystem::rename(from, to);
    }

private:
    int renames_ = 0;
};

// When the second rename keeps failing, the body file already holds the
// packed bodies: the list follows the packed index, and the next change
// puts that index into place before it writes anything.
TEST_F(PackTest, AHalfDonePackIsFollowedAndFinishedByTheNextChange) {
    const std::vector<Note> notes = buildWornCollection();
    NoteStore store(base);
    store.open();
    LaterRenamesFail failing;
    {
        ScopedFileSystem installed(failing);
        EXPECT_THROW(store.Pack(), Failure);
        EXPECT_EQ(readNotes(store), notes);
        EXPECT_THROW(store.saveAsNew("lost?", "late"), Failure);
        EXPECT_EQ(readNotes(store), notes);
    }
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Notes.ind", "Notes.ind.pack~", "Notes.lock",
                                                       "Notes.txb"}));

    const int pos = store.saveAsNew("late body", "late");

    std::vector<Note> expected = notes;
    expected.insert(expected.begin() + pos, {"late", "late body"});
    EXPECT_EQ(readNotes(store), expected);
    EXPECT_EQ(readCollection(base), expected);
    EXPECT_EQ(folderFiles(), pairOnly());
}

// After Pack the list is what the new index file says, also for titles
// that a line of the file cannot hold as they are.
TEST_F(PackTest, AfterPackTheListReadsAsTheNewIndexFile) {
    const Text titles[] = {"plain", "with\nLF", "with\rCR", " blanks ", ""};
    for (const Text &odd : titles) {
        SCOPED_TRACE(testing::Message() << '"' << odd << '"');
        writeCollection(base, {{"b", "bee"}, {"a", "ant"}});
        NoteStore store(base);
        store.open();
        store.saveAsNew("odd body", odd);
        store.saveInPlace(0, "ant again"); // an unused body to drop
        store.Pack();
        std::vector<Text> listed;
        for (int pos = 0; pos < store.index().count(); ++pos)
            listed.emplace_back(store.index().titleAt(pos));
        NoteStore reopened(base);
        reopened.open();
        std::vector<Text> fromFile;
        for (int pos = 0; pos < reopened.index().count(); ++pos)
            fromFile.emplace_back(reopened.index().titleAt(pos));
        EXPECT_EQ(listed, fromFile);
        EXPECT_EQ(readNotes(store), readNotes(reopened));
        EXPECT_EQ(store.index().usedBytes(), reopened.index().usedBytes());
        EXPECT_FALSE(store.changedOnDisk());
    }
}

// A collection of 10,000 notes, each saved twice, so that Pack reports
// twice on the way (every 4096 notes).
class PackProgressTest : public PackTest {
protected:
    std::vector<Note> buildLargeWornCollection() {
        std::vector<Note> notes;
        std::string index, body;
        for (int i = 0; i < 10000; ++i) {
            char title[16];
            std::snprintf(title, sizeof title, "n%05d", i);
            const Text older = "old " + std::to_string(i);
            const Text text = "text of note " + std::to_string(i);
            body += older;
            index += formatIndexLine(
                {static_cast<int64_t>(body.size()), static_cast<int64_t>(text.size()), title});
            body += text;
            notes.push_back({title, text});
        }
        writePair(index, body);
        return notes;
    }
};

TEST_F(PackProgressTest, ReportsTheNotesCopied) {
    const std::vector<Note> notes = buildLargeWornCollection();
    NoteStore store(base);
    store.open();
    CancellingProgress watching;
    store.Pack(watching);
    EXPECT_EQ(watching.steps,
              (std::vector<std::pair<int64_t, int64_t>>{{4096, 10000}, {8192, 10000}}));
    expectPacked(notes);
}

// Stopped while the bodies are copied, Pack leaves the pair and the list as
// they were and nothing beside them; the next Pack goes through.
TEST_F(PackProgressTest, StoppedItLeavesThePairUntouched) {
    const std::vector<Note> notes = buildLargeWornCollection();
    const std::string indBefore = readFile(ind);
    const std::string txbBefore = readFile(txb);
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        NoteStore store(base);
        store.open();
        CancellingProgress stopping(cancelAt);
        EXPECT_THROW(store.Pack(stopping), Cancelled);
        EXPECT_EQ(static_cast<int>(stopping.steps.size()), cancelAt);
        EXPECT_EQ(readFile(ind), indBefore);
        EXPECT_EQ(readFile(txb), txbBefore);
        EXPECT_EQ(folderFiles(), pairOnly());
        EXPECT_EQ(readNotes(store), notes);
        EXPECT_FALSE(store.changedOnDisk());
    }
    NoteStore store(base);
    store.open();
    store.Pack();
    expectPacked(notes);
    EXPECT_EQ(readCollection(base), notes);
}

} // namespace
} // namespace velmora::test
