// The alphabet of the Polish text model: every Windows-1250 byte falls into
// one of kSymbolCount symbols, a letter of the Polish alphabet in either case
// or a class of other characters.
//
// It stands apart from the model so that the tool which counts a corpus
// (tools/derive_polish_model.cpp) and the model which reads those counts
// agree on one alphabet.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

/// Symbols: 0-69 are the 35 letters a-z and ą ć ę ł ń ó ś ź ż, lower case at
/// even numbers and upper case just after; then the classes below.
enum PolishSymbol : uint8_t {
    kSymLetters = 0,
    kSymForeignLower = 70, // other letters of the code page: š, é, ü, ...
    kSymForeignUpper,
    kSymSpace,   // blank, tab, no-break space
    kSymNewline, // CR, LF
    kSymDigit,
    kSymDot,      // "." and the ellipsis
    kSymQuestion, // "!" and "?"
    kSymComma,
    kSymColon,      // ":" and ";"
    kSymDash,       // "-", en and em dash
    kSymQuote,      // ASCII, typographic and angle quotes, apostrophes
    kSymOpen,       // ( [ {
    kSymClose,      // ) ] }
    kSymSymbol,     // other ASCII signs: # $ % & * + / < = > @ \ ^ _ ` | ~
    kSymHighSymbol, // other signs above ASCII: euro, section, degree, ...
    kSymJunk,       // control characters and the five undefined bytes
    kSymbolCount
};

/// The symbol of each byte.
const std::array<uint8_t, 256> &polishSymbols();

} // namespace velmora
