#include "texttools/repair.h"

#include "texttools/char_tables.h"

#include <string>

namespace velmora {
namespace {

constexpr std::string_view kEntityStart = "&#";
// The text between "&#" and ";" must be shorter than this to be read at all.
constexpr size_t kEntityBodyLimit = 7;

// The code point written between "&#" and ";": leading spaces, an optional
// minus, decimal digits; reading stops at anything else, and no digits read
// as 0. Hexadecimal, fractions and exponents are deliberately not read, so
// "&#x105;" is left alone. The body is shorter than seven characters, so the
// value cannot overflow.
int32_t readEntityNumber(std::string_view body) {
    size_t i = 0;
    while (i < body.size() && body[i] == ' ')
        ++i;
    bool negative = false;
    if (i < body.size() && body[i] == '-') {
        negative = true;
        ++i;
    }
    int32_t value = 0;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i)
        value = value * 10 + (body[i] - '0');
    return negative ? -value : value;
}

} // namespace

Text ConvertFromUniCode(int32_t UC) {
    const CharTables &t = charTables();
    if (UC >= 1 && UC <= 733) {
        const unsigned char c = t.fromUniCode(UC);
        if (c > 1)
            return Text(1, static_cast<char>(c));
    } else {
        for (size_t i = 0; i < t.ExtraUniCodes.size(); ++i)
            if (t.ExtraUniCodes[i] == UC)
                return Text(1, t.ExtraUniChars[i]);
    }
    return "&#" + std::to_string(UC) + ";";
}

TextResult repairEntities(std::string_view text) {
    TextResult result;
    size_t pos = 0;
    while (true) {
        const size_t amp = text.find(kEntityStart, pos);
        if (amp == std::string_view::npos)
            break;
        const size_t bodyStart = amp + kEntityStart.size();
        const size_t semi = text.find(';', bodyStart);
        result.text.append(text.substr(pos, amp - pos));
        if (semi != std::string_view::npos && semi - bodyStart < kEntityBodyLimit) {
            const Text ch =
                ConvertFromUniCode(readEntityNumber(text.substr(bodyStart, semi - bodyStart)));
            if (ch.size() == 1) {
                result.text += ch;
                ++result.count;
                pos = semi + 1;
                continue;
            }
        }
        // Not an entity we can replace: keep "&#" and scan on right after it,
        // so that an entity inside the rejected text is still found.
        result.text.append(kEntityStart);
        pos = bodyStart;
    }
    result.text.append(text.substr(pos));
    return result;
}

TextResult repairUtf7(std::string_view text) {
    const CharTables &t = charTables();
    TextResult result;
    size_t pos = 0;
    while (true) {
        const size_t plus = text.find('+', pos);
        if (plus == std::string_view::npos)
            break;
        // Decode the run after "+" into Windows-1250 characters. At most 14
        // bits are carried between digits, so `bits` never exceeds 20 bits.
        uint32_t bits = 0;
        int bitCount = 0;
        Text decoded;
        size_t i = plus + 1;
        while (i < text.size()) {
            const unsigned char kind = t.utf7(static_cast<unsigned char>(text[i]));
            if (kind > 64) {
                bits = bits * 64 + (kind - 65u);
                bitCount += 6;
                if (bitCount >= 16) {
                    const int spare = bitCount - 16;
                    const auto codePoint = static_cast<int32_t>(bits >> spare);
                    bits &= (1u << spare) - 1u;
                    bitCount = spare;
                    decoded += ConvertFromUniCode(codePoint);
                }
                ++i;
            } else if (kind == 2) { // the closing "-" is consumed
                ++i;
                break;
            } else if (kind == 1) { // a line break ends the run and stays in the text
                if (!decoded.empty())
                    decoded += text[i];
                ++i;
                break;
            } else { // not Base64: the whole run is left as it was
                decoded.clear();
                break;
            }
        }
        if (decoded.empty()) {
            // Keep the "+" and rescan what follows it as ordinary text.
            result.text.append(text.substr(pos, plus + 1 - pos));
            pos = plus + 1;
            continue;
        }
        result.text.append(text.substr(pos, plus - pos));
        result.text += decoded;
        ++result.count;
        pos = i;
    }
    result.text.append(text.substr(pos));
    return result;
}

TextResult repairUtf8(std::string_view text) {
    // The letter of each lead byte 195-197 with each trail byte 128-191, 0
    // for none: one look-up per candidate pair in the single pass below.
    const CharTables &t = charTables();
    unsigned char letters[3][64];
    for (int lead = 195; lead <= 197; ++lead) {
        for (int trail = 128; trail <= 191; ++trail) {
            const unsigned char letter = trail >= 129 ? t.utf8((lead - 197) * 64 + trail) : '?';
            letters[lead - 195][trail - 128] = letter == '?' ? 0 : letter;
        }
    }

    TextResult result;
    result.text.resize(text.size()); // a repair only ever shortens the text
    char *out = result.text.data();
    const char *in = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(in[i]);
        if (lead >= 195 && lead <= 197 && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(in[i + 1]);
            const unsigned char letter =
                trail >= 128 && trail <= 191 ? letters[lead - 195][trail - 128] : 0;
            if (letter != 0) {
                *out++ = static_cast<char>(letter);
                ++result.count;
                // The trail byte (129-191) can never be a lead: skipping it
                // misses no pair.
                i += 2;
                continue;
            }
        }
        *out++ = in[i++];
    }
    result.text.resize(static_cast<size_t>(out - result.text.data()));
    return result;
}

} // namespace velmora
