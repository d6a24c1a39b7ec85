#include "texttools/char_tables.h"

#include <cassert>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace velmora {
namespace {

// The tables are written as their users read them: place 1 is the first
// character of a string, so place p lives at index p - 1.
void setPlace(Text &table, int place, int code) {
    assert(place >= 1 && static_cast<size_t>(place) <= table.size() && "place outside the table");
    table[static_cast<size_t>(place - 1)] = static_cast<char>(code);
}

Text fromCodes(std::initializer_list<int> codes) {
    Text out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

void loadUniCodeTable(CharTables &t) {
    // Both code pages of the Polish letters, plus 154 read as the "Fix Aa"
    // garble of a-ogonek. 188 is taken in its ISO-8859-2 sense (z-acute).
    static constexpr std::pair<int, int> kEntries[] = {
        {140, 346}, {143, 377}, {154, 261}, {156, 347}, {159, 378}, {161, 260}, {163, 321},
        {165, 260}, {166, 346}, {172, 377}, {175, 379}, {177, 261}, {179, 322}, {182, 347},
        {185, 261}, {188, 378}, {191, 380}, {198, 262}, {202, 280}, {209, 323}, {211, 211},
        {230, 263}, {234, 281}, {241, 324}, {243, 243},
    };
    t.UniCodeTable.fill(0);
    for (auto [code, codePoint] : kEntries)
        t.UniCodeTable[static_cast<size_t>(code)] = static_cast<int16_t>(codePoint);
}

void loadFromUniCodeTable(CharTables &t) {
    t.FromUniCodeTable.assign(733, '\x01');
    // The Latin-1 range is taken byte for byte, even where Windows-1250 puts
    // another letter at that code (229 å comes back as 229 ĺ); 128 and 129
    // are left out.
    for (int p = 32; p <= 127; ++p)
        setPlace(t.FromUniCodeTable, p, p);
    for (int p = 130; p <= 255; ++p)
        setPlace(t.FromUniCodeTable, p, p);
    // Code points above 255 that Windows-1250 has. 711 (caron) is not among
    // them although the code page holds it at 161.
    static constexpr std::pair<int, int> kAbove255[] = {
        {258, 195}, {259, 227}, {260, 165}, {261, 185}, {262, 198}, {263, 230}, {268, 200},
        {269, 232}, {270, 207}, {271, 239}, {272, 208}, {273, 240}, {280, 202}, {281, 234},
        {282, 204}, {283, 236}, {313, 197}, {314, 229}, {317, 188}, {318, 190}, {321, 163},
        {322, 179}, {323, 209}, {324, 241}, {327, 210}, {328, 242}, {336, 213}, {337, 245},
        {340, 192}, {341, 224}, {344, 216}, {345, 248}, {346, 140}, {347, 156}, {350, 170},
        {351, 186}, {352, 138}, {353, 154}, {354, 222}, {355, 254}, {356, 141}, {357, 157},
        {366, 217}, {367, 249}, {368, 219}, {369, 251}, {377, 143}, {378, 159}, {379, 175},
        {380, 191}, {381, 142}, {382, 158}, {728, 162}, {729, 255}, {731, 178}, {733, 189},
    };
    for (auto [codePoint, code] : kAbove255)
        setPlace(t.FromUniCodeTable, codePoint, code);
}

void loadExtraUniCodes(CharTables &t) {
    // Punctuation above 733, looked up in this order. The last row reads the
    // replacement character as s-acute; the euro sign is deliberately absent.
    static constexpr std::pair<int32_t, int> kRows[17] = {
        {8211, 150}, {8212, 151}, {8216, 145}, {8217, 146}, {8218, 130},  {8220, 147},
        {8221, 148}, {8222, 132}, {8224, 134}, {8225, 135}, {8226, 149},  {8230, 133},
        {8240, 137}, {8249, 139}, {8250, 155}, {8482, 153}, {65533, 156},
    };
    t.ExtraUniChars.assign(17, '?');
    for (size_t i = 0; i < 17; ++i) {
        t.ExtraUniCodes[i] = kRows[i].first;
        setPlace(t.ExtraUniChars, static_cast<int>(i + 1), kRows[i].second);
    }
}

void loadUtf7Table(CharTables &t) {
    // A Base64 digit holds its value + 65, so every digit looks up above 64
    // and can be told apart from the markers 1 (end of line) and 2 ("-").
    static constexpr std::string_view kBase64 =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    t.Utf7Table.assign(255, ' ');
    for (size_t value = 0; value < kBase64.size(); ++value)
        setPlace(t.Utf7Table, static_cast<unsigned char>(kBase64[value]),
                 static_cast<int>(value) + 65);
    setPlace(t.Utf7Table, 10, 1);
    setPlace(t.Utf7Table, 13, 1);
    setPlace(t.Utf7Table, '-', 2);
}

void loadUtf8Table(CharTables &t) {
    // Place (lead - 197) * 64 + trail, i.e. code point - 192, of the two-byte
    // sequences of the Polish letters. (197, 157) and (197, 159) are not the
    // UTF-8 of Ż and ż but decode as them too.
    static constexpr std::pair<int, int> kEntries[] = {
        {19, 211},  {51, 243},  {68, 165},  {69, 185},  {70, 198},  {71, 230},  {88, 202},
        {89, 234},  {129, 163}, {130, 179}, {131, 209}, {132, 241}, {154, 140}, {155, 156},
        {157, 175}, {159, 191}, {185, 143}, {186, 159}, {187, 175}, {188, 191},
    };
    t.Utf8Table.assign(191, '?');
    for (auto [place, code] : kEntries)
        setPlace(t.Utf8Table, place, code);
}

void loadSortKeyTable(CharTables &t) {
    constexpr int kOther = 166;
    t.SortKeyTable.assign(255, static_cast<char>(kOther));
    setPlace(t.SortKeyTable, ' ', 1);
    for (int c = '0'; c <= '9'; ++c)
        setPlace(t.SortKeyTable, c, 2 + (c - '0'));

    // Letter groups in sort order; the group's weight is 12 + 2 * its
    // position. Each group holds a letter in both cases, and the ISO-8859-2
    // codes of Ą ą Ś ś Ź ź join the group of their letter. Unused slots are 0,
    // a code no group holds.
    static constexpr std::array<int, 4> kLetters[] = {
        {65, 97},             // A a
        {165, 185, 161, 177}, // Ą ą, ISO Ą ą
        {192, 224},           // Ŕ ŕ
        {193, 225},           // Á á
        {194, 226},           // Â â
        {195, 227},           // Ă ă
        {196, 228},           // Ä ä
        {197, 229},           // Ĺ ĺ
        {170, 186},           // Ş ş
        {66, 98},             // B b
        {67, 99},             // C c
        {198, 230},           // Ć ć
        {199, 231},           // Ç ç
        {68, 100},            // D d
        {69, 101},            // E e
        {136, 152},           // two undefined codes
        {200, 232},           // Č č
        {201, 233},           // É é
        {202, 234},           // Ę ę
        {203, 235},           // Ë ë
        {70, 102},            // F f
        {71, 103},            // G g
        {72, 104},            // H h
        {73, 105},            // I i
        {74, 106},            // J j
        {75, 107},            // K k
        {76, 108},            // L l
        {163, 179},           // Ł ł
        {77, 109},            // M m
        {78, 110},            // N n
        {209, 241},           // Ń ń
        {79, 111},            // O o
        {210, 242},           // Ň ň
        {211, 243},           // Ó ó
        {212, 244},           // Ô ô
        {213, 245},           // Ő ő
        {214, 246},           // Ö ö
        {216, 248},           // Ř ř
        {141, 157},           // Ť ť
        {80, 112},            // P p
        {81, 113},            // Q q
        {82, 114},            // R r
        {83, 115},            // S s
        {140, 156, 166, 182}, // Ś ś, ISO Ś ś
        {138, 154},           // Š š
        {84, 116},            // T t
        {85, 117},            // U u
        {217, 249},           // Ů ů
        {218, 250},           // Ú ú
        {219, 251},           // Ű ű
        {220, 252},           // Ü ü
        {86, 118},            // V v
        {87, 119},            // W w
        {88, 120},            // X x
        {89, 121},            // Y y
        {131, 255},           // an undefined code and the dot above
        {221, 253},           // Ý ý
        {90, 122},            // Z z
        {142, 158},           // Ž ž
        {143, 159, 172, 188}, // Ź ź, ISO Ź ź
        {175, 191},           // Ż ż
    };
    int weight = 12;
    for (const auto &group : kLetters) {
        for (int code : group) {
            if (code != 0)
                setPlace(t.SortKeyTable, code, weight);
        }
        weight += 2;
    }
    assert(weight == 134 && "letter weights must end at 132");

    // The ASCII punctuation after the letters, in code order.
    int punctuation = 134;
    for (auto [first, last] : {std::pair{33, 47}, {58, 64}, {91, 96}, {123, 126}}) {
        for (int c = first; c <= last; ++c)
            setPlace(t.SortKeyTable, c, punctuation++);
    }
    assert(punctuation == kOther && "punctuation weights must end at 165");
}

} // namespace

unsigned char CharTables::fromUniCode(int place) const {
    if (place < 1 || static_cast<size_t>(place) > FromUniCodeTable.size())
        return 1;
    return static_cast<unsigned char>(FromUniCodeTable[static_cast<size_t>(place - 1)]);
}

unsigned char CharTables::utf7(unsigned char code) const {
    if (code == 0)
        return ' ';
    return static_cast<unsigned char>(Utf7Table[code - 1u]);
}

unsigned char CharTables::utf8(int place) const {
    if (place < 1 || static_cast<size_t>(place) > Utf8Table.size())
        return '?';
    return static_cast<unsigned char>(Utf8Table[static_cast<size_t>(place - 1)]);
}

unsigned char CharTables::sortWeight(unsigned char code) const {
    if (code == 0)
        return 0;
    return static_cast<unsigned char>(SortKeyTable[code - 1u]);
}

CharTables LoadCodes() {
    CharTables t;
    t.WinLetters = fromCodes({165, 185, 140, 156, 143, 159});
    t.IsoLetters = fromCodes({161, 177, 166, 182, 172, 188});
    t.FixAaLetters = fromCodes({188, 154});
    loadUniCodeTable(t);
    loadFromUniCodeTable(t);
    loadExtraUniCodes(t);
    loadUtf7Table(t);
    loadUtf8Table(t);
    loadSortKeyTable(t);
    return t;
}

const CharTables &charTables() {
    static const CharTables tables = LoadCodes();
    return tables;
}

} // namespace velmora
