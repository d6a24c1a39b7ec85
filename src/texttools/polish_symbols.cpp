/*
 * Builds, once, the table that maps each Windows-1250 byte to a PolishSymbol. buildSymbols goes
 * from broad ranges to particular bytes, so a later assignment overrides an earlier one for the
 * same byte.
 */
#include "texttools/polish_symbols.h"

#include <string_view>

namespace velmora {
namespace {

// The nine Polish letters in Windows-1250, lower and upper case, in the order
// of their symbols after z.
constexpr std::string_view kPolishLower = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
// Kept in the same order as kPolishLower, so index i pairs each lower-case letter with its
// upper-case form.
constexpr std::string_view kPolishUpper = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
// The other letters of the code page.
constexpr std::string_view kForeignLower = "\x9A\x9D\x9E\xB5\xBE\xDF\xE0\xE1\xE2\xE3\xE4\xE5\xE7"
                                           "\xE8\xE9\xEB\xEC\xED\xEE\xEF\xF0\xF2\xF4\xF5\xF6\xF8"
                                           "\xF9\xFA\xFB\xFC\xFD\xFE\xBA";
constexpr std::string_view kForeignUpper = "\x8A\x8D\x8E\xBC\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9"
                                           "\xCB\xCC\xCD\xCE\xCF\xD0\xD2\xD4\xD5\xD6\xD8\xD9\xDA"
                                           "\xDB\xDC\xDD\xDE\xAA";

std::array<uint8_t, 256> buildSymbols() {
    std::array<uint8_t, 256> s{};
    // Any byte that no later rule names stays kSymHighSymbol.
    s.fill(kSymHighSymbol);
    for (int c = 0; c < 32; ++c)
        s[static_cast<size_t>(c)] = kSymJunk;
    for (unsigned char c : {0x81, 0x83, 0x88, 0x90, 0x98, 0x7F})
        s[c] = kSymJunk;
    // Space (32) lies outside this range. Space, tab, CR and LF get their own symbols further
    // down, which replace the junk given to 9, 10 and 13.
    for (int c = 33; c < 127; ++c)
        s[static_cast<size_t>(c)] = kSymSymbol;
    for (int c = 0; c < 26; ++c) {
        // For example, 'c' becomes symbol 4 and 'C' symbol 5.
        s[static_cast<size_t>('a' + c)] = static_cast<uint8_t>(kSymLetters + 2 * c);
        s[static_cast<size_t>('A' + c)] = static_cast<uint8_t>(kSymLetters + 2 * c + 1);
    }
    for (size_t i = 0; i < kPolishLower.size(); ++i) {
        // The first pair gets 52 and 53, and the ninth gets 68 and 69.
        s[static_cast<unsigned char>(kPolishLower[i])] = static_cast<uint8_t>(52 + 2 * i);
        s[static_cast<unsigned char>(kPolishUpper[i])] = static_cast<uint8_t>(53 + 2 * i);
    }
    for (char c : kForeignLower)
        s[static_cast<unsigned char>(c)] = kSymForeignLower;
    for (char c : kForeignUpper)
        s[static_cast<unsigned char>(c)] = kSymForeignUpper;
    for (unsigned char c : {' ', '\t', '\xA0'})
        s[c] = kSymSpace;
    s['\r'] = s['\n'] = kSymNewline;
    for (int c = '0'; c <= '9'; ++c)
        s[static_cast<size_t>(c)] = kSymDigit;
    // These punctuation symbols replace the kSymSymbol their ASCII bytes got above.
    for (unsigned char c : {'.', '\x85'})
        s[c] = kSymDot;
    s['!'] = s['?'] = kSymQuestion;
    s[','] = kSymComma;
    s[':'] = s[';'] = kSymColon;
    for (unsigned char c : {'-', '\x96', '\x97'})
        s[c] = kSymDash;
    // Quotes: " ' „ ‚ ‘ ’ “ ” « » ‹ ›
    for (unsigned char c : {'"', '\'', '\x84', '\x82', '\x91', '\x92', '\x93', '\x94', '\xAB',
                            '\xBB', '\x8B', '\x9B'})
        s[c] = kSymQuote;
    s['('] = s['['] = s['{'] = kSymOpen;
    s[')'] = s[']'] = s['}'] = kSymClose;
    return s;
}

} // namespace

const std::array<uint8_t, 256> &polishSymbols() {
    // Built on the first call only, and static local initialization is thread-safe.
    static const std::array<uint8_t, 256> symbols = buildSymbols();
    return symbols;
}

} // namespace velmora
