/*
 * Builds each garbling from the conversions of win1250.h and code_page_maps.h; a wrong reading is
 * a map in the opposite direction, its bytes then kept as Windows-1250. garbleUtf7 packs 16-bit
 * code points into Base64 digits by hand.
 */
#include "texttools/garble.h"

#include "texttools/code_page_maps.h"
#include "texttools/win1250.h"

#include <string>

namespace velmora {
namespace {

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isBase64(char c) {
    return c != '\0' && kBase64.find(c) != std::string_view::npos;
}

} // namespace

Text garbleUtf8AsWin1250(std::string_view text) {
    return win1250ToUtf8(text);
}

Text garbleUtf8AsIso(std::string_view text) {
    return mapBytes(win1250ToUtf8(text), isoToWin1250Map());
}

Text garbleIsoAsWin1250(std::string_view text) {
    // Mapping Windows-1250 to ISO-8859-2 gives the ISO bytes, which the note then simply keeps.
    return mapBytes(text, win1250ToIsoMap());
}

Text garbleCp852AsWin1250(std::string_view text) {
    return mapBytes(text, win1250ToCp852Map());
}

Text garbleEntities(std::string_view text) {
    Text out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 0-127 pass through; any other byte becomes its code point, so 185 (ą) gives
        // "&#261;".
        if (c < 128)
            out += ch;
        else
            out += "&#" + std::to_string(static_cast<unsigned>(win1250ToUnicode(c))) + ";";
    }
    return out;
}

Text garbleUtf7(std::string_view text) {
    Text out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '+') {
            out += "+-";
            ++i;
            continue;
        }
        if (c < 128) {
            out += text[i++];
            continue;
        }
        // A run of the characters above ASCII, 16 bits each, in 6-bit digits.
        out += '+';
        // One character adds 16 bits, sends two digits and keeps 4 bits; a second adds 16 more
        // (20), sends three and keeps 2.
        uint32_t bits = 0;
        int count = 0;
        while (i < text.size() && static_cast<unsigned char>(text[i]) >= 128) {
            bits = (bits << 16) | win1250ToUnicode(static_cast<unsigned char>(text[i++]));
            count += 16;
            while (count >= 6) {
                out += kBase64[(bits >> (count - 6)) & 63];
                count -= 6;
            }
            // Keeping only the unsent bits holds `bits` to at most 20, so the next shift by 16
            // cannot overflow.
            bits &= (1u << count) - 1;
        }
        // Leftover bits are padded with zeros on the right to make a last digit.
        if (count > 0)
            out += kBase64[(bits << (6 - count)) & 63];
        if (i == text.size() || isBase64(text[i]) || text[i] == '-')
            out += '-';
    }
    return out;
}

} // namespace velmora
