// Reading the number at the start of a text.
//
// One reader serves every place that takes a number from a file, an answer or
// a note: the longest leading part that forms a decimal number, with blanks,
// tabs and line feeds skipped wherever they stand, an optional sign, digits,
// an optional "." with more digits and an optional exponent. Reading stops at
// the first other character; a text without a number reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

/// The leading number of `s` as a double; 0 when `s` does not start with one.
/// An exponent that would overflow gives +/- infinity.
double readNumber(std::string_view s);

/// Rounds to the nearest integer, a half to the even neighbour, and clamps to
/// the range of int64_t (NaN gives 0).
int64_t roundHalfEven(double value);

/// The leading number of `s` rounded half to even, clamped to int32_t.
int32_t readInt32(std::string_view s);

/// The leading number of `s` rounded half to even, clamped to int64_t.
int64_t readInt64(std::string_view s);

} // namespace velmora
