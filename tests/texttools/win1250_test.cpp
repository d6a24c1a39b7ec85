// The Windows-1250 byte bridge: one byte to one UTF-16 unit and back, the
// UTF-8 conversions for outside text, and agreement with the character tables.
#include "texttools/win1250.h"

#include "texttools/char_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr unsigned char kUndefined[] = {129, 131, 136, 144, 152};

bool isUndefined(int b) {
    for (unsigned char u : kUndefined)
        if (u == b)
            return true;
    return false;
}

std::string allBytes() {
    std::string out;
    for (int b = 0; b < 256; ++b)
        out += static_cast<char>(b);
    return out;
}

// The code page above ASCII written out as characters (UTF-8 in this file),
// sixteen codes a row, with the five undefined codes left out.
const std::string kHighHalfAsUtf8 = "€‚„…†‡‰Š‹ŚŤŽŹ"              // 128-143
                                    "‘’“”•–—™š›śťžź"             // 144-159
                                    "\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż" // 160-175
                                    "°±˛ł´µ¶·¸ąş»Ľ˝ľż"           // 176-191
                                    "ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"           // 192-207
                                    "ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"           // 208-223
                                    "ŕáâăäĺćçčéęëěíîď"           // 224-239
                                    "đńňóôőö÷řůúűüýţ˙";          // 240-255

std::string definedHighBytes() {
    std::string out;
    for (int b = 128; b < 256; ++b)
        if (!isUndefined(b))
            out += static_cast<char>(b);
    return out;
}

// --- the code page -------------------------------------------------------------

TEST(Win1250Test, HighHalfIsTheWindows1250CodePage) {
    EXPECT_EQ(win1250ToUtf8(definedHighBytes()), kHighHalfAsUtf8);
    EXPECT_EQ(utf8ToWin1250(kHighHalfAsUtf8), definedHighBytes());
}

TEST(Win1250Test, SpotCodePoints) {
    const std::vector<std::pair<unsigned char, char16_t>> rows = {
        {0, 0x0000},   {9, 0x0009},   {'A', 0x0041}, {127, 0x007F}, {128, 0x20AC}, // euro
        {138, 0x0160}, {140, 0x015A}, {150, 0x2013}, {153, 0x2122}, {160, 0x00A0},
        {161, 0x02C7}, {163, 0x0141}, {165, 0x0104}, {185, 0x0105}, {188, 0x013D},
        {211, 0x00D3}, {215, 0x00D7}, {223, 0x00DF}, {243, 0x00F3}, {255, 0x02D9},
    };
    for (auto [byte, unit] : rows) {
        EXPECT_EQ(win1250ToUnicode(byte), unit) << "byte " << int{byte};
        EXPECT_EQ(unicodeToWin1250(unit), byte) << "byte " << int{byte};
    }
}

TEST(Win1250Test, AsciiMapsToItself) {
    for (int b = 0; b < 128; ++b) {
        EXPECT_EQ(win1250ToUnicode(static_cast<unsigned char>(b)), b);
        EXPECT_EQ(unicodeToWin1250(static_cast<char32_t>(b)), b);
    }
}

TEST(Win1250Test, UndefinedBytesStandForTheirC1Controls) {
    for (unsigned char b : kUndefined) {
        EXPECT_EQ(win1250ToUnicode(b), char16_t{b}) << "byte " << int{b};
        EXPECT_EQ(unicodeToWin1250(char32_t{b}), b) << "byte " << int{b};
    }
}

TEST(Win1250Test, CharactersWithoutAByteBecomeQuestionMarks) {
    const char32_t rows[] = {
        0x0080, // a C1 control whose byte holds the euro sign
        0x0085, 0x009F,
        0x00A1, // ¡, not in the code page
        0x00E5, // å
        0x0100, // Ā
        0x02C6, 0x2012,  0x20AB,   0x2121,
        0x2123, // just above the highest code point of the code page
        0xFFFD, 0x1F600, 0x10FFFF, 0x110000, 0xFFFFFFFF,
    };
    for (char32_t cp : rows)
        EXPECT_EQ(unicodeToWin1250(cp), '?') << "U+" << std::hex << uint32_t{cp};
}

TEST(Win1250Test, ExactlyTheCodePageMapsToBytes) {
    // Every byte but "?" itself is reached from exactly one code point, and
    // no other code point reaches a byte.
    std::vector<int> reached(256, 0);
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        unsigned char b = unicodeToWin1250(cp);
        if (b != '?' || cp == '?')
            ++reached[b];
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(reached[static_cast<size_t>(b)], 1) << "byte " << b;
}

// --- round trips -------------------------------------------------------------

TEST(Win1250Test, EveryByteSurvivesUtf16) {
    const std::string bytes = allBytes();
    const std::u16string units = win1250ToUtf16(bytes);
    ASSERT_EQ(units.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(units[static_cast<size_t>(b)], win1250ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_EQ(utf16ToWin1250(units), bytes);
}

TEST(Win1250Test, EveryByteSurvivesUtf8) {
    const std::string bytes = allBytes();
    const std::string utf8 = win1250ToUtf8(bytes);
    // 128 one-byte, 111 two-byte (the five C1 controls, letters and signs
    // below U+0800) and 17 three-byte sequences (punctuation, euro, trade mark).
    EXPECT_EQ(utf8.size(), 128u + 2 * 111 + 3 * 17);
    EXPECT_EQ(utf8ToWin1250(utf8), bytes);
}

TEST(Win1250Test, EmptyTexts) {
    EXPECT_EQ(win1250ToUtf16(""), u"");
    EXPECT_EQ(utf16ToWin1250(u""), "");
    EXPECT_EQ(win1250ToUtf8(""), "");
    EXPECT_EQ(utf8ToWin1250(""), "");
}

// --- UTF-16 and UTF-8 ------------------------------------------------------------

TEST(Win1250Test, Utf16UnitsBecomeOneByteEach) {
    struct Row {
        std::u16string units;
        std::string bytes;
    };
    const std::vector<Row> rows = {
        {u"za\u017C\u00F3\u0142\u0107", "za\xBF\xF3\xB3\xE6"}, // zażółć
        {u"\u20AC 5", "\x80 5"},
        {u"a\r\nb\tc", "a\r\nb\tc"},
        {u"\U0001F600", "??"},   // a surrogate pair: two units, two bytes
        {u"x\xD800y", "x?y"},    // a lone high surrogate
        {u"\xDC00", "?"},        // a lone low surrogate
        {u"\u00E5\u0100", "??"}, // å and Ā have no byte
        {std::u16string(1, u'\0'), std::string(1, '\0')},
    };
    for (const Row &row : rows) {
        const Text bytes = utf16ToWin1250(row.units);
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_EQ(bytes.size(), row.units.size());
    }
}

TEST(Win1250Test, Win1250ToUtf8) {
    EXPECT_EQ(win1250ToUtf8("za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"), "zażółć gęślą jaźń");
    EXPECT_EQ(win1250ToUtf8("\x81\x83\x88\x90\x98"), "\u0081\u0083\u0088\u0090\u0098");
    EXPECT_EQ(win1250ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Win1250Test, Utf8ToWin1250) {
    struct Row {
        const char *name;
        std::string utf8;
        std::string bytes;
    };
    const std::vector<Row> rows = {
        {"Polish", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1"},
        {"euro", "\xE2\x82\xAC", "\x80"},
        {"C1 control", "\xC2\x81", "\x81"},
        {"no byte, two bytes", "å", "?"},
        {"no byte, four bytes", "\xF0\x9F\x98\x80", "?"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "?"},
        // Each byte that starts no well-formed sequence is one "?".
        {"lone trail", "\x80", "?"},
        {"two lone trails", "a\x80\xBFz", "a??z"},
        {"truncated at end", "a\xC5", "a?"},
        {"truncated three", "\xE2\x82", "??"},
        {"truncated before ASCII", "\xE2\x82z", "??z"},
        {"lead then lead", "\xC5\xC5\x82", "?\xB3"},
        {"bad trail", "\xC3\x28", "?("},
        {"overlong two", "\xC0\xAF", "??"},
        {"overlong C1", "\xC1\xBF", "??"},
        {"overlong three", "\xE0\x80\xAF", "???"},
        {"overlong four", "\xF0\x80\x80\xAF", "????"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"F5 lead", "\xF5\x80\x80\x80", "????"},
        {"FF", "\xFF", "?"},
        {"NUL stays", std::string("\0", 1), std::string("\0", 1)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(utf8ToWin1250(row.utf8), row.bytes) << row.name;

    // A sequence cut off by the end of the view is incomplete even when the
    // bytes after the view would complete it.
    const std::string lStroke = "\xC5\x82"; // ł
    EXPECT_EQ(utf8ToWin1250(std::string_view(lStroke).substr(0, 1)), "?");
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_EQ(utf8ToWin1250(std::string_view(euro).substr(0, 2)), "??");
}

// --- agreement with the character tables --------------------------------------------

TEST(Win1250Test, AgreesWithTheCharacterTablesAbove255) {
    const CharTables &t = charTables();
    // Every code point above 255 that FromUniCodeTable knows gets the same
    // byte from the code page.
    int known = 0;
    for (int place = 256; place <= 733; ++place) {
        unsigned char code = t.fromUniCode(place);
        if (code == 1)
            continue;
        ++known;
        EXPECT_EQ(unicodeToWin1250(static_cast<char32_t>(place)), code) << "U+" << place;
    }
    EXPECT_EQ(known, 56);
    // ExtraUniCodes follow the code page but for the replacement character.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(unicodeToWin1250(static_cast<char32_t>(t.ExtraUniCodes[i])),
                  static_cast<unsigned char>(t.ExtraUniChars[i]))
            << "row " << i + 1;
    EXPECT_EQ(unicodeToWin1250(static_cast<char32_t>(t.ExtraUniCodes[16])), '?');
}

TEST(Win1250Test, AgreesWithUtf8TableOnTheStandardSequences) {
    const CharTables &t = charTables();
    for (int lead = 195; lead <= 197; ++lead) {
        for (int trail = 128; trail <= 191; ++trail) {
            const int place = (lead - 197) * 64 + trail;
            if (place < 1)
                continue;
            const unsigned char tabled = t.utf8(place);
            if (tabled == '?' || place == 157 || place == 159) // ŝ and ş read as Ż and ż
                continue;
            const std::string sequence = {static_cast<char>(lead), static_cast<char>(trail)};
            EXPECT_EQ(utf8ToWin1250(sequence), std::string(1, static_cast<char>(tabled)))
                << lead << "," << trail;
        }
    }
}

} // namespace
} // namespace velmora
