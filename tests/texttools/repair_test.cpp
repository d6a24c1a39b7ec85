// Repair of garbled text: code points to Windows-1250, numeric entities,
// UTF-7 runs and UTF-8 byte pairs, each as a table of exact bytes and counts.
#include "texttools/repair.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

Text bytes(std::initializer_list<int> codes) {
    Text out;
    for (int c : codes)
        out += static_cast<char>(c);
    return out;
}

Text ch(int code) {
    return Text(1, static_cast<char>(code));
}

struct Row {
    const char *what;
    Text input;
    Text expected;
    int64_t count;
};

void expectRows(TextResult (*repair)(std::string_view), const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const TextResult result = repair(row.input);
        EXPECT_EQ(result.text, row.expected);
        EXPECT_EQ(result.count, row.count);
    }
}

// --- ConvertFromUniCode ------------------------------------------------------

TEST(RepairTest, ConvertFromUniCode) {
    const std::vector<std::pair<int32_t, Text>> rows = {
        // The Latin-1 range is taken as the byte of the same number.
        {32, " "},
        {65, "A"},
        {127, ch(127)},
        {130, ch(130)},
        {229, ch(229)},
        {255, ch(255)},
        // Letters and diacritics above 255.
        {261, ch(185)},
        {347, ch(156)},
        {380, ch(191)},
        {733, ch(189)},
        // Punctuation above 733, and the replacement character as ś.
        {8211, ch(150)},
        {8482, ch(153)},
        {65533, ch(156)},
        // No character: control codes, 128 and 129, the caron, the euro sign,
        // gaps, zero, negatives and values past the tables.
        {9, "&#9;"},
        {10, "&#10;"},
        {13, "&#13;"},
        {31, "&#31;"},
        {128, "&#128;"},
        {129, "&#129;"},
        {711, "&#711;"},
        {264, "&#264;"},
        {734, "&#734;"},
        {8364, "&#8364;"},
        {0, "&#0;"},
        {-261, "&#-261;"},
        {65536, "&#65536;"},
    };
    for (const auto &[codePoint, expected] : rows) {
        SCOPED_TRACE(codePoint);
        EXPECT_EQ(ConvertFromUniCode(codePoint), expected);
    }
}

// --- numeric entities ----------------------------------------------------------

TEST(RepairTest, Entities) {
    expectRows(
        repairEntities,
        {
            {"a-ogonek", "&#261;", ch(185), 1},
            {"two in a row", "&#65;&#66;", "AB", 2},
            {"inside text", "za&#380;&#243;&#322;w", bytes({'z', 'a', 191, 243, 179, 'w'}), 3},
            {"replacement character", "&#65533;", ch(156), 1},
            // No Windows-1250 character: the entity stays.
            {"euro sign", "&#8364;", "&#8364;", 0},
            {"line feed", "&#10;", "&#10;", 0},
            {"negative", "&#-261;", "&#-261;", 0},
            // Length of the text between "&#" and ";": six characters are read,
            // seven are not.
            {"six characters", "&#000261;", ch(185), 1},
            {"seven digits", "&#0000261;", "&#0000261;", 0},
            {"nothing between", "&#;", "&#;", 0},
            // Only leading spaces, a minus and decimal digits are read.
            {"leading spaces", "&#  261;", ch(185), 1},
            {"hexadecimal", "&#x105;", "&#x105;", 0},
            {"reading stops at a letter", "&#65x;", "A", 1},
            // A rejected "&#" is kept and scanning goes on right after it.
            {"entity after a bare &#", "&#&#261;", "&#" + ch(185), 1},
            {"semicolon too far", "&#65 and &#66;", "&#65 and B", 1},
            {"no semicolon", "&#261", "&#261", 0},
            {"second without semicolon", "&#261;&#261", ch(185) + "&#261", 1},
            {"lone &# at the end", "ab&#", "ab&#", 0},
            {"ampersand before", "&&#65;;", "&A;", 1},
            {"line breaks kept", "a\r\n&#65;\r\n", "a\r\nA\r\n", 1},
            {"plain text", "no entities", "no entities", 0},
            {"empty", "", "", 0},
        });
}

// --- UTF-7 -------------------------------------------------------------------

TEST(RepairTest, Utf7) {
    expectRows(repairUtf7,
               {
                   // U+00E5 is taken as byte 229 (ĺ in Windows-1250).
                   {"menu example", "+AOU-", ch(229), 1},
                   {"o-acute", "+APM-", ch(243), 1},
                   {"two characters", "+APMBWw-", bytes({243, 156}), 1},
                   {"three characters", "+APMBWwEF-", bytes({243, 156, 185}), 1},
                   {"inside text", "x+AQU-y", "x" + ch(185) + "y", 1},
                   {"two runs", "+AQU- +AQU-", bytes({185, ' ', 185}), 2},
                   // A run may end at the end of the text or at a line break, which stays.
                   {"at the end", "+AQU", ch(185), 1},
                   {"CR LF after", "+AQU\r\nz", bytes({185, 13, 10, 'z'}), 1},
                   {"LF after", "+AQU\nz", bytes({185, 10, 'z'}), 1},
                   {"leftover bits dropped", "+AQUA", ch(185), 1},
                   // Not Base64 and not an ending: the run stays as it was.
                   {"full stop after", "+AQU.", "+AQU.", 0},
                   {"tab after", "+AQU\tx", "+AQU\tx", 0},
                   {"rescan after invalid run", "+AQU.+AQU-", "+AQU." + ch(185), 1},
                   {"a+b", "a+b", "a+b", 0},
                   {"1+1=2", "1+1=2", "1+1=2", 0},
                   {"plus minus", "+-", "+-", 0},
                   {"lone plus at the end", "x+", "x+", 0},
                   {"too few bits", "+AQ-", "+AQ-", 0},
                   {"break with nothing decoded", "+A\r\nx", "+A\r\nx", 0},
                   // A code point without a character comes out as its entity.
                   {"euro sign", "+IKw-", "&#8364;", 1},
                   {"plain text", "no runs", "no runs", 0},
                   {"empty", "", "", 0},
               });
}

// --- UTF-8 -------------------------------------------------------------------

TEST(RepairTest, Utf8) {
    expectRows(repairUtf8,
               {
                   {"a-ogonek", "\xC4\x85", ch(185), 1},
                   {"menu example", "\xC4\x87", ch(230), 1},
                   {"z-dot, standard", "\xC5\xBB", ch(175), 1},
                   {"z-dot, from s-circumflex", "\xC5\x9D", ch(175), 1},
                   {"word", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",
                    bytes({'z', 'a', 191, 243, 179, 230}), 4},
                   {"e-acute stays", "\xC3\xA9", "\xC3\xA9", 0},
                   {"lone lead at the end", "ab\xC4", "ab\xC4", 0},
                   {"lead before lead", "\xC4\xC4\x85", bytes({196, 185}), 1},
                   {"trail after a pair", "\xC4\x85\x85", bytes({185, 133}), 1},
                   {"trail below range", "\xC5\x80", "\xC5\x80", 0},
                   {"trail above range", "\xC5\xC0", "\xC5\xC0", 0},
                   {"three-byte sequence", "\xE2\x82\xAC", "\xE2\x82\xAC", 0},
                   {"line breaks kept", "\r\n\xC4\x85\r\n", bytes({13, 10, 185, 13, 10}), 1},
                   {"empty", "", "", 0},
               });
}

TEST(RepairTest, Utf8EveryPairOfTheLeadBytes) {
    // The only pairs that decode, with their Windows-1250 letters.
    const std::map<std::pair<int, int>, int> letters = {
        {{195, 147}, 211}, {{195, 179}, 243}, {{196, 132}, 165}, {{196, 133}, 185},
        {{196, 134}, 198}, {{196, 135}, 230}, {{196, 152}, 202}, {{196, 153}, 234},
        {{197, 129}, 163}, {{197, 130}, 179}, {{197, 131}, 209}, {{197, 132}, 241},
        {{197, 154}, 140}, {{197, 155}, 156}, {{197, 157}, 175}, {{197, 159}, 191},
        {{197, 185}, 143}, {{197, 186}, 159}, {{197, 187}, 175}, {{197, 188}, 191},
    };
    int decoded = 0;
    for (int lead = 192; lead <= 199; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            SCOPED_TRACE(std::to_string(lead) + " " + std::to_string(trail));
            const Text pair = bytes({lead, trail});
            const TextResult result = repairUtf8("<" + pair + ">");
            const auto it = letters.find({lead, trail});
            if (it == letters.end()) {
                EXPECT_EQ(result.text, "<" + pair + ">");
                EXPECT_EQ(result.count, 0);
            } else {
                EXPECT_EQ(result.text, "<" + ch(it->second) + ">");
                EXPECT_EQ(result.count, 1);
                ++decoded;
            }
        }
    }
    EXPECT_EQ(decoded, 20);
}

} // namespace
} // namespace velmora
