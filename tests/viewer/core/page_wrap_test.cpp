// Wrapping a note onto the page and the scroll metrics of a measuring pass,
// with a fixed width per character.
#include "viewer/core/page_wrap.h"

#include <gtest/gtest.h>

namespace velmora::viewer {
namespace {

// Every character is 10 wide, "W" 25.
double fixedWidth(std::string_view text) {
    // Widths add up character by character with no kerning, so a line of n plain characters is 10n
    // wide.
    double width = 0;
    for (char c : text)
        width += c == 'W' ? 25 : 10;
    return width;
}

constexpr float kLine = 20;

/// The printed lines of `note` on an area `width` wide and tall enough for
/// everything.
std::vector<Text> wrapped(std::string_view note, float width) {
    // A left of 5 and a bottom of 1e6 keep every line printed, so only the width decides the
    // breaks; measured false with offset 0 wraps the whole note.
    const TextArea area{5, 0, width, 1e6f};
    std::vector<Text> out;
    for (const PageLine &line : wrapPage(note, area, 0, kLine, false, fixedWidth).lines)
        out.push_back(line.text);
    return out;
}

TEST(PageWrap, LinesBreakAsThePageRuleSays) {
    const struct {
        const char *what;
        std::string_view note;
        float width;
        std::vector<Text> lines;
    } cases[] = {
        {"fits whole", "abc", 50, {"abc"}},
        {"exactly the width fits", "abcde", 50, {"abcde"}},
        {"break at the last blank, the blank stays", "abc def ghi", 50, {"abc ", "def ", "ghi"}},
        {"a blank that overflows ends the line", "abcd   efg", 50, {"abcd  ", "efg"}},
        {"leading blanks of a continuation are dropped",
         "abc    defgh",
         40,
         {"abc  ", "defg", "h"}},
        {"a long word breaks after the last character that fits",
         "abcdefghijkl",
         50,
         {"abcde", "fghij", "kl"}},
        {"a word after a blank breaks at the blank first",
         "ab cdefghij",
         50,
         {"ab ", "cdefg", "hij"}},
        {"an over-wide character goes on a line of its own", "WWa", 20, {"W", "W", "a"}},
        {"leading blanks of a paragraph stay", "  ab\r\n   cd", 50, {"  ab", "   cd"}},
        {"CR LF at the end gives one more empty line", "ab\r\n", 50, {"ab", ""}},
        {"empty paragraphs are lines", "a\r\n\r\nb", 50, {"a", "", "b"}},
        {"a lone CR or LF is an ordinary character", "a\rb\nc", 50, {"a\rb\nc"}},
        {"LF CR is no line break", "ab\n\rcd", 50, {"ab\n\rc", "d"}},
        {"the empty note is one empty line", "", 50, {""}},
        {"a paragraph of blanks only is one line", "      ", 30, {"    "}},
    };
    // Trace of one row: in "abc    defgh" at width 40, "abc " fills 40 and the next blank
    // overflows yet still ends the line as "abc  "; the two blanks left over are dropped, and
    // "defgh", 50 wide, breaks after "defg".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrapped(c.note, c.width), c.lines);
    }
}

TEST(PageWrap, LinesGoDownFromTheTopAtTheLeftOfTheArea) {
    const TextArea area{7, 11, 50, 1000};
    const WrappedPage page = wrapPage("abc def\r\nx", area, 0, kLine, false, fixedWidth);
    // x stays at the area's left of 7 while y steps 11, 31, 51 by kLine; "abc def" at width 50
    // breaks at the blank, and the height is 3 lines * 20 = 60.
    EXPECT_EQ(page.lines, (std::vector<PageLine>{{"abc ", 7, 11}, {"def", 7, 31}, {"x", 7, 51}}));
    EXPECT_EQ(page.lineCount, 3);
    EXPECT_EQ(page.height, 60);
}

// Ten one-character paragraphs "0".."9" on an area from 10 to 100.
const Text kTenLines = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
// Unscrolled, lines start at 10, 30, 50, 70 and 90; a sixth would start at 110, below the bottom.
const TextArea kShortArea{0, 10, 50, 100};

std::vector<PageLine> linesAt(float scrollOffset, bool measured) {
    return wrapPage(kTenLines, kShortArea, scrollOffset, kLine, measured, fixedWidth).lines;
}

TEST(PageWrap, ScrolledLinesAreSkippedAndPrintingStopsBelowTheArea) {
    // 40 of text scrolled away: lines 2.. start at the top; a line starting
    // at 110 is below the area.
    EXPECT_EQ(linesAt(40, true),
              (std::vector<PageLine>{
                  {"2", 0, 10}, {"3", 0, 30}, {"4", 0, 50}, {"5", 0, 70}, {"6", 0, 90}}));
    // Anything short of a whole line keeps that line.
    EXPECT_EQ(linesAt(39.9f, true).front().text, "2");
    // At 40.1, line "2", which begins 40 down the text, lies above the offset and is skipped; at
    // 39.9 it is kept.
    EXPECT_EQ(linesAt(40.1f, true).front().text, "3");
}

// Lines start at 0, 20 and 40; the one at 40 equals the bottom and is printed, and the fourth, at
// 60, is not.
TEST(PageWrap, ALineStartingExactlyAtTheBottomIsPrinted) {
    const TextArea area{0, 0, 50, 40};
    EXPECT_EQ(wrapPage(kTenLines, area, 0, kLine, true, fixedWidth).lines.size(), 3u);
}

TEST(PageWrap, AMeasuredPageStopsAtTheFirstLineBelowTheArea) {
    const WrappedPage later = wrapPage(kTenLines, kShortArea, 40, kLine, true, fixedWidth);
    // The 7 counts the two scrolled lines and the five printed ones; the wrap returns when line
    // "7" would start at 110, so later lines go uncounted and no metrics are made.
    EXPECT_EQ(later.lineCount, 7);
    EXPECT_FALSE(later.metrics);
    // The measuring pass prints the same lines but wraps them all.
    const WrappedPage first = wrapPage(kTenLines, kShortArea, 40, kLine, false, fixedWidth);
    EXPECT_EQ(first.lines, later.lines);
    EXPECT_EQ(first.lineCount, 10);
    // All ten lines of 20 give a height of 200.
    EXPECT_EQ(first.height, 200);
    ASSERT_TRUE(first.metrics);
}

TEST(PageWrap, ScrollMetricsOfAMeasuringPass) {
    // Every row fits these rules: scrollUnit is (height - 20) / 1000; largeChange is area height /
    // scrollUnit rounded and kept between 1 and 32767; smallChange is 900 / lineCount rounded, at
    // least 1. Two lines give 0.02, so 1e6 / 0.02 is capped and 0.001 / 0.02 = 0.05 is raised to
    // 1; one line gives unit 0 and the cap. For 3000 lines, 900 / 3000 = 0.3 is raised to 1.
    const struct {
        const char *what;
        Text note;
        TextArea area;
        ScrollMetrics metrics;
    } cases[] = {
        // (200 - 20) / 1000 = 0.18 a step; 90 / 0.18 = 500 steps a page.
        {"ten lines", kTenLines, kShortArea, {0.18f, 500, 90}},
        {"one line", "one", kShortArea, {0, 32767, 900}},
        {"the empty note", "", kShortArea, {0, 32767, 900}},
        {"a page click is at most 32767", "a\r\nb", {0, 0, 50, 1e6f}, {0.02f, 32767, 450}},
        {"a page click is at least 1", "a\r\nb", {0, 10, 50, 10.001f}, {0.02f, 1, 450}},
        // 900 / 360 = 2.5 goes to the even 2; 900 / 7 = 128.57 to 129.
        {"halves round to even", Text(360, 'x'), {0, 0, 10, 100}, {7.18f, 14, 2}},
        {"seven lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", kShortArea, {0.12f, 750, 129}},
        {"an arrow click is at least 1", Text(3000, 'x'), {0, 0, 10, 100}, {59.98f, 2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const WrappedPage page = wrapPage(c.note, c.area, 0, kLine, false, fixedWidth);
        ASSERT_TRUE(page.metrics);
        // Steps such as 0.18 are not exact floats, hence a comparison within a few ulps.
        EXPECT_FLOAT_EQ(page.metrics->scrollUnit, c.metrics.scrollUnit);
        EXPECT_EQ(page.metrics->largeChange, c.metrics.largeChange);
        EXPECT_EQ(page.metrics->smallChange, c.metrics.smallChange);
    }
}

} // namespace
} // namespace velmora::viewer
