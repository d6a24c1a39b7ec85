// LineBreaker: where the page's lines break, found with few measurements.
// Qt-free.
//
// The rule of page_wrap.h measures every prefix of a line until one is too
// wide, so a line of L characters costs L measurements of up to L
// characters. A font lays a text out as the advances of its characters plus
// the kerning of each pair of neighbours, so the width of every prefix
// follows from one table of 256 advances and one of 256 x 256 pair
// adjustments, each measured once, when first met, and the break is found
// in one pass over the line. A font may also join three letters into one
// glyph ("ffi") a 64th of a pixel off the sum of its pairs; a triple next to
// an adjusted pair ("ff" is) is measured too and its own adjustment kept.
// Before it trusts these sums, a LineBreaker checks them against whole
// texts (every character after every other, ligatures, kerned pairs,
// Polish letters). A font that fails is checked again with every triple
// measured, which costs one measurement for each different triple of the
// note; a font that fails that too (its shaping reaches over more than
// three characters) is measured for real, and since a prefix never gets
// narrower as it grows, the shortest one that is too wide is then found by
// doubling and bisection, about 2 log L measurements a line.
#pragma once

#include "viewer/core/page_wrap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::viewer {

class LineBreaker {
public:
    /// Breaks lines measured in `font`, whose `measure` is kept and called
    /// as long as this breaker lives.
    explicit LineBreaker(PageFont font);

    /// The same as lineBreak(rest, width, font.measure) with the font's
    /// rounding: the length of the first line of `rest`.
    size_t lineLength(std::string_view rest, float width);

    /// Whether widths are summed from the tables (else measured whole).
    /// The first call checks the tables.
    bool summed();

private:
    /// Length of the shortest prefix of `rest` wider than `width`; nothing
    /// when all of `rest` fits.
    std::optional<size_t> firstTooWideSummed(std::string_view rest, float width);
    std::optional<size_t> firstTooWideMeasured(std::string_view rest, float width);
    bool tooWide(double measured, float width) const;
    double advance(unsigned char c);
    float pairAdjustment(unsigned char a, unsigned char b);
    double tripleAdjustment(unsigned char a, unsigned char b, unsigned char c);
    /// The width of `text` from the tables, before any rounding.
    double summedWidth(std::string_view text);

    PageFont font_;
    /// How widths are summed: pairs, and the triples next to adjusted
    /// pairs or all triples; or not at all.
    enum class Sums { Unchecked, KernedTriples, AllTriples, None };
    bool probesAgree();
    bool triplesAt(float pair, float lastPair) const {
        return sums_ == Sums::AllTriples || pair != 0 || lastPair != 0;
    }

    Sums sums_ = Sums::Unchecked;
    // Not yet measured: NaN.
    std::array<double, 256> advances_;
    std::vector<float> pairs_;
    std::unordered_map<uint32_t, double> triples_;
};

} // namespace velmora::viewer
