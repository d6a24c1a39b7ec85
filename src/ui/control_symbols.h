// The visible symbols that stand in for characters a text box or the page
// cannot show as themselves: a lone CR, a lone LF, a tab on the viewer's
// page, and the other control characters.
//
// They are arrows that DejaVu Sans (which the package depends on) and the
// other common fonts have, so that they show on a fresh machine; the
// Control Pictures block (U+2400 on) is in none of Debian's default fonts.
// None of them is a character of Windows-1250, so a symbol read back from
// a text box always stands for its control character.
#pragma once

namespace velmora::ui {

constexpr char16_t kLoneCrSymbol = 0x2190;  // ← the carriage goes back
constexpr char16_t kLoneLfSymbol = 0x2193;  // ↓ the paper moves on
constexpr char16_t kTabSymbol = 0x2192;     // →
constexpr char16_t kControlSymbol = 0xFFFD; // any other control character

/// The symbol shown for control character `c` (below 32).
constexpr char16_t controlSymbol(char16_t c) {
    switch (c) {
    case u'\r':
        return kLoneCrSymbol;
    case u'\n':
        return kLoneLfSymbol;
    case u'\t':
        return kTabSymbol;
    default:
        return kControlSymbol;
    }
}

} // namespace velmora::ui
