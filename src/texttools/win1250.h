// The Windows-1250 byte bridge.
//
// One byte maps to one UTF-16 unit and back: the 251 defined characters to
// their code points, the five undefined bytes 129, 131, 136, 144 and 152 to
// U+0081, U+0083, U+0088, U+0090 and U+0098 so that every byte survives a
// round trip. A character with no Windows-1250 byte becomes "?" (63).
// Positions in a text box and in the core's Text are therefore the same.
#pragma once

#include "base/text.h"

#include <string>
#include <string_view>

namespace velmora {

/// The UTF-16 unit of byte `c`.
char16_t win1250ToUnicode(unsigned char c);

/// The byte of code point `cp`, "?" (63) when Windows-1250 has none.
unsigned char unicodeToWin1250(char32_t cp);

std::u16string win1250ToUtf16(std::string_view text);
/// Each UTF-16 unit becomes one byte (a surrogate half becomes "?"), so the
/// result has exactly as many bytes as the input has units.
Text utf16ToWin1250(std::u16string_view text);

/// For file names and other outside text that arrives as UTF-8.
std::string win1250ToUtf8(std::string_view text);
/// Each code point becomes one byte; an invalid UTF-8 byte becomes "?".
Text utf8ToWin1250(std::string_view text);

} // namespace velmora
