// Find and replace within one text, the codes of characters, and the table
// of Polish letters typed with Alt.
#pragma once

#include "texttools/text_result.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

/// The 0-based position of the first occurrence of `what` in `text` at or
/// after 0-based `from`, ignoring case with the Windows-1250 letter pairs
/// (ą matches Ą). When there is none and `from` > 0, the search is made once
/// more from 0. -1 when not found or `what` is empty.
int64_t findIgnoringCase(std::string_view text, std::string_view what, int64_t from);

/// Replaces every occurrence of `what` (exact, case-sensitive, from the
/// start, occurrences never overlapping) by `with`. An empty `what` replaces
/// nothing. Count: occurrences replaced.
TextResult replaceAll(std::string_view text, std::string_view what, std::string_view with);

/// The codes of the first 100 characters of `selected`, each in decimal and
/// followed by one blank, then "..." when `selected` was longer.
Text characterCodes(std::string_view selected);

/// The leading decimal digits of `text` as a number, 0 when it starts with
/// none; a number too large for int64_t reads as its maximum.
int64_t readLeadingDigits(std::string_view text);

/// The Polish letters typed with Alt (shift state 4) and Alt+Shift (5) and
/// a key: key code 0-255 and shift state 0-7 (1 Shift, 2 Ctrl, 4 Alt).
class AltKeyTable {
public:
    /// The code of the character to type, 0 for none (also outside the table).
    int32_t at(int keyCode, int shift) const;

private:
    friend AltKeyTable LoadTT();
    std::array<std::array<int32_t, 8>, 256> entries_{};
};

/// The table: A C E L N O S Y Z with Alt give ą ć ę ł ń ó ś ź ż, with
/// Alt+Shift the capitals (ź is on Y).
AltKeyTable LoadTT();

} // namespace velmora
