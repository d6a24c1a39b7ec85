// Byte maps between Windows-1250 and the two other code pages Polish text
// comes in: ISO-8859-2 and the DOS code page 852.
//
// Each map turns one byte into one byte, character for character. A byte
// whose character the other code page lacks (the C1 controls of ISO-8859-2,
// the box drawing of CP852, the typographic quotes of Windows-1250) is left
// as it is, so that a map never loses a byte.
#pragma once

#include "base/text.h"

#include <array>
#include <string_view>

namespace velmora {

using ByteMap = std::array<unsigned char, 256>;

/// ISO-8859-2 bytes to the Windows-1250 bytes of the same characters.
const ByteMap &isoToWin1250Map();
/// The reverse: Windows-1250 bytes to ISO-8859-2.
const ByteMap &win1250ToIsoMap();
/// CP852 bytes to the Windows-1250 bytes of the same characters.
const ByteMap &cp852ToWin1250Map();
/// The reverse: Windows-1250 bytes to CP852.
const ByteMap &win1250ToCp852Map();

/// `text` with every byte put through `map`.
Text mapBytes(std::string_view text, const ByteMap &map);

} // namespace velmora
