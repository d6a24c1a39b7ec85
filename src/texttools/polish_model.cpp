#include "texttools/polish_model.h"

#include "texttools/polish_symbols.h"

#include <cmath>
#include <string_view>

namespace velmora {
namespace {

#include "texttools/polish_model_counts.inc"

// Characters the counted prose writes in their ASCII forms: each gets a share
// of its symbol's likelihood as if it were that common, so that clean text
// with „quotes”, dashes and ellipses is as likely as with ASCII ones.
constexpr std::string_view kTypographic = "\x84\x94\x93\x82\x91\x92\x96\x97\x85\xA0";
constexpr double kTypographicShare = 0.05;

// How strongly an unseen or rare pair of symbols falls back on how common
// the second symbol is on its own.
constexpr double kBackoff = 30.0;

// Symbols with the case of letters dropped: the 35 letters, the foreign
// letters, then the other symbols.
constexpr size_t kFoldedCount = 36 + (kSymbolCount - kSymSpace);

bool isCased(int s) {
    return s < kSymSpace;
}

bool isUpper(int s) {
    return s < kSymForeignLower ? s % 2 == 1 : s == kSymForeignUpper;
}

size_t foldOf(int s) {
    if (s < kSymForeignLower)
        return static_cast<size_t>(s / 2);
    if (s < kSymSpace)
        return 35;
    return static_cast<size_t>(36 + s - kSymSpace);
}

// What the case of a letter depends on: a lower-case letter before it (0),
// an upper-case one (1), or any other symbol (2 on).
size_t caseContext(int s) {
    return isCased(s) ? (isUpper(s) ? 1 : 0) : static_cast<size_t>(s);
}

using FoldedCounts = std::array<std::array<double, kFoldedCount>, kFoldedCount>;

// Notes hold more than prose: names with foreign letters (Müller, Dvořák)
// and signs such as § ° × ± ©, which prose hardly has. So that such clean
// text does not look garbled, foreign letters are counted as if they were
// one more letter, kForeignShare as common as an average letter and placed
// as letters are, and the signs above ASCII as the ASCII signs are, except
// beside letters. Both are kept small: CP852 and ISO-8859-2 garble Polish
// letters into exactly such letters and signs.
constexpr double kForeignShare = 0.01;
constexpr size_t kFoldedForeign = 35;
constexpr size_t kFoldedSign = 36 + kSymSymbol - kSymSpace;
constexpr size_t kFoldedHighSign = 36 + kSymHighSymbol - kSymSpace;

void addPriors(FoldedCounts &folded) {
    const FoldedCounts counted = folded;
    for (size_t x = 0; x < kFoldedCount; ++x) {
        double intoLetters = 0, fromLetters = 0;
        for (size_t letter = 0; letter < kFoldedForeign; ++letter) {
            intoLetters += counted[x][letter];
            fromLetters += counted[letter][x];
        }
        folded[x][kFoldedForeign] += kForeignShare * intoLetters / kFoldedForeign;
        folded[kFoldedForeign][x] += kForeignShare * fromLetters / kFoldedForeign;
        // Only beside other than letters: "±3", "§ 5", but never "m±dry",
        // which is how a garbled Polish letter looks.
        if (x > kFoldedForeign) {
            folded[x][kFoldedHighSign] += counted[x][kFoldedSign];
            folded[kFoldedHighSign][x] += counted[kFoldedSign][x];
        }
    }
}

} // namespace

PolishModel::PolishModel() {
    const auto &symbols = polishSymbols();

    // Likelihood of each byte within its symbol.
    std::array<double, kSymbolCount> symbolTotal{};
    for (int c = 0; c < 256; ++c)
        symbolTotal[symbols[static_cast<size_t>(c)]] += kByteCounts[c];
    std::array<double, 256> weight{};
    for (int c = 0; c < 256; ++c) {
        weight[static_cast<size_t>(c)] = kByteCounts[c] + 0.5;
        if (kTypographic.find(static_cast<char>(c)) != std::string_view::npos)
            weight[static_cast<size_t>(c)] +=
                kTypographicShare * symbolTotal[symbols[static_cast<size_t>(c)]];
    }
    std::array<double, kSymbolCount> weightTotal{};
    for (int c = 0; c < 256; ++c)
        weightTotal[symbols[static_cast<size_t>(c)]] += weight[static_cast<size_t>(c)];
    std::array<double, 256> emit{};
    for (int c = 0; c < 256; ++c)
        emit[static_cast<size_t>(c)] =
            std::log(weight[static_cast<size_t>(c)] / weightTotal[symbols[static_cast<size_t>(c)]]);

    // Which symbol follows which, with the case of letters apart: the letter
    // that follows a letter is counted without regard to case, and whether a
    // letter is upper case is counted by what precedes it (a lower-case
    // letter, an upper-case one, or the other symbol). Upper-case text is
    // rare in prose, so "WYKIPIĄ" learns its letters from "wykipią".
    FoldedCounts folded{};
    std::array<std::array<double, 2>, kSymbolCount> caseAfter{};
    for (int a = 0; a < kSymbolCount; ++a)
        for (int b = 0; b < kSymbolCount; ++b) {
            const double n = kPairCounts[a][b];
            folded[foldOf(a)][foldOf(b)] += n;
            if (isCased(b))
                caseAfter[caseContext(a)][isUpper(b)] += n;
        }
    addPriors(folded);
    double all = 0;
    std::array<double, kFoldedCount> seen{};
    for (size_t a = 0; a < kFoldedCount; ++a)
        for (size_t b = 0; b < kFoldedCount; ++b) {
            seen[b] += folded[a][b];
            all += folded[a][b];
        }
    std::array<std::array<double, kSymbolCount>, kSymbolCount> follow{};
    for (int a = 0; a < kSymbolCount; ++a) {
        const size_t fa = foldOf(a);
        double row = 0;
        for (size_t b = 0; b < kFoldedCount; ++b)
            row += folded[fa][b];
        for (int b = 0; b < kSymbolCount; ++b) {
            const size_t fb = foldOf(b);
            const double alone = (seen[fb] + 1.0) / (all + static_cast<double>(kFoldedCount));
            double nats = std::log((folded[fa][fb] + kBackoff * alone) / (row + kBackoff));
            if (isCased(b)) {
                const auto &c = caseAfter[caseContext(a)];
                nats += std::log((c[isUpper(b)] + 1.0) / (c[0] + c[1] + 2.0));
            }
            follow[static_cast<size_t>(a)][static_cast<size_t>(b)] = nats;
        }
    }

    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const double nats =
                follow[symbols[static_cast<size_t>(a)]][symbols[static_cast<size_t>(b)]] +
                emit[static_cast<size_t>(b)];
            table_[static_cast<size_t>(a) * 256 + static_cast<size_t>(b)] =
                static_cast<int16_t>(std::lround(nats * kUnitsPerNat));
        }
}

const PolishModel &PolishModel::instance() {
    static const PolishModel model;
    return model;
}

int64_t PolishModel::score(std::string_view text, unsigned char before) const {
    int64_t sum = 0;
    unsigned char previous = before;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        sum += pair(previous, c);
        previous = c;
    }
    return sum;
}

int64_t PolishModel::scoreMapped(std::string_view text, const std::array<unsigned char, 256> &map,
                                 int64_t &changed) const {
    int64_t sum = 0;
    int64_t differ = 0;
    unsigned char previous = '\n';
    for (char ch : text) {
        const unsigned char c = map[static_cast<unsigned char>(ch)];
        differ += c != static_cast<unsigned char>(ch);
        sum += pair(previous, c);
        previous = c;
    }
    changed = differ;
    return sum;
}

} // namespace velmora
