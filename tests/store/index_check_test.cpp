// Telling the suite's index files from other ".ind" files, and opening a
// collection beside one of those: refused before anything is created.
#include "store/index_check.h"

#include "base/failure.h"
#include "store_fixture.h"

namespace velmora::test {
namespace {

// What LaTeX's makeindex writes into a ".ind" file.
const std::string kMakeindexOutput = "\\begin{theindex}\n"
                                     "\n"
                                     "  \\item alpha, 1, 3\n"
                                     "  \\item beta, 2\n"
                                     "\n"
                                     "\\end{theindex}\n";

TEST(IndexCheck, IndexLines) {
    struct Row {
        std::string_view line;
        bool index;
    };
    const Row rows[] = {
        // The form the suite writes.
        {"0 118 Shopping list", true},
        {"12 0 ", true},                         // empty body, empty title
        {"7 3 two  blanks inside ", true},       // the title keeps its blanks
        {std::string_view("5 2 a\nb", 7), true}, // a lone LF belongs to the title
        // Not index lines.
        {"", false},
        {"12 34", false},    // one blank only
        {" 12 34 t", false}, // a blank before the offset
        {"12  34 t", false}, // two blanks between the numbers
        {"-1 3 t", false},   // a sign
        {"1.5 3 t", false},  // a decimal point
        {"12 x t", false},   // a length that is no number
        {"\\item alpha, 1", false},
        {"1 2 t\r", false}, // a CR ends a line; it is never inside one
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.line));
        EXPECT_EQ(isIndexLine(row.line), row.index);
    }
}

class IndexFileCheck : public StoreTest {};

TEST_F(IndexFileCheck, WholeFiles) {
    struct Row {
        std::string contents;
        bool index;
    };
    const std::string longTitle(100000, 'x'); // a title over two pieces of reading
    const Row rows[] = {
        {"", true},
        {"0 4 a\r\n4 2 b\r\n", true},
        {"0 4 a\r\n4 2 b", true}, // the last line without a line end
        {"0 4 a\r4 2 b\r", true}, // lines ended by CR alone
        {"0 1 " + longTitle + "\r\n3 1 z\r\n", true},
        {kMakeindexOutput, false},
        {"0 4 a\r\n\r\n4 2 b\r\n", false}, // an empty line
        {"0 4 a\r\n4 2", false},           // a last line cut short
        {"0 1 " + longTitle + "\r\n\\item\r\n", false},
        {"0 4 a\n4 2 b\n", true}, // one line whose title holds LFs
        {"\n0 4 a\r\n", false},   // a line that starts with LF
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.contents.substr(0, 40));
        writeFile(ind, row.contents);
        EXPECT_EQ(holdsOnlyIndexLines(ind), row.index);
    }
}

TEST_F(IndexFileCheck, ACrLfSplitAcrossTwoPiecesEndsOneLine) {
    // The pieces of reading are 64 KiB: the CR is the last byte of the
    // first one, the LF the first of the next.
    const std::string first = "0 1 " + std::string(65536 - 4 - 1, 't') + "\r";
    ASSERT_EQ(first.size(), 65536u);
    writeFile(ind, first + "\n2 3 next\r\n");
    EXPECT_TRUE(holdsOnlyIndexLines(ind));
    writeFile(ind, first + "\n\n2 3 next\r\n");
    EXPECT_FALSE(holdsOnlyIndexLines(ind));
}

TEST_F(IndexFileCheck, OpeningBesideAForeignIndexCreatesNothing) {
    writeFile(ind, kMakeindexOutput);
    NoteStore store(base);
    try {
        store.open();
        FAIL() << "a makeindex file was opened as a collection";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, kNotACollectionError.number);
        EXPECT_EQ(f.message(),
                  "Not a collection of notes: the file's lines are not index lines (offset, "
                  "length, title), and no body file was created beside it (321)");
        EXPECT_EQ(f.path, ind);
    }
    // No body file, no lock file: the folder holds what it held.
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"Notes.ind"});
    EXPECT_EQ(readFile(ind), kMakeindexOutput);
}

TEST_F(IndexFileCheck, APairIsReadAsBeforeAndAnEmptyIndexGetsItsBodyFile) {
    // With the body file there the pair is a collection, and lines that are
    // not index lines are skipped as always.
    writePair("junk\r\n0 3 kept\r\n", "abc");
    NoteStore pair(base);
    pair.open();
    EXPECT_EQ(pair.index().count(), 1);

    // An empty index without its body file is an empty collection.
    std::remove(txb.c_str());
    writeFile(ind, "");
    NoteStore empty(base);
    empty.open();
    EXPECT_TRUE(std::filesystem::exists(txb));
    EXPECT_EQ(empty.index().count(), 0);
}

} // namespace
} // namespace velmora::test
