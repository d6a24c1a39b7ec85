#include "store/index_file.h"

#include "base/failure.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

/// The index as the whole file split by splitLines and read line by line
/// gives it: what reading in pieces must match.
NoteIndex wholeFileIndex(const std::string &data) {
    std::vector<IndexEntry> entries;
    for (std::string_view line : splitLines(data)) {
        if (std::optional<IndexEntry> entry = parseIndexLine(line))
            entries.push_back(*entry);
    }
    NoteIndex index;
    index.addAll(entries);
    return index;
}

std::vector<IndexEntry> entriesByNumber(const NoteIndex &index) {
    std::vector<IndexEntry> out;
    for (int n = 1; n <= index.entryCount(); ++n)
        out.push_back(index.entry(n));
    return out;
}

std::vector<int> numbersInListOrder(const NoteIndex &index) {
    std::vector<int> out;
    for (int pos = 0; pos < index.count(); ++pos)
        out.push_back(index.entryNumberAt(pos));
    return out;
}

class IndexFileTest : public testing::Test {
protected:
    /// Loads `data` written as an index file, and checks it against the
    /// whole-file reading.
    NoteIndex load(const std::string &data) {
        writeFile(path, data);
        NoteIndex index;
        loadIndexFile(path, index);
        const NoteIndex expected = wholeFileIndex(data);
        EXPECT_EQ(entriesByNumber(index), entriesByNumber(expected));
        EXPECT_EQ(numbersInListOrder(index), numbersInListOrder(expected));
        EXPECT_EQ(index.usedBytes(), expected.usedBytes());
        return index;
    }

    TempFolder folder;
    std::string path = folder.file("Notes.ind");
};

TEST_F(IndexFileTest, FollowsTheLineRulesOfAnIndexFile) {
    struct Case {
        const char *what;
        std::string data;
        std::vector<IndexEntry> entries; // by number
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF ends", "0 3 b\r\n3 2 a\r\n", {{0, 3, "b"}, {3, 2, "a"}}},
        {"a lone CR ends a line", "0 3 b\r3 2 a\r", {{0, 3, "b"}, {3, 2, "a"}}},
        {"a lone LF belongs to the title", "0 3 b\nc\r\n", {{0, 3, "b\nc"}}},
        {"the last line needs no end", "0 3 b\r\n3 2 a", {{0, 3, "b"}, {3, 2, "a"}}},
        {"lines without two blanks are skipped", "\r\n12 34\r\n\r\n5 6 t\r\n", {{5, 6, "t"}}},
        {"CR CR LF is an empty line, skipped", "0 1 a\r\r\n1 1 b\r\n", {{0, 1, "a"}, {1, 1, "b"}}},
        {"a damaged number reads as a number",
         "-7 99999999999999 x\r\n",
         {{-7, 99999999999999, "x"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entriesByNumber(load(c.data)), c.entries);
    }
}

// The file is read a megabyte at a time: a line end, a line or a title that
// falls on the border between two pieces must read as in one piece.
TEST_F(IndexFileTest, LinesAcrossTheBordersOfPiecesReadWhole) {
    constexpr size_t kPiece = size_t{1} << 20;
    struct Case {
        const char *what;
        size_t upTo;      // where the line starts, counted back from the border
        std::string line; // what straddles it
    };
    const Case cases[] = {
        {"CR last in a piece, LF first in the next", 7, "1 2 ab\r\n"},
        {"CR LF both in the next piece", 6, "1 2 ab\r\n"},
        {"a line that ends at the border", 8, "1 2 ab\r\n"},
        {"a title cut by the border", 10, "1 2 title across\r\n"},
        {"the blanks cut by the border", 1, "1 2 t\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string data(kPiece - c.upTo, 'x');
        data[data.size() - 2] = '\r'; // one line of x without blanks: skipped
        data[data.size() - 1] = '\n';
        data += c.line + "5 6 last\r\n";
        const NoteIndex index = load(data);
        ASSERT_EQ(index.entryCount(), 2);
        EXPECT_EQ(index.entry(2), (IndexEntry{5, 6, "last"}));
    }

    // A line longer than a piece, and many pieces of ordinary lines.
    std::string data;
    for (int i = 0; data.size() < 3 * kPiece; ++i)
        data += std::to_string(i) + " 3 note " + std::to_string(i * 7919 % 10007) + "\r\n";
    data += "9 9 " + std::string(kPiece + 100, 't') + "\r\n1 1 end";
    const NoteIndex index = load(data);
    EXPECT_EQ(index.entry(index.entryCount()), (IndexEntry{1, 1, "end"}));
    EXPECT_EQ(index.entry(index.entryCount() - 1).title.size(), kPiece + 100);
}

TEST_F(IndexFileTest, AFileThatCannotBeReadFailsAndLeavesTheIndexEmpty) {
    NoteIndex index;
    index.add({0, 1, "kept until the failure"});
    try {
        loadIndexFile(folder.file("missing.ind"), index);
        ADD_FAILURE() << "no Failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.path, folder.file("missing.ind"));
    }
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(index.entryCount(), 0);
}

TEST_F(IndexFileTest, AddsBehindTheEntriesTheIndexHolds) {
    writeFile(path, "0 1 b\r\n1 1 a\r\n");
    NoteIndex index;
    index.add({7, 7, "a"});
    loadIndexFile(path, index);
    EXPECT_EQ(entriesByNumber(index),
              (std::vector<IndexEntry>{{7, 7, "a"}, {0, 1, "b"}, {1, 1, "a"}}));
    EXPECT_EQ(numbersInListOrder(index), (std::vector<int>{1, 3, 2}));
}

} // namespace
} // namespace velmora::test
