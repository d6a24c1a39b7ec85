#include "texttools/win1250.h"

#include <array>
#include <cstdint>

namespace velmora {
namespace {

// The code page above ASCII. The five bytes the code page leaves undefined
// (129, 131, 136, 144, 152) stand for the C1 control of the same number, so
// that a text box hands back every byte it was given.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 128-135
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 136-143
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 144-151
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 152-159
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 160-167
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 168-175
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 176-183
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 184-191
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 192-199
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 200-207
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 208-215
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 216-223
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 224-231
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 232-239
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 240-247
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 248-255
};

// Every code point of the code page is below this one (the trade mark sign,
// U+2122, is the highest), so the reverse map is a plain array.
constexpr char32_t kReverseLimit = 0x2123;

constexpr std::array<unsigned char, kReverseLimit> buildReverse() {
    std::array<unsigned char, kReverseLimit> r{};
    for (auto &b : r)
        b = '?';
    for (unsigned c = 0; c < 128; ++c)
        r[c] = static_cast<unsigned char>(c);
    for (unsigned i = 0; i < kHighHalf.size(); ++i)
        r[kHighHalf[i]] = static_cast<unsigned char>(128 + i);
    return r;
}

constexpr std::array<unsigned char, kReverseLimit> kReverse = buildReverse();

void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // A Windows-1250 character never needs more than three bytes.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isTrail(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the well-formed UTF-8 sequence at `s[i]`: returns its length and
// sets `cp`, or returns 0 when the bytes there do not form one (overlong
// forms, surrogates and code points above U+10FFFF included).
size_t decodeUtf8(std::string_view s, size_t i, char32_t &cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const size_t left = s.size() - i;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t length;
    unsigned char low = 0x80;  // the range of the second byte, which rules out
    unsigned char high = 0xBF; // overlong forms and surrogates
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if (!isTrail(byte(k)))
            return 0;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    return length;
}

} // namespace

char16_t win1250ToUnicode(unsigned char c) {
    return c < 128 ? c : kHighHalf[c - 128u];
}

unsigned char unicodeToWin1250(char32_t cp) {
    return cp < kReverseLimit ? kReverse[cp] : '?';
}

std::u16string win1250ToUtf16(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = win1250ToUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

Text utf16ToWin1250(std::u16string_view text) {
    // A surrogate half has no byte and maps to "?" like any other unit.
    Text out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(unicodeToWin1250(text[i]));
    return out;
}

std::string win1250ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        appendUtf8(out, win1250ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

Text utf8ToWin1250(std::string_view text) {
    Text out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const size_t length = decodeUtf8(text, i, cp);
        if (length == 0) {
            // One "?" per byte that starts no well-formed sequence; decoding
            // resumes at the next byte.
            out += '?';
            ++i;
        } else {
            out += static_cast<char>(unicodeToWin1250(cp));
            i += length;
        }
    }
    return out;
}

} // namespace velmora
