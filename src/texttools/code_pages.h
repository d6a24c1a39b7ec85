// Code-page and case conversion of Windows-1250 text: the Polish letters
// between the Windows and ISO code pages, the "Aa" garble, and upper and
// lower case with the Polish letters.
#pragma once

#include "texttools/text_result.h"

#include <string_view>

namespace velmora {

/// Replaces each character of `text` whose code is above `ChMin` and that
/// stands at place j (1..`nn`) of `StrFrom` by place j of `StrTo`; a
/// character put in is not looked at again. The count is the characters
/// replaced; the text keeps its length.
TextResult Convert(std::string_view text, int ChMin, int nn, std::string_view StrFrom,
                   std::string_view StrTo);

/// The Convert menu's three code-page commands.
TextResult convertWinToIso(std::string_view text); // "Win -> Iso"
TextResult convertIsoToWin(std::string_view text); // "Iso -> Win"
TextResult fixAa(std::string_view text);           // "Fix Aa"

/// The case partners of Windows-1250: A-Z/a-z, 138/154, 140/156, 141/157,
/// 142/158, 143/159, 163/179, 165/185, 170/186, 175/191, 188/190 and every
/// code 192-222 but 215 with the code 32 above it. Other characters (the
/// micro sign and sharp s among them) stay as they are.
unsigned char toLowerWin1250(unsigned char c);
unsigned char toUpperWin1250(unsigned char c);

/// `text` with the `length` characters from 0-based `start` turned to lower
/// case (`N` = 0) or upper case (`N` = 1); a range reaching past the end is
/// cut at the end. The text keeps its length.
Text ConvertCase(std::string_view text, int N, size_t start, size_t length);

} // namespace velmora
