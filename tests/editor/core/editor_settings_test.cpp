// The editor's settings file: which lines set what, how the numbers read,
// and the exact bytes written.
#include "editor/core/editor_settings.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::editor {
namespace {

// Each row gives the file contents and the three values the parser should report; nullopt means
// that line set nothing, so a blank line leaves its value unset rather than zero. Traced cases:
// "9,75" reads 9.0 because reading stops at the comma, "big" reads 0.0, and style "2.5" reads 2
// while "2.6" reads 3. Only CR, alone or before LF, ends a line. In "X\r\n\n\r\n" the size line
// holds just an LF, which is not blank and so reads 0.0.
TEST(EditorSettings, ReadsOnlyTheLinesThatHoldSomething) {
    struct Row {
        const char *what;
        Text contents;
        std::optional<Text> fontName;
        std::optional<double> fontSize;
        std::optional<int> styleCode;
    };
    // Shorthand for an unset value in the rows below.
    const auto none = std::nullopt;
    const Row rows[] = {
        {"missing or empty file", "", none, none, none},
        {"only a font name", "Courier New\r\n", "Courier New", none, none},
        {"only a font name, no line end", "Courier New", "Courier New", none, none},
        {"name trimmed of blanks", "  MS Sans Serif  \r\n", "MS Sans Serif", none, none},
        {"name and size", "Arial\r\n 12 \r\n", "Arial", 12.0, none},
        {"all three", "Courier New\r\n 9.75 \r\n 3 \r\n", "Courier New", 9.75, 3},
        {"size with a decimal comma reads its whole part", "X\r\n9,75\r\n", "X", 9.0, none},
        {"size with blanks around", "X\r\n 9.75 \r\n", "X", 9.75, none},
        {"size that is no number reads 0", "X\r\nbig\r\n", "X", 0.0, none},
        {"style that is no number reads 0", "X\r\n 8 \r\nbold\r\n", "X", 8.0, 0},
        {"style rounds half to even", "X\r\n 8 \r\n 2.5 \r\n", "X", 8.0, 2},
        {"style rounds up past a half", "X\r\n 8 \r\n 2.6 \r\n", "X", 8.0, 3},
        // blank lines set nothing, whatever stands around them
        {"blank name line", "\r\n 10 \r\n 1 \r\n", none, 10.0, 1},
        {"name line of blanks", "    \r\n 10 \r\n", none, 10.0, none},
        {"blank size line", "X\r\n   \r\n 2 \r\n", "X", none, 2},
        {"only a style", "\r\n\r\n 2 \r\n", none, none, 2},
        {"all blank", " \r\n \r\n \r\n", none, none, none},
        // line ends
        {"lone CR ends lines too", "X\r 10 \r 1 \r", "X", 10.0, 1},
        {"lone LF stays inside the name", "Arial\nNarrow\r\n 10 \r\n", "Arial\nNarrow", 10.0, none},
        {"lone LF inside the size is skipped", "X\r\n 9\n.75 \r\n", "X", 9.75, none},
        {"a lone LF is not a blank line", "X\r\n\n\r\n", "X", 0.0, none},
        {"lines past the third are ignored", "X\r\n 10 \r\n 1 \r\nextra\r\n", "X", 10.0, 1},
    };
    // Each field is checked on its own, with the row's description attached so that a failure
    // names its case.
    for (const Row &row : rows) {
        EditorSettings got = parseEditorSettings(row.contents);
        EXPECT_EQ(got.fontName, row.fontName) << row.what;
        EXPECT_EQ(got.fontSize, row.fontSize) << row.what;
        EXPECT_EQ(got.styleCode, row.styleCode) << row.what;
    }
}

// The name line is written as given. The size and the style code each get one blank before and
// after, and every line ends in CR LF. A whole size such as 10 is written as "10", with no point.
TEST(EditorSettings, WritesThreeLinesWithBlanksAroundTheNumbers) {
    EXPECT_EQ(formatEditorSettings("Name", 9.75, 2), "Name\r\n 9.75 \r\n 2 \r\n");
    EXPECT_EQ(formatEditorSettings("Courier New", 10, 0), "Courier New\r\n 10 \r\n 0 \r\n");
    EXPECT_EQ(formatEditorSettings("MS Sans Serif", 8.25, 3), "MS Sans Serif\r\n 8.25 \r\n 3 \r\n");
}

// The rows expect the shortest plain decimal with a point as the mark. Whole values get no point
// or trailing zeros, and fractions stop at their last needed digit, so 7.8 writes "7.8" although
// the double is not exactly 7.8.
TEST(EditorSettings, PlainNumbersHaveAPointAndNoNeedlessDigits) {
    struct Row {
        double value;
        const char *text;
    };
    const Row rows[] = {
        {10, "10"}, {9.75, "9.75"}, {0, "0"},       {8.25, "8.25"},   {7.8, "7.8"},   {0.5, "0.5"},
        {72, "72"}, {100, "100"},   {11.5, "11.5"}, {1.125, "1.125"}, {14.4, "14.4"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(plainNumber(row.value), row.text) << row.value;
    // Whole numbers with trailing zeros stay plain digits, never an exponent.
    const Row wholeNumbers[] = {
        {10000, "10000"}, {100000, "100000"}, {200000, "200000"}, {1e6, "1000000"}};
    // A million must come out as "1000000" and not in exponent form.
    for (const Row &row : wholeNumbers)
        EXPECT_EQ(plainNumber(row.value), row.text) << row.value;
}

// Formatting a row and parsing the result must give back the same name, size and style. Sizes such
// as 7.8 must read back as the identical double, so the written digits must be enough to recover
// it. The last name holds bytes above 127, which must pass through unchanged.
TEST(EditorSettings, WrittenSettingsReadBackTheSame) {
    struct Row {
        Text fontName;
        double fontSize;
        int styleCode;
    };
    const Row rows[] = {
        {"Courier New", 9.75, 3},
        {"MS Sans Serif", 8.25, 0},
        {"Fixedsys", 12, 1},
        {"Arial", 7.8, 2},
        {"\xA3\xF3"
         "d\x9F",
         10.5, 0},
    };
    // The name check carries no message because a failure already prints the name; the other two
    // checks add the font name to tell the rows apart.
    for (const Row &row : rows) {
        EditorSettings got =
            parseEditorSettings(formatEditorSettings(row.fontName, row.fontSize, row.styleCode));
        EXPECT_EQ(got.fontName, row.fontName);
        EXPECT_EQ(got.fontSize, row.fontSize) << row.fontName;
        EXPECT_EQ(got.styleCode, row.styleCode) << row.fontName;
    }
}

} // namespace
} // namespace velmora::editor
