// PageLines: the lines kept between paints give every paint the page that
// wrapping the note afresh gives, wrap only as far as a paint needs, and
// are wrapped again when the note, the font, the width or the line height
// changes.
#include "plain_page.h"
#include "viewer/core/page_lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::viewer {
namespace {

using test::plainPage;

double fixedWidth(std::string_view text) {
    return 10.0 * static_cast<double>(text.size());
}

double wideWidth(std::string_view text) {
    return 13.0 * static_cast<double>(text.size());
}

const PageFont kFixed{fixedWidth, false, "fixed"};

/// `n` paragraphs of varied length, some empty, some wrapping.
Text manyParagraphs(int n) {
    Text note;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            note += "\r\n";
        for (int w = 0; w < i % 7; ++w)
            note += "word" + std::to_string(i) + " ";
    }
    return note;
}

void expectSamePage(const WrappedPage &got, const WrappedPage &want) {
    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.lineCount, want.lineCount);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.metrics, want.metrics);
}

TEST(PageLines, EveryPaintGetsThePageOfAFreshWrap) {
    // Heights of a tenth of a unit, summed in single precision over
    // thousands of lines, drift from k / 10: offsets on and beside those
    // sums show that the kept heights are the sums the page makes.
    const float line = 0.1f;
    const Text note = manyParagraphs(3000);
    const TextArea area{3, 2, 120, 4};
    PageLines lines;
    lines.setNote(note);
    expectSamePage(lines.wrap(area, 0, line, false, kFixed),
                   plainPage(note, area, 0, line, false, fixedWidth));
    std::vector<float> offsets = {0, -5, 1e9f, 0.05f, 255 * line, 256 * line};
    float sum = 0;
    for (int k = 0; k < 6000; ++k) {
        if (k % 997 == 0 || k == 256 || k == 257 || k == 5123) {
            offsets.push_back(sum);
            offsets.push_back(std::nextafter(sum, 0.0f));
            offsets.push_back(std::nextafter(sum, 1e9f));
        }
        sum += line;
    }
    // Backwards and forwards, as a user scrolls.
    for (bool measured : {true, false}) {
        for (float offset : offsets) {
            SCOPED_TRACE(std::to_string(offset) + (measured ? " measured" : " measuring"));
            expectSamePage(lines.wrap(area, offset, line, measured, kFixed),
                           plainPage(note, area, offset, line, measured, fixedWidth));
        }
    }
}

TEST(PageLines, APaintWrapsOnlyAsFarAsItPrints) {
    const Text note = manyParagraphs(10000);
    const TextArea area{0, 0, 200, 100};
    PageLines lines;
    lines.setNote(note);
    // Five lines of 20 fit the area; the sixth shows that the area is full.
    EXPECT_EQ(lines.wrap(area, 0, 20, true, kFixed).lines.size(), 6u);
    EXPECT_EQ(lines.linesWrapped(), 7u);
    lines.wrap(area, 20 * 3000, 20, true, kFixed);
    EXPECT_EQ(lines.linesWrapped(), 3007u);
    // The scroll metrics need the whole note.
    const WrappedPage measuring = lines.wrap(area, 0, 20, false, kFixed);
    EXPECT_EQ(lines.linesWrapped(), static_cast<size_t>(measuring.lineCount));
    EXPECT_GT(measuring.lineCount, 10000);
}

TEST(PageLines, ARepaintMeasuresNothing) {
    int calls = 0;
    const PageFont counting{[&calls](std::string_view text) {
                                ++calls;
                                return fixedWidth(text);
                            },
                            false, "counting"};
    PageLines lines;
    lines.setNote(manyParagraphs(500));
    const TextArea area{0, 0, 150, 300};
    lines.wrap(area, 0, 20, false, counting);
    ASSERT_GT(calls, 0);
    calls = 0;
    for (float offset : {0.0f, 4000.0f, 100.0f, 9000.0f})
        lines.wrap(area, offset, 20, true, counting);
    EXPECT_EQ(calls, 0);
}

TEST(PageLines, ChangesWrapTheLinesAgain) {
    const Text first = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    const Text second = "one two three four five six seven eight nine ten eleven";
    const TextArea area{0, 0, 100, 1000};
    PageLines lines;
    lines.setNote(first);
    lines.wrap(area, 0, 20, false, kFixed);
    const struct {
        const char *what;
        Text note;
        TextArea area;
        float line;
        PageFont font;
    } steps[] = {
        {"another note", second, area, 20, kFixed},
        {"a narrower area", second, {0, 0, 70, 1000}, 20, kFixed},
        {"the same width elsewhere", second, {40, 9, 70, 1000}, 20, kFixed},
        {"another line height", second, {40, 9, 70, 1000}, 17, kFixed},
        {"another font", second, {40, 9, 70, 1000}, 17, {wideWidth, false, "wide"}},
        {"the first font again", first, area, 20, kFixed},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.note != lines.note())
            lines.setNote(step.note);
        for (bool measured : {false, true}) {
            expectSamePage(
                lines.wrap(step.area, 0, step.line, measured, step.font),
                plainPage(step.note, step.area, 0, step.line, measured, step.font.measure));
        }
    }
}

} // namespace
} // namespace velmora::viewer
