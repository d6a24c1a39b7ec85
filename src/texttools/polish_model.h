// What Polish text looks like, as a model of which character follows which:
// the likelihood of a Windows-1250 text being Polish prose, used to tell a
// repaired text from a garbled one.
//
// The model is a chain of symbols (polish_symbols.h) with a likelihood for
// each byte within its symbol, counted from Polish prose
// (polish_model_counts.inc, made by tools/derive_polish_model.cpp) and
// smoothed so that nothing is impossible: typographic quotes and dashes, which
// the counted prose writes in ASCII, share the likelihood of their ASCII forms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

class PolishModel {
public:
    /// Scores are sums of natural logarithms of likelihoods, in units of
    /// 1/kUnitsPerNat.
    static constexpr int kUnitsPerNat = 64;

    /// The model of the counts checked in with the source, built on first use.
    static const PolishModel &instance();

    /// The log-likelihood of byte `b` right after byte `a` (at most 0).
    int32_t pair(unsigned char a, unsigned char b) const {
        return table_[static_cast<size_t>(a) * 256 + b];
    }

    /// The log-likelihood of `text` after the byte `before` (a line feed: the
    /// start of a text).
    int64_t score(std::string_view text, unsigned char before = '\n') const;

    /// The log-likelihood of `text` with every byte put through `map`, as
    /// score(mapped text) gives it, without making the mapped text; `changed`
    /// gets the number of bytes the map changes.
    int64_t scoreMapped(std::string_view text, const std::array<unsigned char, 256> &map,
                        int64_t &changed) const;

private:
    PolishModel();

    std::array<int16_t, 256 * 256> table_{};
};

} // namespace velmora
