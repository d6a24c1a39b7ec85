// BodyReader: every body handed out in walk order, byte for byte, with
// bodies that lie back to back read together, and the reads it makes for
// each layout of the body file.
#include "store/body_reader.h"

#include "base/failure.h"
#include "store_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>

namespace velmora::test {
namespace {

using ReadAhead = BodyReader::ReadAhead;

// The real file system, keeping the size of every read (from any thread).
class ReadRecorder : public FailingFileSystem {
public:
    std::vector<size_t> reads;

    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reads.push_back(count);
        }
        return FailingFileSystem::readAt(handle, offset, buffer, count);
    }

private:
    std::mutex mutex_;
};

/// `n` notes whose titles sort in the order given, with bodies of
/// `length` bytes that differ from note to note.
std::vector<Note> numberedNotes(int n, size_t length) {
    std::vector<Note> notes;
    for (int i = 0; i < n; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "n%05d", i);
        Text body(length, '\0');
        for (size_t k = 0; k < length; ++k)
            body[k] = static_cast<char>((i * 31 + k * 7) % 256);
        notes.push_back({title, body});
    }
    return notes;
}

class BodyReaderTest : public StoreTest {
protected:
    /// Walks the collection from `start` with `readAlone` notes read alone
    /// first; returns the bodies in walk order and keeps the reads made.
    std::vector<Text> walk(int start = 0, int readAlone = 0,
                           ReadAhead readAhead = ReadAhead::Never) {
        NoteStore store(base);
        store.open();
        InputFile body(store.txbPath());
        ReadRecorder recorder;
        ScopedFileSystem installed(recorder);
        BodyReader reader(store, body, start, readAlone, readAhead);
        const int count = store.index().count();
        const int first = start >= 0 && start < count ? start : 0;
        std::vector<Text> bodies;
        while (!reader.atEnd()) {
            EXPECT_EQ(reader.done(), static_cast<int>(bodies.size()));
            EXPECT_EQ(reader.position(), (first + static_cast<int>(bodies.size())) % count);
            bodies.emplace_back(reader.next());
        }
        reads = recorder.reads;
        return bodies;
    }

    /// The bodies of `notes` (in list order) walked from `start`.
    static std::vector<Text> expected(const std::vector<Note> &notes, int start) {
        std::vector<Text> bodies;
        for (size_t i = 0; i < notes.size(); ++i)
            bodies.push_back(notes[(static_cast<size_t>(start) + i) % notes.size()].second);
        return bodies;
    }

    std::vector<size_t> reads;
};

TEST_F(BodyReaderTest, BodiesBackToBackInListOrderComeInOneRead) {
    const std::vector<Note> notes = numberedNotes(200, 100);
    writeCollection(base, notes);
    struct Row {
        int start;
        int readAlone;
        std::vector<size_t> reads;
    };
    const Row rows[] = {
        {0, 0, {20000}},
        // From the middle: to the end, then from the top, two stretches.
        {150, 0, {5000, 15000}},
        // The first notes one read each, then the rest together.
        {0, 3, {100, 100, 100, 19700}},
        {199, 2, {100, 100, 19800}},
        // A start outside the list starts at the top.
        {200, 0, {20000}},
        {-5, 0, {20000}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "from " << r.start << ", alone " << r.readAlone);
        const int first = r.start >= 0 && r.start < 200 ? r.start : 0;
        EXPECT_EQ(walk(r.start, r.readAlone), expected(notes, first));
        EXPECT_EQ(reads, r.reads);
    }
}

TEST_F(BodyReaderTest, ReadsStopAtTheBufferSize) {
    // 3 MB of bodies of 300,000 bytes: three bodies fit in a read.
    const std::vector<Note> notes = numberedNotes(10, 300'000);
    writeCollection(base, notes);
    EXPECT_EQ(walk(), expected(notes, 0));
    EXPECT_EQ(reads, (std::vector<size_t>{900'000, 900'000, 900'000, 300'000}));
}

TEST_F(BodyReaderTest, SmallGapsAreReadThroughAndLargeOnesSplitTheRead) {
    // Bodies in list order with unused bytes between them: 4096 bytes are
    // read through, 4097 are not.
    const Text gapSmall(4096, '.');
    const Text gapLarge(4097, '.');
    const Text body = "AAAA" + gapSmall + "BBBB" + gapLarge + "CCCC" + "DDDD";
    writePair("0 4 a\r\n4100 4 b\r\n8201 4 c\r\n8205 4 d\r\n", body);
    EXPECT_EQ(walk(), (std::vector<Text>{"AAAA", "BBBB", "CCCC", "DDDD"}));
    EXPECT_EQ(reads, (std::vector<size_t>{4104, 8}));
}

TEST_F(BodyReaderTest, BodiesOutOfFileOrderAreReadOneByOne) {
    // Titles sort in the opposite order of the bodies in the file.
    std::vector<Note> notes = numberedNotes(5, 10);
    std::vector<Note> reversed(notes.rbegin(), notes.rend());
    writeCollection(base, reversed);
    EXPECT_EQ(walk(), expected(notes, 0));
    EXPECT_EQ(reads, std::vector<size_t>(5, 10));

    // The same body named twice, and a body inside another: no read goes
    // backwards, each is read on its own.
    writePair("0 6 a\r\n0 6 b\r\n2 2 c\r\n", "abcdef");
    EXPECT_EQ(walk(), (std::vector<Text>{"abcdef", "abcdef", "cd"}));
    EXPECT_EQ(reads, (std::vector<size_t>{6, 6, 2}));
}

TEST_F(BodyReaderTest, ABodyOutsideTheFileFailsAloneAndTheWalkGoesOn) {
    writePair("0 3 a\r\n3 3 b\r\n100 2 c\r\n4 50 d\r\n-1 2 e\r\n6 3 f\r\n3 -2 g\r\n6 0 h\r\n",
              "abcdefghi");
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    BodyReader reader(store, body);
    std::vector<Text> got;
    while (!reader.atEnd()) {
        try {
            got.emplace_back(reader.next());
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, kReadPastEndError.number);
            EXPECT_EQ(f.path, txb);
            got.push_back("!");
        }
    }
    EXPECT_EQ(got, (std::vector<Text>{"abc", "def", "!", "!", "!", "ghi", "!", ""}));
}

TEST_F(BodyReaderTest, AFailedReadOfSeveralBodiesReadsThemOneByOne) {
    const std::vector<Note> notes = numberedNotes(6, 50);
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    FailingFileSystem failing;
    failing.failAt(FsOp::Read, 1, EIO);
    ScopedFileSystem installed(failing);
    BodyReader reader(store, body);
    try {
        reader.next();
        ADD_FAILURE() << "the failed read went unreported";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, EIO);
        EXPECT_EQ(f.path, txb);
    }
    EXPECT_EQ(reader.done(), 0) << "no body was handed out";
    std::vector<Text> got;
    while (!reader.atEnd())
        got.emplace_back(reader.next());
    EXPECT_EQ(got, expected(notes, 0));
    EXPECT_EQ(failing.calls(FsOp::Read), 1 + 6) << "the failed read, then one read a body";
}

// --- Reading ahead on another thread -------------------------------------

TEST_F(BodyReaderTest, ReadingAheadHandsOutTheSameBodiesFromTheSameReads) {
    // Layouts that give runs, alone notes and both in turn; the read ahead
    // may come before or after an alone read, so reads compare as a set.
    struct Layout {
        const char *name;
        std::function<void()> write;
        int start;
        int readAlone;
    };
    const std::vector<Note> many = numberedNotes(10, 300'000);
    const std::vector<Note> small = numberedNotes(200, 100);
    std::vector<Note> mixed = numberedNotes(12, 400'000);
    std::swap(mixed[4], mixed[5]); // notes 4 and 5 out of file order
    const Layout layouts[] = {
        {"runs", [&] { writeCollection(base, many); }, 0, 0},
        {"runs from the middle", [&] { writeCollection(base, many); }, 7, 0},
        {"alone first", [&] { writeCollection(base, small); }, 0, 3},
        {"alone between runs", [&] { writeCollection(base, mixed); }, 0, 0},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        l.write();
        const std::vector<Text> plain = walk(l.start, l.readAlone, ReadAhead::Never);
        std::vector<size_t> plainReads = reads;
        const std::vector<Text> ahead = walk(l.start, l.readAlone, ReadAhead::Always);
        EXPECT_EQ(ahead, plain);
        std::sort(plainReads.begin(), plainReads.end());
        std::sort(reads.begin(), reads.end());
        EXPECT_EQ(reads, plainReads);
    }
}

TEST_F(BodyReaderTest, ReadingAheadOnlyInALargeBodyFileWhenAskedSo) {
    // 9 MB of bodies, 3 a read: the other thread shows in the reads that
    // are made before the walk asks for their bodies.
    const std::vector<Note> notes = numberedNotes(30, 300'000);
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    ASSERT_GE(body.size(), BodyReader::kReadAheadFrom);
    const struct {
        ReadAhead readAhead;
        size_t readsAfterFirstBody;
    } rows[] = {{ReadAhead::Never, 1}, {ReadAhead::InLargeFiles, 2}, {ReadAhead::Always, 2}};
    for (const auto &r : rows) {
        ReadRecorder recorder;
        ScopedFileSystem installed(recorder);
        {
            BodyReader reader(store, body, 0, 0, r.readAhead);
            EXPECT_EQ(reader.next(), notes[0].second);
            // The destructor waits for a read still under way.
        }
        EXPECT_EQ(recorder.reads.size(), r.readsAfterFirstBody);
    }
    writeCollection(base, numberedNotes(30, 1000)); // 30 KB: too small
    NoteStore smallStore(base);
    smallStore.open();
    InputFile smallBody(smallStore.txbPath());
    ReadRecorder recorder;
    ScopedFileSystem installed(recorder);
    BodyReader reader(smallStore, smallBody, 0, 0, ReadAhead::InLargeFiles);
    while (!reader.atEnd())
        reader.next();
    EXPECT_EQ(recorder.reads, std::vector<size_t>{30'000});
}

TEST_F(BodyReaderTest, AFailedReadAheadIsReportedAtItsFirstNoteWhichIsThenReadAlone) {
    // Runs of 3 bodies; the second read is the read ahead of notes 3 to 5.
    const std::vector<Note> notes = numberedNotes(10, 300'000);
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    FailingFileSystem failing;
    failing.failAt(FsOp::Read, 2, EIO);
    ScopedFileSystem installed(failing);
    BodyReader reader(store, body, 0, 0, ReadAhead::Always);
    std::vector<Text> got;
    for (int i = 0; i < 3; ++i)
        got.emplace_back(reader.next());
    try {
        reader.next();
        ADD_FAILURE() << "the failed read ahead went unreported";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, EIO);
        EXPECT_EQ(f.path, txb);
    }
    EXPECT_EQ(reader.done(), 3) << "the walk stands at the run's first note";
    while (!reader.atEnd())
        got.emplace_back(reader.next());
    EXPECT_EQ(got, expected(notes, 0));
}

TEST_F(BodyReaderTest, PiecesCarryBodiesOfAnySizeThroughTheBuffer) {
    Text big(2'500'000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 13 + i / 4096) % 256);
    const std::vector<Note> notes = {{"a", "small"}, {"b", big}, {"c", ""}, {"d", "tail"}};
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    ReadRecorder recorder;
    ScopedFileSystem installed(recorder);
    BodyReader reader(store, body);
    std::vector<Text> bodies;
    std::vector<size_t> pieces;
    Text current;
    while (!reader.atEnd()) {
        bool last = false;
        const std::string_view piece = reader.nextPiece(&last);
        pieces.push_back(piece.size());
        current += piece;
        if (last) {
            bodies.push_back(current);
            current.clear();
        }
    }
    EXPECT_EQ(bodies, expected(notes, 0));
    EXPECT_EQ(pieces, (std::vector<size_t>{5, 1 << 20, 1 << 20, 2'500'000 - (2 << 20), 0, 4}));
    for (size_t r : recorder.reads)
        EXPECT_LE(r, size_t{1} << 20);

    // Whole, the same long body comes in one piece.
    InputFile again(store.txbPath());
    BodyReader whole(store, again);
    whole.next();
    EXPECT_EQ(whole.next(), big);
}

TEST_F(BodyReaderTest, APieceOfABodyOutsideTheFileFailsBeforeAnyPiece) {
    writePair("0 2000000 big\r\n0 3 small\r\n", "abcdef");
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());
    BodyReader reader(store, body);
    bool last = false;
    EXPECT_THROW(reader.nextPiece(&last), Failure);
    EXPECT_EQ(reader.done(), 1);
    EXPECT_EQ(reader.nextPiece(&last), "abc");
    EXPECT_TRUE(last);
    EXPECT_TRUE(reader.atEnd());
}

} // namespace
} // namespace velmora::test
