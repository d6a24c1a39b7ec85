/*
 * Checks the 23-line settings file, which holds one value per line in a fixed order. Reading
 * applies each non-blank line over the ViewerSettings it is given and takes a leading decimal
 * number from each number line. Whole-number fields are rounded half to even. A value its field
 * cannot hold becomes one SettingsError and leaves that field as it was. Writing gives each field
 * a form the reader takes back unchanged, so writing, reading and writing again yields the same
 * settings and the same text. The helpers build files from lists of lines and pull single lines
 * out of written text.
 */
#include "viewer/core/viewer_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora::viewer {
namespace {

/// `lines` joined, each ended by CR LF.
Text file(const std::vector<Text> &lines) {
    // Every line, the last one too, ends in CR LF, as kDefaultFile does.
    Text out;
    for (const Text &line : lines)
        out += line + "\r\n";
    return out;
}

/// A file of 23 lines, all empty but line `n` (1-based).
Text onlyLine(int n, const Text &value) {
    std::vector<Text> lines(kSettingCount);
    // Lines count from 1 as the labels do, so line n sits at index n - 1; the other lines stay
    // empty and keep their defaults.
    lines[n - 1] = value;
    return file(lines);
}

/// Line `n` (1-based) of the written file, without its CR LF.
Text writtenLine(const ViewerSettings &settings, int n) {
    const Text text = formatViewerSettings(settings);
    // The written text must split into exactly kSettingCount lines, so its final CR LF must not
    // yield an extra empty one.
    const std::vector<std::string_view> lines = splitLines(text);
    EXPECT_EQ(lines.size(), static_cast<size_t>(kSettingCount));
    // A short output yields "<missing>", which fails the caller's comparison instead of indexing
    // past the end.
    return n <= static_cast<int>(lines.size()) ? Text(lines[n - 1]) : Text("<missing>");
}

// The file of the program defaults, as the window writes it when nothing was
// changed.
const Text kDefaultFile = "Ms Sans Serif\r\n14\r\n14548963\r\n16711680\r\n"
                          "Ms Sans Serif\r\n8\r\n12566400\r\n0\r\n"
                          "Ms Sans Serif\r\n8\r\n11190683\r\n0\r\n"
                          "255\r\n3\r\n0\r\n65280\r\n5\r\n"
                          "0.15\r\n0.08\r\n0.03\r\n0.05\r\n0.04\r\n0.03\r\n";

TEST(ViewerSettingsTest, LabelsNameTheLinesAndNothingElse) {
    const struct {
        int line;
        const char *label;
    } rows[] = {
        {1, "1 Main Font Name"},
        {2, "2 Main Font Size"},
        {14, "14 Frame Width"},
        {17, "17 Draw Width"},
        {23, "23 Window Margin Top"},
        {0, ""},
        {24, ""},
        {-1, ""},
    };
    // Only 1 to 23 have labels, each being the line number followed by the setting's name; 0, 24
    // and -1 give the empty string.
    for (const auto &r : rows)
        EXPECT_STREQ(settingLabel(r.line), r.label) << r.line;
}

TEST(ViewerSettingsTest, ReadsTheNumberAtTheStartOfALine) {
    const struct {
        const char *line;
        double value;
    } rows[] = {
        // The point with or without a leading zero; converted exactly.
        {".15", 0.15},
        {"0.15", 0.15},
        {"9.75", 9.75},
        {"-.5", -0.5},
        {"5.", 5},
        {"-2147483634", -2147483634.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        // Blanks before and after.
        {"  7.6 ", 7.6},
        {" -3", -3},
        // Reading stops at the first other character: a comma, a second
        // point, an exponent, a blank inside, a second sign.
        {"9,75", 9},
        {"1.2.3", 1.2},
        {"1e5", 1},
        {"1 2", 1},
        {"12abc", 12},
        {"--1", 0},
        // No number at all.
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"+5", 0},
        {"\t5", 0},
    };
    // Compared with ==, so each string must give exactly the double that the same digits give as a
    // C++ literal; a leading plus, a tab, or a lone sign or point reads as no number, 0.
    for (const auto &r : rows)
        EXPECT_EQ(readSettingNumber(r.line), r.value) << '"' << r.line << '"';
}

TEST(ViewerSettingsTest, EachLineGoesToItsOwnSetting) {
    const Text contents =
        file({"Arial",    "12.5", "1",     "2",   "Courier New", "9.5",  "3",    "4",
              "Fixedsys", "10.5", "5",     "6",   "7",           "8",    "1",    "9",
              "10",       "0.25", "0.125", "0.5", "0.0625",      "0.75", "0.375"});
    // Every value differs from its default, and the fractional ones are sums of powers of two, so
    // the float fields compare exactly.
    ViewerSettings expected;
    expected.mainFontName = "Arial";
    expected.mainFontSize = 12.5;
    expected.mainBackColor = 1;
    expected.mainForeColor = 2;
    expected.filesFontName = "Courier New";
    expected.filesFontSize = 9.5f;
    expected.filesBackColor = 3;
    expected.filesForeColor = 4;
    expected.notesFontName = "Fixedsys";
    expected.notesFontSize = 10.5f;
    expected.notesBackColor = 5;
    expected.notesForeColor = 6;
    expected.frameColor = 7;
    expected.frameWidth = 8;
    expected.frameFilled = 1;
    expected.freeDrawColor = 9;
    expected.freeDrawWidth = 10;
    expected.listWidthRatio = 0.25f;
    expected.listHeightRatio = 0.125f;
    expected.marginBottomRatio = 0.5f;
    expected.marginLeftRatio = 0.0625f;
    expected.marginRightRatio = 0.75f;
    expected.marginTopRatio = 0.375f;

    ViewerSettings settings;
    // An empty error list means every line was accepted.
    EXPECT_TRUE(readViewerSettings(contents, settings).empty());
    EXPECT_EQ(settings, expected);
}

TEST(ViewerSettingsTest, AppliesEachLineOverTheSettingsItHolds) {
    using Change = std::function<void(ViewerSettings &)>;
    const struct {
        const char *what;
        Text contents;
        Change change; // what the file changes in the defaults
    } rows[] = {
        {"an empty file keeps every default", "", [](ViewerSettings &) {}},
        {"a file of blank lines keeps every default", file(std::vector<Text>(23, "   ")),
         [](ViewerSettings &) {}},
        {"a file of three lines changes only those", file({"Arial", "9.75", "255"}),
         [](ViewerSettings &s) {
             s.mainFontName = "Arial";
             s.mainFontSize = 9.75;
             s.mainBackColor = 255;
         }},
        {"an empty line 2 keeps 14, line 3 keeps its meaning", file({"Arial", "", "255"}),
         [](ViewerSettings &s) {
             s.mainFontName = "Arial";
             s.mainBackColor = 255;
         }},
        {"a ratio without its leading zero", onlyLine(18, ".25"),
         [](ViewerSettings &s) { s.listWidthRatio = 0.25f; }},
        {"a ratio with its leading zero", onlyLine(18, "0.25"),
         [](ViewerSettings &s) { s.listWidthRatio = 0.25f; }},
        {"a system colour", onlyLine(3, "-2147483634"),
         [](ViewerSettings &s) { s.mainBackColor = -2147483634; }},
        {"the smallest 32-bit value", onlyLine(16, "-2147483648"),
         [](ViewerSettings &s) { s.freeDrawColor = INT32_MIN; }},
        {"the largest 32-bit value", onlyLine(13, "2147483647.4"),
         [](ViewerSettings &s) { s.frameColor = INT32_MAX; }},
        {"a filled frame", onlyLine(15, "1"), [](ViewerSettings &s) { s.frameFilled = 1; }},
        {"whole numbers round to the nearest", file({"", "", "7.6", "-7.6", "", "", "2.4"}),
         [](ViewerSettings &s) {
             // 7.6 rounds to 8 and -7.6 to -8, not to the truncated values; the seventh line, 2.4,
             // goes to the files back colour as 2.
             s.mainBackColor = 8;
             s.mainForeColor = -8;
             s.filesBackColor = 2;
         }},
        {"halves round to the even neighbour", file({"", "", "2.5", "3.5", "", "", "-2.5"}),
         [](ViewerSettings &s) {
             // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
             s.mainBackColor = 2;
             s.mainForeColor = 4;
             s.filesBackColor = -2;
         }},
        {"no range is tested",
         file({"", "-3", "", "", "", "0", "", "", "", "", "", "", "", "-40", "7", "", "400",
               "-0.5"}),
         [](ViewerSettings &s) {
             // Negative sizes, a zero size, a width of -40, a filled flag of 7 and a negative
             // ratio are all stored as written.
             s.mainFontSize = -3;
             s.filesFontSize = 0;
             s.frameWidth = -40;
             s.frameFilled = 7;
             s.freeDrawWidth = 400;
             s.listWidthRatio = -0.5f;
         }},
        {"font sizes keep their fraction", file({"", "10.123456", "", "", "", "7.25"}),
         [](ViewerSettings &s) {
             // The main font size is a double and keeps 10.123456; the files font size is a float,
             // and 7.25 is exact in it.
             s.mainFontSize = 10.123456;
             s.filesFontSize = 7.25f;
         }},
        {"a size with a comma reads up to it", file({"", "9,75"}),
         [](ViewerSettings &s) { s.mainFontSize = 9; }},
        {"a number line without a number reads 0", file({"", "abc", "xyz"}),
         [](ViewerSettings &s) {
             // Unlike an empty line, a line of text without a number is applied and sets its field
             // to 0.
             s.mainFontSize = 0;
             s.mainBackColor = 0;
         }},
        {"blanks around values are dropped, blanks inside a name kept",
         file({"  Courier New  ", "  7.6 ", " 12 "}),
         [](ViewerSettings &s) {
             // The name keeps its inner blank; the size 7.6 is a double and is not rounded, while
             // the colour " 12 " reads 12.
             s.mainFontName = "Courier New";
             s.mainFontSize = 7.6;
             s.mainBackColor = 12;
         }},
        {"a font name keeps its Windows-1250 bytes", onlyLine(9, "\xA3\xF3\x64\x9F \xAF\xB9"),
         [](ViewerSettings &s) { s.notesFontName = "\xA3\xF3\x64\x9F \xAF\xB9"; }},
        {"a font name that looks like a number stays text", onlyLine(5, "12"),
         [](ViewerSettings &s) { s.filesFontName = "12"; }},
        {"lines after the 23rd are ignored",
         onlyLine(23, "0.5") + "Arial\r\n99999999999\r\n0.9\r\n",
         [](ViewerSettings &s) { s.marginTopRatio = 0.5f; }},
        {"bare CR line ends", "Arial\r12\r\r4\r",
         [](ViewerSettings &s) {
             s.mainFontName = "Arial";
             s.mainFontSize = 12;
             s.mainForeColor = 4;
         }},
        {"no line end after the last line", "Arial\r\n12",
         [](ViewerSettings &s) {
             // The last line is read even though no line end follows it.
             s.mainFontName = "Arial";
             s.mainFontSize = 12;
         }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ViewerSettings expected;
        r.change(expected);
        ViewerSettings settings;
        EXPECT_TRUE(readViewerSettings(r.contents, settings).empty());
        EXPECT_EQ(settings, expected);
    }
}

TEST(ViewerSettingsTest, ReadsOverTheSettingsItIsGiven) {
    ViewerSettings settings;
    settings.frameWidth = 9;
    settings.mainFontName = "Arial";
    EXPECT_TRUE(readViewerSettings(file({"", "11"}), settings).empty());
    EXPECT_EQ(settings.frameWidth, 9);
    EXPECT_EQ(settings.mainFontName, "Arial");
    EXPECT_EQ(settings.mainFontSize, 11);
}

TEST(ViewerSettingsTest, AColourTooLargeIsReportedAndTheRestStillRead) {
    ViewerSettings settings;
    const auto errors =
        readViewerSettings(file({"Arial", "12", "99999999999", "255", "", "", "", "", "", "", "",
                                 "", "", " 2147483648 ", "", "", "", "0.5"}),
                           settings);
    ASSERT_EQ(errors.size(), 2u);
    // A message joins "Ini error: " plus the label, then the value, then "Overflow", with newlines
    // between them.
    EXPECT_EQ(errors[0].message(), "Ini error: 3 Main BackColor\n99999999999\nOverflow");
    // The line as read, blanks around it removed.
    EXPECT_EQ(errors[1].message(), "Ini error: 14 Frame Width\n2147483648\nOverflow");

    ViewerSettings expected;
    expected.mainFontName = "Arial";
    expected.mainFontSize = 12;
    expected.mainForeColor = 255;
    expected.listWidthRatio = 0.5f;
    // The two refused fields, the main back colour and the frame width, keep their defaults.
    EXPECT_EQ(settings, expected);
}

TEST(ViewerSettingsTest, EveryNumberLineRefusesAValueItCannotHold) {
    // Too large for 32 bits and for a single float; the page font size is a
    // double and takes it, so it gets a number beyond any double.
    const Text huge = "1" + Text(40, '0');
    const Text beyondDouble = "1" + Text(400, '0');
    std::vector<Text> lines(kSettingCount, huge);
    lines[0] = lines[4] = lines[8] = "Arial";
    lines[1] = beyondDouble;

    ViewerSettings settings;
    const auto errors = readViewerSettings(file(lines), settings);

    const std::vector<Text> labels = {
        "2 Main Font Size",        "3 Main BackColor",        "4 Main ForeColor",
        "6 List Files Font Size",  "7 List Files BackColor",  "8 List Files ForeColor",
        "10 List Notes Font Size", "11 List Notes BackColor", "12 List Notes ForeColor",
        "13 Frame Color",          "14 Frame Width",          "15 Frame Filled",
        "16 Draw Color",           "17 Draw Width",           "18 List Width Ratio",
        "19 List Height Ratio",    "20 Window Margin Bottom", "21 Window Margin Left",
        "22 Window Margin Right",  "23 Window Margin Top"};
    ASSERT_EQ(errors.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        const Text &line = i == 0 ? beyondDouble : huge;
        EXPECT_EQ(errors[i], (SettingsError{labels[i], line, "Overflow"})) << labels[i];
    }

    ViewerSettings expected;
    expected.mainFontName = expected.filesFontName = expected.notesFontName = "Arial";
    // No refused value is stored, so apart from the names every field keeps its default.
    EXPECT_EQ(settings, expected);
}

TEST(ViewerSettingsTest, WholeNumbersOverflowAfterRounding) {
    const struct {
        const char *line;
        int32_t width; // the default 5 when the line is refused
        size_t errors;
    } rows[] = {
        {"2147483647", INT32_MAX, 0},  {"2147483647.5", 5, 1},          {"2147483648", 5, 1},
        {"-2147483648", INT32_MIN, 0}, {"-2147483648.5", INT32_MIN, 0}, // half to even
        {"-2147483649", 5, 1},         {"-2147483649.5", 5, 1},
    };
    // Rounding comes before the range check: 2147483647.5 rounds to the even 2147483648 and
    // overflows, while -2147483648.5 rounds to the even -2147483648 and fits.
    for (const auto &r : rows) {
        ViewerSettings settings;
        EXPECT_EQ(readViewerSettings(onlyLine(17, r.line), settings).size(), r.errors) << r.line;
        EXPECT_EQ(settings.freeDrawWidth, r.width) << r.line;
    }
}

TEST(ViewerSettingsTest, WritesTheDefaultsInTheirFileForms) {
    // Writing the defaults gives kDefaultFile byte for byte, ratios included.
    EXPECT_EQ(formatViewerSettings(ViewerSettings{}), kDefaultFile);
}

TEST(ViewerSettingsTest, WritesThePageFontSizeWithUpToFourFractionDigits) {
    const struct {
        double size;
        const char *line;
    } rows[] = {
        {9.75, "9.75"},   {14, "14"},      {10.123456, "10.1235"},
        {10.00004, "10"}, {8.5, "8.5"},    {0.0001, "0.0001"},
        {-3.25, "-3.25"}, {-0.00001, "0"}, {1234567, "1234567"},
    };
    for (const auto &r : rows) {
        ViewerSettings settings;
        settings.mainFontSize = r.size;
        // 10.123456 rounds to 10.1235 at four fraction digits; trailing zeros and a bare point are
        // dropped, so 10.00004 writes "10", and -0.00001 writes "0" without a sign.
        EXPECT_EQ(writtenLine(settings, 2), r.line) << r.size;
    }
}

TEST(ViewerSettingsTest, WritesSingleFloatsWithUpToSevenSignificantDigits) {
    const struct {
        float value;
        const char *line;
    } rows[] = {
        {0.15f, "0.15"},
        {0.08f, "0.08"},
        {8, "8"},
        {0, "0"},
        {-0.0f, "0"},
        {-0.25f, "-0.25"},
        {1.0f / 3, "0.3333333"},
        {1234.5678f, "1234.568"},
        // Never an exponent, which the reader would stop at.
        {0.00001f, "0.00001"},
        {0.000012345678f, "0.00001234568"},
        {12345678.0f, "12345680"},
        {1e20f, "100000000000000000000"},
    };
    // Values get seven significant digits, then plain decimals: 1234.5678f writes 1234.568, while
    // 12345678.0f writes 12345680 and 1e20f writes all 21 digits, with zeros padding past the
    // seventh.
    for (const auto &r : rows) {
        ViewerSettings settings;
        settings.marginLeftRatio = r.value;
        EXPECT_EQ(writtenLine(settings, 21), r.line) << r.value;
        settings.filesFontSize = r.value;
        EXPECT_EQ(writtenLine(settings, 6), r.line) << r.value;
    }
}

TEST(ViewerSettingsTest, WritesWholeNumbersWithTheirSign) {
    ViewerSettings settings;
    settings.mainForeColor = -2147483634;
    settings.frameColor = INT32_MIN;
    settings.freeDrawColor = INT32_MAX;
    // A negative colour keeps its minus sign, and both ends of the 32-bit range are written in
    // full.
    EXPECT_EQ(writtenLine(settings, 4), "-2147483634");
    EXPECT_EQ(writtenLine(settings, 13), "-2147483648");
    EXPECT_EQ(writtenLine(settings, 16), "2147483647");
}

TEST(ViewerSettingsTest, WhatIsWrittenReadsBackTheSame) {
    ViewerSettings changed;
    changed.mainFontName = "Courier New";
    // Four fraction digits, the most the writer keeps for this size, so writing loses nothing.
    changed.mainFontSize = 10.1235;
    changed.mainBackColor = -2147483634; // system colours
    changed.mainForeColor = -2147483640;
    changed.filesFontName = "\xA3\xF3\x64\x9F";
    changed.filesFontSize = 7.5f;
    changed.filesBackColor = 16777215;
    changed.filesForeColor = INT32_MIN;
    changed.notesFontName = "Fixedsys";
    changed.notesFontSize = 11.25f;
    changed.notesBackColor = 1;
    changed.notesForeColor = -1;
    changed.frameColor = 65535;
    changed.frameWidth = 20;
    changed.frameFilled = 1;
    changed.freeDrawColor = INT32_MAX;
    changed.freeDrawWidth = 1;
    changed.listWidthRatio = 0; // lists hidden
    // A fraction with seven significant digits, the most the float writer keeps.
    changed.listHeightRatio = 0.1234567f;
    changed.marginBottomRatio = 0.5f;
    changed.marginLeftRatio = 0.00001f;
    changed.marginRightRatio = 0.3f;
    changed.marginTopRatio = 0.07f;

    // Both the defaults and a set in which every field differs from its default go through the
    // round trip.
    for (const ViewerSettings &original : {ViewerSettings{}, changed}) {
        const Text written = formatViewerSettings(original);
        ViewerSettings read;
        read.mainFontName = "not read"; // every setting must come from the file
        read.listWidthRatio = 0.9f;
        read.frameFilled = 5;
        read.mainFontSize = 99;
        EXPECT_TRUE(readViewerSettings(written, read).empty());
        EXPECT_EQ(read, original) << written;
        // Writing what was read gives the same text again, so the written forms are stable after
        // one round.
        EXPECT_EQ(formatViewerSettings(read), written);
    }
}

} // namespace
} // namespace velmora::viewer
