// Blank trimming, line splitting and ASCII lower case of byte texts.
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(TextTest, TrimBlanksRemovesOnlySpaces) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", ""},
        {" ", ""},
        {"   ", ""},
        {"a", "a"},
        {"  a b  ", "a b"},
        {"\ta\t", "\ta\t"},
        {" \r\n x\r ", "\r\n x\r"},
        {" \xA0 ", "\xA0"}, // a no-break space is not a blank
        {std::string(" \0 ", 3), std::string(1, '\0')},
    };
    for (const auto &[input, expected] : rows)
        EXPECT_EQ(trimBlanks(input), expected) << '"' << input << '"';
}

TEST(TextTest, SplitLines) {
    struct Row {
        std::string input;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        // Empty input has no lines; a line end at the very end starts none.
        {"", {}},
        {"a", {"a"}},
        {"a\r", {"a"}},
        {"a\r\n", {"a"}},
        {"\r", {""}},
        {"\r\n", {""}},
        // CR and CR LF end lines; empty lines count.
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r\n", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\r", {"", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        // A lone LF belongs to the line.
        {"a\nb", {"a\nb"}},
        {"a\n", {"a\n"}},
        {"\n", {"\n"}},
        {"a\n\r\nb", {"a\n", "b"}},
        {"\n\r\n\n", {"\n", "\n"}},
        {"a\r\n\nb", {"a", "\nb"}},
    };
    for (const Row &row : rows) {
        const std::vector<std::string_view> got = splitLines(row.input);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), row.lines)
            << testing::PrintToString(row.input);
    }
}

TEST(TextTest, SplitLinesReturnsViewsIntoTheInput) {
    const std::string input = "one\r\ntwo";
    const std::vector<std::string_view> lines = splitLines(input);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].data(), input.data() + 5);
}

TEST(TextTest, AsciiLowerChangesOnlyAToZ) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const Text lower = asciiLower(all);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int expected = (b >= 'A' && b <= 'Z') ? b + 32 : b;
        EXPECT_EQ(static_cast<unsigned char>(lower[static_cast<size_t>(b)]), expected)
            << "byte " << b;
    }
    // Ą Ł Ś (Windows-1250) keep their case.
    EXPECT_EQ(asciiLower("Za\xA5\xA3\x8C"), "za\xA5\xA3\x8C");
}

} // namespace
} // namespace velmora
