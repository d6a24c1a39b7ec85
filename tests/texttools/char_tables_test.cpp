// The character tables, entry by entry, against the values they are defined
// to hold. Each table is checked both at its listed entries and everywhere
// else, so a stray entry fails as surely as a missing one.
#include "texttools/char_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {
namespace {

const CharTables &tables() {
    return charTables();
}

unsigned char at(const Text &table, int place) {
    return static_cast<unsigned char>(table.at(static_cast<size_t>(place - 1)));
}

Text bytes(std::initializer_list<int> codes) {
    Text out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

TEST(CharTablesTest, SharedTablesAreTheOnesLoadCodesBuilds) {
    const CharTables fresh = LoadCodes();
    const CharTables &shared = charTables();
    EXPECT_EQ(fresh.WinLetters, shared.WinLetters);
    EXPECT_EQ(fresh.IsoLetters, shared.IsoLetters);
    EXPECT_EQ(fresh.FixAaLetters, shared.FixAaLetters);
    EXPECT_EQ(fresh.UniCodeTable, shared.UniCodeTable);
    EXPECT_EQ(fresh.FromUniCodeTable, shared.FromUniCodeTable);
    EXPECT_EQ(fresh.ExtraUniCodes, shared.ExtraUniCodes);
    EXPECT_EQ(fresh.ExtraUniChars, shared.ExtraUniChars);
    EXPECT_EQ(fresh.Utf7Table, shared.Utf7Table);
    EXPECT_EQ(fresh.Utf8Table, shared.Utf8Table);
    EXPECT_EQ(fresh.SortKeyTable, shared.SortKeyTable);
}

// --- WinLetters, IsoLetters, FixAaLetters ---------------------------------

TEST(CharTablesTest, LetterStringsPairTheTwoCodePages) {
    // Ą ą Ś ś Ź ź in Windows-1250 and ISO-8859-2, place by place.
    EXPECT_EQ(tables().WinLetters, bytes({165, 185, 140, 156, 143, 159}));
    EXPECT_EQ(tables().IsoLetters, bytes({161, 177, 166, 182, 172, 188}));
    // Ľ (188) and š (154), the garbled forms of Ą and ą: they pair with the
    // first two places of WinLetters.
    EXPECT_EQ(tables().FixAaLetters, bytes({188, 154}));
}

// --- UniCodeTable ------------------------------------------------------------

const std::vector<std::pair<int, int>> kUniCodeRows = {
    {140, 346}, // Ś
    {143, 377}, // Ź
    {154, 261}, // š read as ą
    {156, 347}, // ś
    {159, 378}, // ź
    {161, 260}, // Ą (ISO)
    {163, 321}, // Ł
    {165, 260}, // Ą
    {166, 346}, // Ś (ISO)
    {172, 377}, // Ź (ISO)
    {175, 379}, // Ż
    {177, 261}, // ą (ISO)
    {179, 322}, // ł
    {182, 347}, // ś (ISO)
    {185, 261}, // ą
    {188, 378}, // ź (ISO), not Ľ
    {191, 380}, // ż
    {198, 262}, // Ć
    {202, 280}, // Ę
    {209, 323}, // Ń
    {211, 211}, // Ó
    {230, 263}, // ć
    {234, 281}, // ę
    {241, 324}, // ń
    {243, 243}, // ó
};

TEST(CharTablesTest, UniCodeTableHoldsTheTwentyFivePolishLetters) {
    ASSERT_EQ(kUniCodeRows.size(), 25u);
    for (auto [code, codePoint] : kUniCodeRows)
        EXPECT_EQ(tables().UniCodeTable[static_cast<size_t>(code)], codePoint) << "code " << code;
}

TEST(CharTablesTest, UniCodeTableIsZeroEverywhereElse) {
    std::set<int> listed;
    for (auto [code, codePoint] : kUniCodeRows)
        listed.insert(code);
    int nonZero = 0;
    for (int code = 0; code < 256; ++code) {
        int16_t entry = tables().UniCodeTable[static_cast<size_t>(code)];
        nonZero += entry != 0;
        if (!listed.count(code)) {
            EXPECT_EQ(entry, 0) << "code " << code;
        }
    }
    EXPECT_EQ(nonZero, 25);
}

// --- FromUniCodeTable --------------------------------------------------------

// Code points above 255 that have a character, with that character's code.
const std::vector<std::pair<int, int>> kFromUniCodeRows = {
    {258, 195}, {259, 227}, {260, 165}, {261, 185}, {262, 198}, {263, 230}, {268, 200}, {269, 232},
    {270, 207}, {271, 239}, {272, 208}, {273, 240}, {280, 202}, {281, 234}, {282, 204}, {283, 236},
    {313, 197}, {314, 229}, {317, 188}, {318, 190}, {321, 163}, {322, 179}, {323, 209}, {324, 241},
    {327, 210}, {328, 242}, {336, 213}, {337, 245}, {340, 192}, {341, 224}, {344, 216}, {345, 248},
    {346, 140}, {347, 156}, {350, 170}, {351, 186}, {352, 138}, {353, 154}, {354, 222}, {355, 254},
    {356, 141}, {357, 157}, {366, 217}, {367, 249}, {368, 219}, {369, 251}, {377, 143}, {378, 159},
    {379, 175}, {380, 191}, {381, 142}, {382, 158}, {728, 162}, {729, 255}, {731, 178}, {733, 189},
};

TEST(CharTablesTest, FromUniCodeTableHoldsTheListedPlacesAbove255) {
    ASSERT_EQ(tables().FromUniCodeTable.size(), 733u);
    ASSERT_EQ(kFromUniCodeRows.size(), 56u);
    for (auto [place, code] : kFromUniCodeRows) {
        EXPECT_EQ(at(tables().FromUniCodeTable, place), code) << "place " << place;
        EXPECT_EQ(tables().fromUniCode(place), code) << "place " << place;
    }
}

TEST(CharTablesTest, FromUniCodeTableTakesTheLatin1RangeByteForByte) {
    for (int place = 32; place <= 255; ++place) {
        if (place == 128 || place == 129)
            continue;
        EXPECT_EQ(tables().fromUniCode(place), place) << "place " << place;
    }
    // å (229) comes back as code 229, which is ĺ in Windows-1250.
    EXPECT_EQ(tables().fromUniCode(229), 229);
}

TEST(CharTablesTest, FromUniCodeTableHoldsCode1ForEveryOtherPlace) {
    // Control characters, tab, line feed and carriage return included.
    for (int place = 1; place <= 31; ++place)
        EXPECT_EQ(tables().fromUniCode(place), 1) << "place " << place;
    EXPECT_EQ(tables().fromUniCode(128), 1);
    EXPECT_EQ(tables().fromUniCode(129), 1);
    // The caron has a code in Windows-1250 (161) but none in this table.
    EXPECT_EQ(tables().fromUniCode(711), 1);

    std::set<int> listed;
    for (auto [place, code] : kFromUniCodeRows)
        listed.insert(place);
    for (int place = 256; place <= 733; ++place) {
        if (!listed.count(place)) {
            EXPECT_EQ(at(tables().FromUniCodeTable, place), 1) << "place " << place;
        }
    }
}

TEST(CharTablesTest, FromUniCodeGivesCode1OutsideTheTable) {
    for (int place : {-1, 0, 734, 8211, 65533})
        EXPECT_EQ(tables().fromUniCode(place), 1) << "place " << place;
}

// --- ExtraUniCodes / ExtraUniChars ---------------------------------------------

TEST(CharTablesTest, ExtraUniCodesPairInLookUpOrder) {
    const std::pair<int32_t, int> rows[17] = {
        {8211, 150}, // en dash
        {8212, 151}, // em dash
        {8216, 145},  {8217, 146}, {8218, 130}, {8220, 147}, {8221, 148},
        {8222, 132},  {8224, 134}, {8225, 135}, {8226, 149}, {8230, 133},
        {8240, 137},  {8249, 139}, {8250, 155}, {8482, 153}, // trade mark
        {65533, 156},                                        // replacement character read as ś
    };
    ASSERT_EQ(tables().ExtraUniChars.size(), 17u);
    for (int place = 1; place <= 17; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(tables().ExtraUniCodes[static_cast<size_t>(place - 1)], rows[place - 1].first);
        EXPECT_EQ(at(tables().ExtraUniChars, place), rows[place - 1].second);
    }
    for (int32_t codePoint : tables().ExtraUniCodes)
        EXPECT_NE(codePoint, 8364) << "the euro sign is in no table";
}

// --- Utf7Table ----------------------------------------------------------------

TEST(CharTablesTest, Utf7TableGivesBase64DigitsTheirValuePlus65) {
    ASSERT_EQ(tables().Utf7Table.size(), 255u);
    const std::pair<char, int> rows[] = {
        {'A', 65},  {'Z', 90},  {'a', 91},  {'z', 116}, {'0', 117},
        {'9', 126}, {'+', 127}, {'/', 128}, {'M', 77},  {'q', 107},
    };
    for (auto [c, expected] : rows)
        EXPECT_EQ(tables().utf7(static_cast<unsigned char>(c)), expected) << c;

    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t value = 0; value < kAlphabet.size(); ++value)
        EXPECT_EQ(tables().utf7(static_cast<unsigned char>(kAlphabet[value])), value + 65)
            << kAlphabet[value];
}

TEST(CharTablesTest, Utf7TableMarksLineEndsAndMinusAndNothingElse) {
    int digits = 0;
    for (int code = 1; code <= 255; ++code) {
        unsigned char entry = at(tables().Utf7Table, code);
        EXPECT_EQ(tables().utf7(static_cast<unsigned char>(code)), entry);
        if (code == 10 || code == 13) {
            EXPECT_EQ(entry, 1) << "code " << code;
        } else if (code == '-') {
            EXPECT_EQ(entry, 2);
        } else if (entry > 64) {
            ++digits; // checked digit by digit above; here only their number
        } else {
            EXPECT_EQ(entry, ' ') << "code " << code;
        }
    }
    EXPECT_EQ(digits, 64);
    EXPECT_EQ(tables().utf7(0), ' ');
}

// --- Utf8Table ------------------------------------------------------------------

struct Utf8Row {
    int lead, trail, place, code;
};

const std::vector<Utf8Row> kUtf8Rows = {
    {195, 147, 19, 211},  // Ó
    {195, 179, 51, 243},  // ó
    {196, 132, 68, 165},  // Ą
    {196, 133, 69, 185},  // ą
    {196, 134, 70, 198},  // Ć
    {196, 135, 71, 230},  // ć
    {196, 152, 88, 202},  // Ę
    {196, 153, 89, 234},  // ę
    {197, 129, 129, 163}, // Ł
    {197, 130, 130, 179}, // ł
    {197, 131, 131, 209}, // Ń
    {197, 132, 132, 241}, // ń
    {197, 154, 154, 140}, // Ś
    {197, 155, 155, 156}, // ś
    {197, 157, 157, 175}, // ŝ in UTF-8, decoded as Ż
    {197, 159, 159, 191}, // ş in UTF-8, decoded as ż
    {197, 185, 185, 143}, // Ź
    {197, 186, 186, 159}, // ź
    {197, 187, 187, 175}, // Ż
    {197, 188, 188, 191}, // ż
};

TEST(CharTablesTest, Utf8TableDecodesTheTwentyPolishSequences) {
    ASSERT_EQ(tables().Utf8Table.size(), 191u);
    ASSERT_EQ(kUtf8Rows.size(), 20u);
    for (const Utf8Row &row : kUtf8Rows) {
        SCOPED_TRACE(testing::Message() << row.lead << "," << row.trail);
        EXPECT_EQ((row.lead - 197) * 64 + row.trail, row.place);
        EXPECT_EQ(tables().utf8(row.place), row.code);
    }
    EXPECT_EQ(tables().utf8(157), tables().utf8(187)) << "(197,157) decodes like (197,187)";
}

TEST(CharTablesTest, Utf8TableHoldsQuestionMarksElsewhere) {
    std::set<int> listed;
    for (const Utf8Row &row : kUtf8Rows)
        listed.insert(row.place);
    for (int place = 1; place <= 191; ++place) {
        if (!listed.count(place)) {
            EXPECT_EQ(at(tables().Utf8Table, place), '?') << "place " << place;
        }
    }
    for (int place : {-64, 0, 192, 255})
        EXPECT_EQ(tables().utf8(place), '?') << "place " << place;
}

// --- SortKeyTable ---------------------------------------------------------------

// The letter weights with the codes that get them: each letter in both cases,
// each accented letter right after its base letter.
const std::vector<std::pair<int, std::vector<int>>> kLetterWeights = {
    {12, {65, 97}},             // A a
    {14, {165, 185, 161, 177}}, // Ą ą, and their ISO codes
    {16, {192, 224}},
    {18, {193, 225}},
    {20, {194, 226}},
    {22, {195, 227}},
    {24, {196, 228}},
    {26, {197, 229}},
    {28, {170, 186}}, // Ş ş among the A letters
    {30, {66, 98}},   // B b
    {32, {67, 99}},
    {34, {198, 230}}, // Ć ć
    {36, {199, 231}},
    {38, {68, 100}},
    {40, {69, 101}},
    {42, {136, 152}}, // two undefined codes
    {44, {200, 232}},
    {46, {201, 233}},
    {48, {202, 234}}, // Ę ę
    {50, {203, 235}},
    {52, {70, 102}},
    {54, {71, 103}},
    {56, {72, 104}},
    {58, {73, 105}},
    {60, {74, 106}},
    {62, {75, 107}},
    {64, {76, 108}},  // L l
    {66, {163, 179}}, // Ł ł
    {68, {77, 109}},  // M m
    {70, {78, 110}},
    {72, {209, 241}}, // Ń ń
    {74, {79, 111}},
    {76, {210, 242}},
    {78, {211, 243}}, // Ó ó
    {80, {212, 244}},
    {82, {213, 245}},
    {84, {214, 246}},
    {86, {216, 248}}, // Ř ř after the O letters
    {88, {141, 157}}, // Ť ť likewise
    {90, {80, 112}},  // P p
    {92, {81, 113}},
    {94, {82, 114}},
    {96, {83, 115}},
    {98, {140, 156, 166, 182}}, // Ś ś, and their ISO codes
    {100, {138, 154}},
    {102, {84, 116}},
    {104, {85, 117}},
    {106, {217, 249}},
    {108, {218, 250}},
    {110, {219, 251}},
    {112, {220, 252}},
    {114, {86, 118}},
    {116, {87, 119}},
    {118, {88, 120}},
    {120, {89, 121}},
    {122, {131, 255}}, // an undefined code and the dot above
    {124, {221, 253}},
    {126, {90, 122}},            // Z z
    {128, {142, 158}},           // Ž ž
    {130, {143, 159, 172, 188}}, // Ź ź, and their ISO codes (188 is Ľ in Windows-1250)
    {132, {175, 191}},           // Ż ż
};

// Every code with its expected weight, from the rows above and the runs of
// digits and punctuation; 166 for the rest.
std::vector<int> expectedWeights() {
    std::vector<int> weight(256, 0);
    auto set = [&](int code, int w) {
        EXPECT_EQ(weight[static_cast<size_t>(code)], 0) << "code " << code << " listed twice";
        weight[static_cast<size_t>(code)] = w;
    };
    set(' ', 1);
    for (int c = '0'; c <= '9'; ++c)
        set(c, 2 + c - '0'); // "0" is 2, "9" is 11
    for (const auto &[w, codes] : kLetterWeights)
        for (int code : codes)
            set(code, w);
    const int punctuation[][3] = {
        {33, 47, 134},  // "!" is 134, "/" is 148
        {58, 64, 149},  // ":" is 149, "@" is 155
        {91, 96, 156},  // "[" is 156, "`" is 161
        {123, 126, 162} // "{" is 162, "~" is 165
    };
    for (const auto &run : punctuation)
        for (int c = run[0]; c <= run[1]; ++c)
            set(c, run[2] + c - run[0]);
    for (int code = 1; code <= 255; ++code)
        if (weight[static_cast<size_t>(code)] == 0)
            weight[static_cast<size_t>(code)] = 166;
    return weight;
}

TEST(CharTablesTest, SortKeyTableGivesEveryCodeItsWeight) {
    ASSERT_EQ(tables().SortKeyTable.size(), 255u);
    const std::vector<int> expected = expectedWeights();
    for (int code = 1; code <= 255; ++code) {
        EXPECT_EQ(at(tables().SortKeyTable, code), expected[static_cast<size_t>(code)])
            << "code " << code;
        EXPECT_EQ(tables().sortWeight(static_cast<unsigned char>(code)),
                  expected[static_cast<size_t>(code)])
            << "code " << code;
    }
    EXPECT_EQ(tables().sortWeight(0), 0);
}

TEST(CharTablesTest, SortKeyTableSpotWeights) {
    const std::pair<int, int> rows[] = {
        {' ', 1},   {'0', 2},   {'9', 11},  {'A', 12},  {'a', 12},  {'!', 134},
        {'/', 148}, {':', 149}, {'@', 155}, {'[', 156}, {'`', 161}, {'{', 162},
        {'~', 165}, {1, 166},   {127, 166}, {128, 166}, {190, 166}, // ľ is not paired with 188
        {215, 166}, {223, 166}, {254, 166},
    };
    for (auto [code, weight] : rows)
        EXPECT_EQ(tables().sortWeight(static_cast<unsigned char>(code)), weight) << "code " << code;
}

} // namespace
} // namespace velmora
