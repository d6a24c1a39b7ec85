// RecordTable: the records of an exported file kept as its bytes. The
// reader it replaces in the windows, readSelfExecutable, is the judge: the
// table must give the same notes and the same failure for every file.
#include "store/record_table.h"

#include "base/errors.h"
#include "base/failure.h"
#include "store/self_exec.h"
#include "store_fixture.h"
#include "support/cancelling_progress.h"
#include "support/record_bytes.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

using namespace std::string_literals;

Text recs(const std::vector<NoteRecord> &notes) {
    Text out;
    for (const NoteRecord &note : notes)
        out += rec(note.title, note.body);
    return out;
}

/// The number of the Failure that `table.assign(bytes)` throws, 0 for none.
int assignFailure(RecordTable &table, Text bytes) {
    try {
        table.assign(std::move(bytes));
    } catch (const Failure &f) {
        return f.number;
    }
    return 0;
}

const Text kStub = "\x7F"
                   "ELF stub";

Text exported(const Text &records) {
    return kStub + records + "qoex" + int32le(static_cast<int64_t>(records.size()));
}

/// The records of `table` by position (titleAt, bodyAt).
std::vector<NoteRecord> byPosition(const RecordTable &table) {
    std::vector<NoteRecord> out;
    for (int i = 0; i < table.count(); ++i)
        out.push_back({Text(table.titleAt(i)), Text(table.bodyAt(i))});
    return out;
}

/// The records of `table` in one walk (forEach).
std::vector<NoteRecord> walked(const RecordTable &table) {
    std::vector<NoteRecord> out;
    table.forEach([&](std::string_view title, std::string_view body) {
        out.push_back({Text(title), Text(body)});
    });
    return out;
}

/// Notes of every size from none to the 16-bit lengths' high byte, more of
/// them than several strides, so that a record is found from its mark over
/// every number of steps.
std::vector<NoteRecord> variedNotes(int count) {
    std::vector<NoteRecord> notes;
    for (int i = 0; i < count; ++i) {
        const auto titleSize = static_cast<size_t>((i * 37) % 300);
        const auto bodySize = static_cast<size_t>((i * 1009) % 2000);
        notes.push_back({Text(titleSize, static_cast<char>('A' + i % 26)),
                         Text(bodySize, static_cast<char>(0x80 + i % 128))});
    }
    notes.push_back({"", ""});
    notes.push_back({"\xAF\xF3\xB3w", "\r\n\x00\xFF"s});
    return notes;
}

TEST(RecordTable, GivesEveryRecordByPositionAndInOneWalk) {
    const std::vector<NoteRecord> notes = variedNotes(3 * RecordTable::kStride + 5);
    RecordTable table;

    EXPECT_EQ(assignFailure(table, recs(notes)), 0);

    ASSERT_EQ(table.count(), static_cast<int>(notes.size()));
    EXPECT_EQ(byPosition(table), notes);
    EXPECT_EQ(walked(table), notes);
}

TEST(RecordTable, StopsAtTheFirstRecordItCannotHoldAndKeepsTheOnesBefore) {
    const Text two = rec("a", "one") + rec("b", "two");
    struct Case {
        const char *what;
        Text bytes;
        int failure; // 0 for none
    };
    const Case cases[] = {
        {"nothing", "", 0},
        {"whole records", two, 0},
        {"one byte of a length", two + "\x01", kReadPastEndError.number},
        {"a title past the end", two + int16le(9) + "short", kReadPastEndError.number},
        {"no body length", two + int16le(1) + "t", kReadPastEndError.number},
        {"half a body length", two + int16le(1) + "t\x05", kReadPastEndError.number},
        {"a body past the end", two + int16le(1) + "t" + int16le(5) + "abc",
         kReadPastEndError.number},
        {"a title length below zero", two + int16le(-1) + "rest", kBadRecordLengthError.number},
        {"a body length below zero", two + int16le(1) + "t" + int16le(-2) + "xx",
         kBadRecordLengthError.number},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordTable table;
        EXPECT_EQ(assignFailure(table, c.bytes), c.failure);
        const std::vector<NoteRecord> expected =
            c.bytes.empty() ? std::vector<NoteRecord>{}
                            : std::vector<NoteRecord>{{"a", "one"}, {"b", "two"}};
        EXPECT_EQ(byPosition(table), expected);
        EXPECT_EQ(walked(table), expected);
    }
}

class RecordTableFileTest : public StoreTest {
protected:
    const std::string file = folder.file("notes.exe");
};

// The windows read with readSelfExecutableTable what readSelfExecutable
// gave them before: the same notes, layout and failure for each file.
TEST_F(RecordTableFileTest, ReadsWhatReadSelfExecutableReads) {
    const std::vector<NoteRecord> notes = variedNotes(150);
    const Text records = recs(notes);
    // Bodies of the largest size, so that records straddle the pieces the
    // table is read in.
    std::vector<NoteRecord> large;
    for (int i = 0; i < 70; ++i)
        large.push_back({"n" + std::to_string(i), Text(32000, static_cast<char>('a' + i % 26))});
    const Text cut = records.substr(0, records.size() - 7);
    struct Case {
        const char *what;
        Text bytes;
        bool allowOldLayout;
    };
    const Case cases[] = {
        {"trailer", exported(records), false},
        {"trailer, bodies over several pieces", exported(recs(large)), false},
        {"trailer, no notes", exported(""), false},
        {"a record cut short", kStub + cut + "qoex" + int32le(int64_t(cut.size())), false},
        {"a negative length", exported(rec("a", "b") + int16le(-5) + "xyz"), false},
        {"a records length beyond the file", kStub + records + "qoex" + int32le(1 << 30), false},
        {"no trailer", kStub + "ABCDwxyz", false},
        {"older layout", Text(size_t(kOldLayoutStart), 'S') + records, true},
        {"older layout, cut", Text(size_t(kOldLayoutStart), 'S') + cut, true},
        {"older layout not allowed", Text(size_t(kOldLayoutStart), 'S') + records, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.bytes);
        const SelfExecContents judge = readSelfExecutable(file, c.allowOldLayout);

        const SelfExecTable read = readSelfExecutableTable(file, c.allowOldLayout);

        EXPECT_EQ(byPosition(read.records), judge.notes);
        EXPECT_EQ(read.found.notes, std::vector<NoteRecord>{}); // kept in the table only
        EXPECT_EQ(read.found.hasTrailer, judge.hasTrailer);
        EXPECT_EQ(read.found.magic, judge.magic);
        EXPECT_EQ(read.found.fileSize, judge.fileSize);
        ASSERT_EQ(read.found.failure.has_value(), judge.failure.has_value());
        if (judge.failure) {
            EXPECT_EQ(read.found.failure->message(), judge.failure->message());
            EXPECT_EQ(read.found.failure->path, file);
        }
    }
}

TEST_F(RecordTableFileTest, AFailedReadKeepsTheRecordsOfThePiecesBefore) {
    std::vector<NoteRecord> large;
    for (int i = 0; i < 70; ++i)
        large.push_back({"n" + std::to_string(i), Text(32000, 'x')});
    writeFile(file, exported(recs(large)));
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // The reads of the trailer come first, then one a megabyte of records.
    failing.failAt(FsOp::Read, 4, EIO);

    const SelfExecTable read = readSelfExecutableTable(file, false);

    ASSERT_TRUE(failing.failed());
    ASSERT_TRUE(read.found.failure.has_value());
    EXPECT_EQ(read.found.failure->message(), failureFromErrno(EIO).message());
    // The first megabyte holds 32 whole records of 32006 bytes.
    const std::vector<NoteRecord> first(large.begin(), large.begin() + 32);
    EXPECT_EQ(byPosition(read.records), first);
}

TEST_F(RecordTableFileTest, AStoppedReadGivesNoNotes) {
    std::vector<NoteRecord> large;
    for (int i = 0; i < 200; ++i)
        large.push_back({"n" + std::to_string(i), Text(32000, 'x')});
    const Text records = recs(large);
    writeFile(file, exported(records));
    const auto total = static_cast<int64_t>(records.size());

    CancellingProgress watching;
    const SelfExecTable read = readSelfExecutableTable(file, false, watching);
    EXPECT_EQ(read.records.count(), 200);
    // Every four megabytes of the records.
    ASSERT_FALSE(watching.steps.empty());
    EXPECT_EQ(watching.steps.front(), std::make_pair(int64_t{4} << 20, total));

    CancellingProgress stopping(1);
    EXPECT_THROW(readSelfExecutableTable(file, false, stopping), Cancelled);
}

// The converter saves the table as it saved the notes before, byte for
// byte, titles with line breaks and all.
TEST_F(RecordTableFileTest, APairWrittenFromTheTableIsThePairOfTheNotes) {
    std::vector<NoteRecord> notes = variedNotes(100);
    notes.push_back({"line\r\nbreak", "x"});
    RecordTable table;
    ASSERT_EQ(assignFailure(table, recs(notes)), 0);

    const int fromNotes = writeCollectionPair(folder.file("a"), notes);
    const int fromTable = writeCollectionPair(folder.file("b"), table);

    EXPECT_EQ(fromTable, fromNotes);
    EXPECT_EQ(fromTable, 1);
    EXPECT_EQ(readFile(folder.file("b.ind")), readFile(folder.file("a.ind")));
    EXPECT_EQ(readFile(folder.file("b.txb")), readFile(folder.file("a.txb")));
}

} // namespace
} // namespace velmora::test
