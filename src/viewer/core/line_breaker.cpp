/*
 * Finds how much of a line fits a width in a given font. Where it can, it sums cached widths of
 * single bytes plus adjustments for pairs and triples; where those sums fail to match the font, it
 * measures prefixes directly. summed() decides once which way applies by comparing sums with
 * whole-string measurements, and lineLength passes the first overflowing prefix length to
 * breakBefore.
 */
#include "viewer/core/line_breaker.h"

#include <cmath>
#include <limits>

namespace velmora::viewer {
namespace {

// NaN marks a width not measured yet, since any real width, zero included, is a valid cached
// value.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

/// Texts that fonts often lay out otherwise than character by character:
/// common ligatures and kerned pairs, in words and alone, Polish letters.
const char *const kProbes[] = {
    "office affluent baffle shuffle fjord flat fifth after",
    "ffi ffl ff fi fl ft st ct Th fb fh fk fj tt",
    "AVA To Ty Yo LT P. r, W. F, \"A\" 'A' (j) [j]",
    "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 \xa3\xf3"
    "d\x9f \x8c\xa5\xca\xd3\x8f\xaf",
};

} // namespace

LineBreaker::LineBreaker(PageFont font)
    : font_(std::move(font)), pairs_(256 * 256, std::numeric_limits<float>::quiet_NaN()) {
    advances_.fill(kUnknown);
}

double LineBreaker::advance(unsigned char c) {
    double &a = advances_[c];
    if (std::isnan(a)) {
        const char text[1] = {static_cast<char>(c)};
        // Each byte is measured once; later calls read the cache.
        a = font_.measure(std::string_view(text, 1));
    }
    return a;
}

float LineBreaker::pairAdjustment(unsigned char a, unsigned char b) {
    float &adjustment = pairs_[a * 256u + b];
    if (std::isnan(adjustment)) {
        const char text[2] = {static_cast<char>(a), static_cast<char>(b)};
        // Widths are whole 64ths of a pixel, so the difference is exact.
        adjustment =
            static_cast<float>(font_.measure(std::string_view(text, 2)) - advance(a) - advance(b));
    }
    return adjustment;
}

double LineBreaker::tripleAdjustment(unsigned char a, unsigned char b, unsigned char c) {
    // Three bytes packed into a 24-bit key, so each triple has a distinct map entry.
    const uint32_t key = (uint32_t{a} << 16) | (uint32_t{b} << 8) | c;
    const auto known = triples_.find(key);
    if (known != triples_.end())
        return known->second;
    const char text[3] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
    const double pairs =
        advance(a) + advance(b) + advance(c) + pairAdjustment(a, b) + pairAdjustment(b, c);
    // Stores what the three-byte measurement adds beyond the single and pair terms, so that
    // summedWidth can add it on top of them.
    const double adjustment = font_.measure(std::string_view(text, 3)) - pairs;
    triples_.emplace(key, adjustment);
    return adjustment;
}

double LineBreaker::summedWidth(std::string_view text) {
    // The width is the sum of the advances, plus each adjacent pair's adjustment, plus a triple's
    // adjustment wherever triplesAt chooses one; for "ab" that is advance(a) + pair(a,b) +
    // advance(b).
    double sum = 0;
    float lastPair = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i > 0) {
            const auto b = static_cast<unsigned char>(text[i - 1]);
            const float pair = pairAdjustment(b, c);
            sum += pair;
            if (i > 1 && triplesAt(pair, lastPair))
                sum += tripleAdjustment(static_cast<unsigned char>(text[i - 2]), b, c);
            lastPair = pair;
        }
        sum += advance(c);
    }
    return sum;
}

bool LineBreaker::probesAgree() {
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    // Exact equality is needed: a summed width must match the font's own measurement to the bit,
    // first for all 256 bytes in a row and then for each probe.
    if (summedWidth(every) != font_.measure(every))
        return false;
    for (const char *probe : kProbes) {
        if (summedWidth(probe) != font_.measure(probe))
            return false;
    }
    return true;
}

bool LineBreaker::summed() {
    // The check runs once. Kerned triples are tried first, then all triples; if neither mode
    // matches, sums are dropped and every line is measured directly.
    if (sums_ == Sums::Unchecked) {
        sums_ = Sums::KernedTriples;
        if (!probesAgree()) {
            sums_ = Sums::AllTriples;
            if (!probesAgree())
                sums_ = Sums::None;
        }
    }
    return sums_ != Sums::None;
}

bool LineBreaker::tooWide(double measured, float width) const {
    if (font_.wholePixels)
        measured = std::floor(measured + 0.5);
    return measured > width;
}

std::optional<size_t> LineBreaker::firstTooWideSummed(std::string_view rest, float width) {
    // Rounded to whole pixels, a half up, a sum is wider than `width` from
    // floor(width) + 0.5 on.
    const bool whole = font_.wholePixels;
    // For example, with width 100.3 the limit is 100.5: a sum of 100.5 rounds to 101 and is too
    // wide, while 100.49 rounds to 100 and fits.
    const double limit = whole ? std::floor(static_cast<double>(width)) + 0.5 : width;
    double sum = 0;
    unsigned prev = 0;
    unsigned beforePrev = 0;
    float lastPair = 0;
    for (size_t j = 0; j < rest.size(); ++j) {
        const auto c = static_cast<unsigned char>(rest[j]);
        if (j > 0) {
            // Reads the caches directly and calls the measuring helpers only on NaN, so the
            // running sum matches summedWidth without a call per byte.
            float pair = pairs_[prev * 256u + c];
            if (std::isnan(pair))
                pair = pairAdjustment(static_cast<unsigned char>(prev), c);
            sum += pair;
            if (j > 1 && triplesAt(pair, lastPair)) {
                sum += tripleAdjustment(static_cast<unsigned char>(beforePrev),
                                        static_cast<unsigned char>(prev), c);
            }
            lastPair = pair;
        }
        const double a = advances_[c];
        sum += std::isnan(a) ? advance(c) : a;
        if (whole ? sum >= limit : sum > limit)
            return j + 1;
        beforePrev = prev;
        prev = c;
    }
    return std::nullopt;
}

std::optional<size_t> LineBreaker::firstTooWideMeasured(std::string_view rest, float width) {
    // The search assumes that a longer prefix is never narrower than a shorter one.
    auto over = [&](size_t j) { return tooWide(font_.measure(rest.substr(0, j)), width); };
    // Double the prefix until one is too wide, then halve the gap between
    // the longest that fits (`fits`, 0 for none yet) and it.
    size_t fits = 0;
    size_t overAt = 1;
    for (;;) {
        if (overAt >= rest.size()) {
            if (!over(rest.size()))
                return std::nullopt;
            overAt = rest.size();
            break;
        }
        if (over(overAt))
            break;
        fits = overAt;
        overAt *= 2;
    }
    // For example, with 10 bytes where 6 first overflow, doubling checks 1, 2, 4 and 8. Halving
    // then checks 6 and 5, and 6 is returned.
    while (overAt - fits > 1) {
        const size_t mid = fits + (overAt - fits) / 2;
        if (over(mid))
            overAt = mid;
        else
            fits = mid;
    }
    // Same meaning as the summed search: the length of the first prefix that is too wide.
    return overAt;
}

size_t LineBreaker::lineLength(std::string_view rest, float width) {
    if (rest.empty())
        return 0;
    const std::optional<size_t> j =
        summed() ? firstTooWideSummed(rest, width) : firstTooWideMeasured(rest, width);
    // When nothing overflows, the whole rest fits on the line.
    return j ? breakBefore(rest, *j) : rest.size();
}

} // namespace velmora::viewer
