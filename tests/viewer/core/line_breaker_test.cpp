// LineBreaker: the breaks of the plain rule with far fewer measurements,
// from summed character widths where a font's widths add up, else by
// bisection; with widths that fonts give (fractions, kerning, ligatures).
#include "plain_page.h"
#include "viewer/core/line_breaker.h"
#include "viewer/core/page_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velmora::viewer {
namespace {

using test::plainLines;

// Widths in 64ths of a pixel, as fonts give them: "W" wide, "i" narrow,
// "a" a fraction, and two kerned pairs.
double advanceOf(char c) {
    switch (c) {
    case 'W':
        return 25;
    case 'i':
        return 4;
    case 'a':
        return 7.25;
    case '\t':
        return 13.5;
    default:
        return static_cast<unsigned char>(c) >= 0x80 ? 11.75 : 10;
    }
}

double kerned(std::string_view text) {
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += advanceOf(text[i]);
        if (i > 0 && text.substr(i - 1, 2) == "AV")
            width -= 3;
        if (i > 0 && text.substr(i - 1, 2) == "To")
            width -= 2.5;
    }
    return width;
}

/// What joining each `glyph` of `text` into one glyph `less` narrower adds
/// to its width (a negative amount).
double joined(std::string_view text, std::string_view glyph, double less) {
    double width = 0;
    for (size_t at = text.find(glyph); at != std::string_view::npos;
         at = text.find(glyph, at + glyph.size()))
        width -= less;
    return width;
}

/// "ff", "fi" and "ffi" joined into narrower glyphs, as fonts join them.
double ligatures(std::string_view text) {
    const double ffi = joined(text, "ffi", 0.75);
    return kerned(text) + ffi + joined(text, "ff", 2) + joined(text, "fi", 1.5);
}

/// Only "ffi" joined: its pairs are plain, so only measuring every triple
/// finds it.
double lonelyLigature(std::string_view text) {
    return kerned(text) + joined(text, "ffi", 3);
}

/// "offi" joined: no table of pairs and triples describes four letters.
double fourLetterLigature(std::string_view text) {
    return kerned(text) + joined(text, "offi", 3);
}

MeasureText roundedToPixels(MeasureText measure) {
    return [measure](std::string_view text) { return std::floor(measure(text) + 0.5); };
}

std::vector<Text> brokenLines(std::string_view note, float width, const PageFont &font) {
    PageLines lines;
    lines.setNote(Text(note));
    std::vector<Text> out;
    for (const PageLine &line : lines.wrap({0, 0, width, 1e30f}, 0, 1, false, font).lines)
        out.push_back(line.text);
    return out;
}

const char *const kNotes[] = {
    // blanks at the break, runs of blanks, leading blanks of a paragraph
    "The quick brown fox jumps over the lazy dog and keeps on running",
    "words   with    runs     of      blanks       between",
    "   indented paragraph\r\n      more indented one here",
    // long words and over-wide characters
    "Supercalifragilisticexpialidocious antidisestablishmentarianism",
    "WWWWWWWWWWWWWWWWWWWWiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
    // tabs, lone CR and LF, LF CR
    "col1\tcol2\tcol3\tcol4\tcol5\tcol6\tcol7",
    "a lone\rCR and a lone\nLF and\n\rLF CR inside one paragraph",
    // empty paragraphs and the note's end
    "\r\n\r\nfirst after two empty\r\n\r\n",
    "",
    // Polish letters, kerned pairs, ligatures
    "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1, \xa3\xf3"
    "d\x9f i \x8c"
    "wiebodzin: \xbf\xf3\xb3w \xb9"
    "czy",
    "AVAVAV To To Tomorrow AVATAR office affiliate offices baffling",
};

const float kWidths[] = {0, 5, 9.5f, 30, 47.5f, 64.49f, 100, 233.25f, 1000};

TEST(LineBreaker, GivesTheLinesOfThePlainRule) {
    const struct {
        const char *what;
        MeasureText measure;
        bool summed;
    } fonts[] = {
        {"widths that add up", kerned, true},
        {"ligatures of two and three letters", ligatures, true},
        {"a ligature of three letters alone", lonelyLigature, true},
        {"a ligature of four letters", fourLetterLigature, false},
    };
    for (const auto &font : fonts) {
        for (bool whole : {false, true}) {
            const PageFont pageFont{font.measure, whole, "f"};
            const MeasureText reference = whole ? roundedToPixels(font.measure) : font.measure;
            ASSERT_EQ(LineBreaker(pageFont).summed(), font.summed) << font.what;
            for (const char *note : kNotes) {
                for (float width : kWidths) {
                    SCOPED_TRACE(std::string(font.what) + (whole ? ", whole pixels" : "") +
                                 ", width " + std::to_string(width) + ": " + note);
                    EXPECT_EQ(brokenLines(note, width, pageFont),
                              plainLines(note, width, reference));
                }
            }
        }
    }
}

TEST(LineBreaker, AHalfPixelRoundsUpAsFontMetricsDo) {
    // Two "a" are 14.5 wide: 15 in whole pixels, too wide for 14.9.
    const PageFont whole{kerned, true, "w"};
    EXPECT_EQ(LineBreaker(whole).lineLength("aaaa", 14.9f), 1u);
    EXPECT_EQ(LineBreaker(whole).lineLength("aaaa", 15), 2u);
    const PageFont exact{kerned, false, "e"};
    EXPECT_EQ(LineBreaker(exact).lineLength("aaaa", 14.9f), 2u);
}

TEST(LineBreaker, SummedWidthsMeasureEachCharacterPairAndTripleOnce) {
    std::map<Text, int> measured;
    const PageFont font{[&measured](std::string_view text) {
                            ++measured[Text(text)];
                            return kerned(text);
                        },
                        false, "k"};
    Text note;
    for (int i = 0; i < 2000; ++i)
        note += "The quick brown fox jumps over the lazy dog. ";
    PageLines lines;
    lines.setNote(note);
    const WrappedPage first = lines.wrap({0, 0, 300, 1e30f}, 0, 1, false, font);
    EXPECT_GT(first.lineCount, 1000);
    for (const auto &[text, count] : measured)
        EXPECT_EQ(count, 1) << text;
    // Whole texts are measured only to check the tables once.
    size_t whole = 0;
    for (const auto &entry : measured)
        whole += entry.first.size() > 3 ? 1 : 0;
    EXPECT_LE(whole, 5u);

    // Another note in the same font, of pairs already met, measures nothing.
    const size_t before = measured.size();
    lines.setNote("quick brown fox jumps over the lazy");
    lines.wrap({0, 0, 300, 1e30f}, 0, 1, false, font);
    EXPECT_EQ(measured.size(), before);
}

TEST(LineBreaker, WidthsThatDoNotAddUpAreBisected) {
    int calls = 0;
    const PageFont font{[&calls](std::string_view text) {
                            ++calls;
                            return fourLetterLigature(text);
                        },
                        false, "l"};
    LineBreaker breaker(font);
    ASSERT_FALSE(breaker.summed());
    // A line of 100 characters out of 10,000: doubling to 128 and halving
    // back, about 2 log2(100) measurements instead of 101.
    const Text paragraph(10000, 'x');
    calls = 0;
    EXPECT_EQ(breaker.lineLength(paragraph, 1000), 100u);
    EXPECT_LE(calls, 16);
    calls = 0;
    EXPECT_EQ(breaker.lineLength("short", 1000), 5u);
    EXPECT_LE(calls, 4);
}

} // namespace
} // namespace velmora::viewer
