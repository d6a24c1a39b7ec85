// The editor's character tables for Polish letters and foreign encodings.
//
// LoadCodes builds every table once; nothing changes them afterwards. The
// string tables are 1-based in their users' eyes (place 1 is the first
// character), so each has an accessor that takes the place or code directly.
#pragma once

#include "base/text.h"

#include <array>
#include <cstdint>

namespace velmora {

struct CharTables {
    /// The six Polish letters whose codes differ between Windows-1250 and
    /// ISO-8859-2, in the same letter order: A-ogonek, a-ogonek, S-acute,
    /// s-acute, Z-acute, z-acute.
    Text WinLetters;
    Text IsoLetters;
    /// Codes 188 and 154, the garbled forms of 165 and 185.
    Text FixAaLetters;
    /// Unicode code point of the Polish letter a code stands for, 0 for none.
    std::array<int16_t, 256> UniCodeTable{};
    /// 733 characters: place p holds the Windows-1250 code for code point p,
    /// code 1 for none.
    Text FromUniCodeTable;
    /// 17 code points above 733 and their Windows-1250 characters, looked up
    /// in this order.
    std::array<int32_t, 17> ExtraUniCodes{};
    Text ExtraUniChars;
    /// 255 characters indexed by code 1-255: a Base64 digit's value + 65,
    /// 1 for CR and LF, 2 for "-", 32 for anything else.
    Text Utf7Table;
    /// 191 characters: place (lead - 197) * 64 + trail holds the decoded
    /// Polish letter of a two-byte UTF-8 sequence read as Windows-1250, "?"
    /// for none.
    Text Utf8Table;
    /// 255 characters indexed by code 1-255: the sort weight 1-166.
    Text SortKeyTable;

    /// Code for code point `place` (1-733); 1 outside that range.
    unsigned char fromUniCode(int place) const;
    /// Utf7Table entry of `code`; 32 for code 0.
    unsigned char utf7(unsigned char code) const;
    /// Utf8Table entry at `place` (1-191); "?" outside that range.
    unsigned char utf8(int place) const;
    /// Sort weight of `code`; code 0 (which no table covers) weighs 0.
    unsigned char sortWeight(unsigned char code) const;
};

/// Builds every table. Cannot fail.
CharTables LoadCodes();

/// The tables of this process, built on first use.
const CharTables &charTables();

} // namespace velmora
