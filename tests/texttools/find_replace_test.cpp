// Find ignoring case, Replace, the codes of selected characters, reading a
// typed code and the Alt-key table.
#include "texttools/find_replace.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

// --- Find ----------------------------------------------------------------------

TEST(FindReplaceTest, FindIgnoringCase) {
    struct Row {
        std::string text;
        std::string what;
        int64_t from;
        int64_t expected;
    };
    const std::vector<Row> rows = {
        // the first occurrence at or after `from`
        {"abc abc", "abc", 0, 0},
        {"abc abc", "abc", 1, 4},
        {"abab", "ab", 2, 2},
        // none after `from`: wrap to the start once
        {"abc abc", "abc", 5, 0},
        {"abcd", "bc", 2, 1}, // an occurrence that starts before `from`
        {"abc", "a", 3, 0},   // from the end of the text
        {"abc", "a", 10, 0},  // from past the end
        // the only occurrence, found again from just after it
        {"xxabc", "abc", 5, 2},
        // misses
        {"", "a", 0, -1},
        {"", "a", 3, -1},
        {"abc", "x", 0, -1},
        {"abc", "x", 2, -1},
        {"ab", "abc", 0, -1},
        {"abc", "", 0, -1},
        {"", "", 0, -1},
        // ASCII case
        {"say Hello", "hELLO", 0, 4},
        {"HELLO", "hello", 1, 0},
        // Windows-1250 pairs, in both directions: Ą/ą, Ś/ś, Ź/ź, Ł/ł, Ż/ż, Ó/ó
        {"\xA5", "\xB9", 0, 0},
        {"x\xB9", "\xA5", 0, 1},
        {"\x8C\x8F\xA3\xAF\xD3", "\x9C\x9F\xB3\xBF\xF3", 0, 0},
        {"\x9C\x9F\xB3\xBF\xF3", "\x8C\x8F\xA3\xAF\xD3", 0, 0},
        {"za\xBF\xF3\xB3\xE6 G\xCA\x8C", "\xBF\xD3\xA3\xC6 g\xEA\x9C", 1, 2},
        // characters without a partner match only themselves
        {"\xD7", "\xF7", 0, -1}, // multiplication and division sign
        {"\xDF", "\xFF", 0, -1}, // sharp s and dot above
        {"@[`{", "`{@[", 0, -1},
        // bytes 0 and 255 are ordinary characters
        {std::string("a\0b", 3), std::string("\0B", 2), 0, 1},
        {"\xFF\xFF", "\xFF", 1, 1},
        // a negative start reads as the start
        {"ab", "b", -5, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(findIgnoringCase(row.text, row.what, row.from), row.expected)
            << "text: " << testing::PrintToString(row.text)
            << " what: " << testing::PrintToString(row.what) << " from: " << row.from;
}

TEST(FindReplaceTest, RepeatedFindStepsThroughOccurrencesAndWraps) {
    // The window searches from the end of the last hit, as the selection
    // start plus its length.
    const std::string text = "ab AB aB";
    const std::vector<int64_t> expectedHits = {0, 3, 6, 0, 3};
    int64_t from = 0;
    for (int64_t expected : expectedHits) {
        const int64_t hit = findIgnoringCase(text, "Ab", from);
        ASSERT_EQ(hit, expected) << "from " << from;
        from = hit + 2;
    }
}

// --- Replace -------------------------------------------------------------------

TEST(FindReplaceTest, ReplaceAll) {
    struct Row {
        std::string text;
        std::string what;
        std::string with;
        std::string expected;
        int64_t count;
    };
    const std::vector<Row> rows = {
        {"aaabab", "ab", "x", "aaxx", 2},
        // occurrences never overlap
        {"aaaa", "aa", "a", "aa", 2},
        {"aaa", "aa", "b", "ba", 1},
        // replaced text is never scanned again
        {"ab", "ab", "abab", "abab", 1},
        {"aab", "ab", "b", "ab", 1},
        // an empty replacement deletes
        {"a-b-c-", "-", "", "abc", 3},
        {"abc", "abc", "", "", 1},
        // case-sensitive: ą does not match Ą, nor a match A
        {"\xA5", "\xB9", "x", "\xA5", 0},
        {"Ab ab AB", "ab", "x", "Ab x AB", 1},
        // nothing to replace
        {"", "a", "b", "", 0},
        {"abc", "", "x", "abc", 0},
        {"abc", "abcd", "x", "abc", 0},
        // line breaks and bytes above 127 are ordinary characters
        {"a\r\nb\r\n", "\r\n", " ", "a b ", 2},
        {"\xB9\xB9", "\xB9", "\xA5\xA5", "\xA5\xA5\xA5\xA5", 2},
    };
    for (const Row &row : rows) {
        const TextResult result = replaceAll(row.text, row.what, row.with);
        EXPECT_EQ(result.text, row.expected) << "text: " << testing::PrintToString(row.text)
                                             << " what: " << testing::PrintToString(row.what);
        EXPECT_EQ(result.count, row.count) << "text: " << testing::PrintToString(row.text)
                                           << " what: " << testing::PrintToString(row.what);
    }
}

// --- "?": character codes ------------------------------------------------------

std::string repeatedCode(const std::string &code, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += code + " ";
    return out;
}

TEST(FindReplaceTest, CharacterCodes) {
    struct Row {
        std::string selected;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"AB", "65 66 "},
        {"\r\n", "13 10 "},
        // codes above 127 are unsigned, byte 0 included
        {"\xB9\xFF", "185 255 "},
        {std::string("\0", 1), "0 "},
        {"", ""},
        // at most 100 codes, then "..." when the selection was longer
        {std::string(100, 'A'), repeatedCode("65", 100)},
        {std::string(100, 'A') + "B", repeatedCode("65", 100) + "..."},
        {std::string(100, 'A') + std::string(50, 'B'), repeatedCode("65", 100) + "..."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(characterCodes(row.selected), row.expected)
            << "selected: " << testing::PrintToString(row.selected);
}

// --- "Ch": reading a typed code ------------------------------------------------

TEST(FindReplaceTest, ReadLeadingDigits) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Row {
        std::string text;
        int64_t expected;
    };
    const std::vector<Row> rows = {
        {"65", 65},
        {"300", 300},
        {"0065", 65},
        // reading stops at the first other character
        {"65abc", 65},
        {"3.7", 3},
        {"1e3", 1},
        {"12 34", 12},
        // no leading digit reads 0
        {"", 0},
        {"abc", 0},
        {" 65", 0},
        {"-5", 0},
        {"+5", 0},
        {"\xB9", 0},
        // the largest number and beyond saturate
        {"9223372036854775806", kMax - 1},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"92233720368547758070", kMax},
        {"99999999999999999999999999999999", kMax},
    };
    for (const Row &row : rows)
        EXPECT_EQ(readLeadingDigits(row.text), row.expected)
            << "text: " << testing::PrintToString(row.text);
}

// --- the Alt-key table ---------------------------------------------------------

TEST(FindReplaceTest, AltKeyTableHoldsThePolishLetters) {
    struct Row {
        int keyCode;
        int lower; // with Alt
        int upper; // with Alt+Shift
    };
    const std::vector<Row> rows = {
        {'A', 185, 165}, {'C', 230, 198}, {'E', 234, 202}, {'L', 179, 163}, {'N', 241, 209},
        {'O', 243, 211}, {'S', 156, 140}, {'Y', 159, 143}, {'Z', 191, 175},
    };
    const AltKeyTable table = LoadTT();
    for (const Row &row : rows) {
        EXPECT_EQ(table.at(row.keyCode, 4), row.lower) << "Alt+" << char(row.keyCode);
        EXPECT_EQ(table.at(row.keyCode, 5), row.upper) << "Alt+Shift+" << char(row.keyCode);
    }
}

TEST(FindReplaceTest, AltKeyTableHasNoOtherEntries) {
    const AltKeyTable table = LoadTT();
    int nonZero = 0;
    for (int key = 0; key < 256; ++key)
        for (int shift = 0; shift < 8; ++shift)
            if (table.at(key, shift) != 0)
                ++nonZero;
    EXPECT_EQ(nonZero, 18);

    struct Row {
        int keyCode;
        int shift;
        int expected;
    };
    const std::vector<Row> rows = {
        {'Y', 5, 143}, // Alt+Shift+Y types Ź
        {'X', 4, 0},   // ź is not on X
        {'X', 5, 0},
        {'A', 6, 0}, // Ctrl+Alt+A passes through
        {'A', 7, 0},
        {'A', 0, 0},
        {'A', 1, 0},
        {'a', 4, 0}, // key codes of letters are the capitals
        // outside the table
        {-1, 4, 0},
        {256, 4, 0},
        {'A', -1, 0},
        {'A', 8, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(table.at(row.keyCode, row.shift), row.expected)
            << "key " << row.keyCode << " shift " << row.shift;
}

} // namespace
} // namespace velmora
