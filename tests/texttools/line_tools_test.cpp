// The line and paragraph tools: Trim, Del >, Parg and 13 13 over exact bytes.
#include "texttools/line_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct Row {
    std::string input;
    std::string expected;
};

// --- Trim ----------------------------------------------------------------------

TEST(LineToolsTest, TrimLines) {
    const std::vector<Row> rows = {
        // every line trimmed and ended with CR LF, the last one too
        {"  a  \r\n b", "a\r\nb\r\n"},
        {"a", "a\r\n"},
        // a text ending in a line break gains one more
        {"a\r\n", "a\r\n\r\n"},
        {"\r\n\r\n", "\r\n\r\n\r\n"},
        // empty text and a line of spaces
        {"", "\r\n"},
        {"    ", "\r\n"},
        {" \r\n  \r\n", "\r\n\r\n\r\n"},
        // inner spaces stay
        {"  a  b  ", "a  b\r\n"},
        // only the character 32 is a space: tabs and no-break spaces stay
        {"\t a \t", "\t a \t\r\n"},
        {"\xA0"
         "a\xA0 ",
         "\xA0"
         "a\xA0\r\n"},
        // a lone CR or LF does not break a line, so spaces before it are inner
        {" a \rb \n", "a \rb \n\r\n"},
        {"a \r", "a \r\r\n"},
        // CR CR LF: the line holds the first CR
        {" a\r\r\n", "a\r\r\n\r\n"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(trimLines(row.input), row.expected)
            << "input: " << testing::PrintToString(row.input);
}

TEST(LineToolsTest, EachFurtherTrimAddsOneLineBreak) {
    Text text = "a\r\n";
    std::string expected = "a\r\n";
    for (int i = 0; i < 4; ++i) {
        text = trimLines(text);
        expected += "\r\n";
        EXPECT_EQ(text, expected) << "after Trim " << i + 1;
    }
}

// --- Del > ---------------------------------------------------------------------

TEST(LineToolsTest, StripQuoteMarks) {
    const std::vector<Row> rows = {
        // spaces after the last ">" stay
        {">>> quoted", " quoted\r\n"},
        {"> > text", " text\r\n"},
        {">a  ", "a  \r\n"},
        // spaces before and among the marks go with them
        {"  > >> x", " x\r\n"},
        {">", "\r\n"},
        {" > > ", " \r\n"},
        // a ">" after the first other character stays
        {"a > b", "a > b\r\n"},
        {"> a > b", " a > b\r\n"},
        // no mark: the line is unchanged, spaces and all
        {"   ", "   \r\n"},
        {"  plain  ", "  plain  \r\n"},
        {"", "\r\n"},
        // a tab ends the leading run like any other character
        {"\t> x", "\t> x\r\n"},
        {">\t> x", "\t> x\r\n"},
        // each line on its own, and a final CR LF gains one more
        {"> a\r\n>> b\r\nc", " a\r\n b\r\nc\r\n"},
        {">> a\r\n", " a\r\n\r\n"},
        // a lone CR is an ordinary character inside the line
        {">\r> x", "\r> x\r\n"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(stripQuoteMarks(row.input), row.expected)
            << "input: " << testing::PrintToString(row.input);
}

// --- ReplaceWithSpace ----------------------------------------------------------

TEST(LineToolsTest, ReplaceWithSpace) {
    struct CharRow {
        std::string input;
        char c;
        std::string expected;
    };
    const std::vector<CharRow> rows = {
        {"a\rb\r", '\r', "a b "},     {"\r\r\r", '\r', "   "}, // adjacent hits
        {"a\r\nb", '\n', "a\r b"},                             // only the given character
        {"abc", 'x', "abc"},          {"", '\r', ""},
        {"\xB9x\xB9", '\xB9', " x "}, // a byte above 127
    };
    for (const CharRow &row : rows) {
        Text s = row.input;
        ReplaceWithSpace(s, row.c);
        EXPECT_EQ(s, row.expected) << "input: " << testing::PrintToString(row.input);
    }
}

// --- Parg ----------------------------------------------------------------------

TEST(LineToolsTest, ReflowParagraphs) {
    const std::vector<Row> rows = {
        // single line breaks become spaces, the paragraph break stays
        {"line one\r\nline two\r\n\r\nnext.", "line one line two\r\n\r\nnext."},
        // two spaces after a sentence end inside a paragraph, none after the last word
        {"A first. B\r\nsecond? yes", "A first.  B second?  yes"},
        {"Wow! Done!", "Wow!  Done!"},
        {"It ends.", "It ends."},
        {"Wait... no", "Wait...  no"},
        {"one.\r\n\r\ntwo.", "one.\r\n\r\ntwo."},
        // a sentence end must be the word's last character
        {"a.b c", "a.b c"},
        {"(yes.) no", "(yes.) no"},
        // runs of spaces and line breaks count as one space; ends are trimmed
        {"  a    b  ", "a b"},
        {"a\r\n\r\n  b  \r\nc  ", "a\r\n\r\nb c"},
        // lone CR and LF become spaces as well
        {"a\rb\nc", "a b c"},
        {"a\r\r\nb", "a b"},
        // a line of spaces between two line breaks is emptied and so ends a paragraph
        {"A\r\n   \r\nB", "A\r\n\r\nB"},
        {"A\r\n\r\n  \r\nB", "A\r\n\r\nB"},
        // a line of tabs is not a line of spaces: it stays in the paragraph
        {"A\r\n\t\r\nB", "A \t B"},
        {"a\tb", "a\tb"},
        {"end.\t next", "end.\t next"},
        // three line breaks become two, four stay four
        {"A\r\n\r\n\r\nB", "A\r\n\r\nB"},
        {"A\r\n\r\n\r\n\r\nB", "A\r\n\r\n\r\n\r\nB"},
        {"A\r\n  \r\n  \r\n  \r\nB", "A\r\n\r\n\r\n\r\nB"},
        // empty paragraphs at either end keep their separators
        {"\r\n\r\nA", "\r\n\r\nA"},
        {"A\r\n\r\n", "A\r\n\r\n"},
        // text of spaces and line breaks only
        {"", ""},
        {"   ", ""},
        {"   \r\n  ", ""},
        {"\r\n", ""},
        {"\r\n\r\n", "\r\n\r\n"},
        // Windows-1250 letters are ordinary word characters
        {"Za\xBF\xF3\xB3\xE6\r\ng\xEA\x9C"
         "l\xB9.",
         "Za\xBF\xF3\xB3\xE6 g\xEA\x9C"
         "l\xB9."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(reflowParagraphs(row.input), row.expected)
            << "input: " << testing::PrintToString(row.input);
}

TEST(LineToolsTest, ReflowIsStableOnItsOwnResult) {
    const std::string text = "First line\r\nstill first.  Yes!\r\n \r\n\r\n\r\nSecond\r\n\r\n";
    const Text once = reflowParagraphs(text);
    EXPECT_EQ(once, "First line still first.  Yes!\r\n\r\n\r\n\r\nSecond\r\n\r\n");
    EXPECT_EQ(reflowParagraphs(once), once);
}

// --- 13 13 ---------------------------------------------------------------------

TEST(LineToolsTest, FixDoubleCr) {
    struct CountRow {
        std::string input;
        std::string expected;
        int64_t count;
    };
    const std::vector<CountRow> rows = {
        {"x\r\r\ny\r\r\n", "x\r\ny\r\n", 2},
        {"\r\r\n\r\r\n", "\r\n\r\n", 2},
        // one pass: three CRs before an LF become two
        {"\r\r\r\n", "\r\r\n", 1},
        {"a\r\r\r\r\nb", "a\r\r\r\nb", 1},
        // nothing to do
        {"", "", 0},
        {"a\r\nb", "a\r\nb", 0},
        {"\r\r", "\r\r", 0},
        {"\r\n\r", "\r\n\r", 0},
        {"\r\r\r", "\r\r\r", 0},
        {"\n\r\r", "\n\r\r", 0},
    };
    for (const CountRow &row : rows) {
        const TextResult result = fixDoubleCr(row.input);
        EXPECT_EQ(result.text, row.expected) << "input: " << testing::PrintToString(row.input);
        EXPECT_EQ(result.count, row.count) << "input: " << testing::PrintToString(row.input);
    }
}

} // namespace
} // namespace velmora
