// The order of note titles: weights of the character tables, case ignored,
// each Polish letter right after its base letter, a prefix first.
#include "texttools/title_order.h"

#include "texttools/char_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// Windows-1250 bytes of the letters used below.
constexpr char kAOgonek = '\xB9';      // ą
constexpr char kAOgonekUpper = '\xA5'; // Ą
constexpr char kLStroke = '\xB3';      // ł
constexpr char kLStrokeUpper = '\xA3'; // Ł
constexpr char kSAcute = '\x9C';       // ś
constexpr char kZAcute = '\x9F';       // ź
constexpr char kZDot = '\xBF';         // ż
constexpr char kOAcute = '\xF3';       // ó

std::string s(std::initializer_list<char> chars) {
    return std::string(chars);
}

struct OrderRow {
    std::string a;
    std::string b;
    int expected; // sign of compareTitles(a, b)
};

TEST(TitleOrderTest, ComparesByWeightThenLength) {
    const std::vector<OrderRow> rows = {
        // Empty titles and prefixes.
        {"", "", 0},
        {"", "a", -1},
        {"a", "ab", -1},
        {"Note", "Note 2", -1},
        // Case does not count, at any position.
        {"abc", "ABC", 0},
        {"aBc", "AbC", 0},
        {"a", "B", -1},
        {"B", "c", -1},
        // The first differing weight decides, not the length.
        {"ab", "B", -1},
        {"zz", "zzz", -1},
        {"b", "aaaa", 1},
        // Polish letters right after their base letter.
        {"a", s({kAOgonek}), -1},
        {s({kAOgonek}), "b", -1},
        {s({kAOgonek, 'a'}), "az", 1},
        {"l", s({kLStrokeUpper}), -1},
        {s({kLStrokeUpper}), "m", -1},
        {s({kLStroke}), s({kLStrokeUpper}), 0},
        {s({kAOgonek}), s({kAOgonekUpper}), 0},
        {"s", s({kSAcute}), -1},
        {s({kSAcute}), "t", -1},
        {"z", s({kZAcute}), -1},
        {s({kZAcute}), s({kZDot}), -1},
        {"o", s({kOAcute}), -1},
        {s({kOAcute}), "p", -1},
        {s({'z', kOAcute, kLStroke, 'w'}), "zolw", 1},
        // ISO-8859-2 codes of Ą ą Ś ś Ź ź weigh like the Windows-1250 ones.
        {"\xA1", "\xA5", 0}, // Ą
        {"\xB1", "\xB9", 0}, // ą
        {"\xA6", "\x8C", 0}, // Ś
        {"\xB6", "\x9C", 0}, // ś
        {"\xAC", "\x8F", 0}, // Ź
        {"\xBC", "\x9F", 0}, // ź
        // Space, then digits, then letters, then punctuation, then the rest.
        {" ", "0", -1},
        {"9", "a", -1},
        {"z", "!", -1},
        {"~", "\x80", -1},
        {"a b", "ab", -1},
        {"10", "9", -1},
        // Code 0 weighs nothing and sorts before a space.
        {std::string(1, '\0'), " ", -1},
        // Different bytes of equal weight make equal titles.
        {"\x81\x82", "\x90\x91", 0},
    };
    for (const OrderRow &row : rows) {
        SCOPED_TRACE(testing::Message() << "\"" << row.a << "\" vs \"" << row.b << "\"");
        EXPECT_EQ(sign(compareTitles(row.a, row.b)), row.expected);
        EXPECT_EQ(sign(compareTitles(row.b, row.a)), -row.expected);
        EXPECT_EQ(titleLess(row.a, row.b), row.expected < 0);
    }
}

TEST(TitleOrderTest, EverySingleCharacterComparesByItsSortWeight) {
    const CharTables &t = charTables();
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const int expected = sign(t.sortWeight(static_cast<unsigned char>(a)) -
                                      t.sortWeight(static_cast<unsigned char>(b)));
            const std::string ta(1, static_cast<char>(a));
            const std::string tb(1, static_cast<char>(b));
            ASSERT_EQ(sign(compareTitles(ta, tb)), expected) << a << " vs " << b;
            // The weight at a later position decides just the same.
            ASSERT_EQ(sign(compareTitles("x" + ta, "X" + tb)), expected) << a << " vs " << b;
        }
    }
}

TEST(TitleOrderTest, SortsAListOfPolishTitles) {
    std::vector<std::string> titles = {
        s({kZDot, 'a', 'b', 'a'}), // żaba
        "Zebra",
        s({kZAcute, 'r', kOAcute, 'd', kLStroke, 'o'}), // źródło
        s({kAOgonek, 'b'}),                             // ąb
        "ab",
        s({kLStrokeUpper, kOAcute, 'd', kZAcute}), // Łódź
        "lody",
        "mama",
        "12",
        "Ala",
        "",
        "!",
    };
    std::sort(titles.begin(), titles.end(), titleLess);
    const std::vector<std::string> expected = {
        "",
        "12",
        "ab",
        "Ala",
        s({kAOgonek, 'b'}),
        "lody",
        s({kLStrokeUpper, kOAcute, 'd', kZAcute}),
        "mama",
        "Zebra",
        s({kZAcute, 'r', kOAcute, 'd', kLStroke, 'o'}),
        s({kZDot, 'a', 'b', 'a'}),
        "!",
    };
    EXPECT_EQ(titles, expected);
}

TEST(TitleOrderTest, TitlesOfEqualWeightKeepTheirOrderInAStableSort) {
    std::vector<std::string> titles = {"beta", "ALFA", "Beta", "alfa", "BETA", "Alfa"};
    std::stable_sort(titles.begin(), titles.end(), titleLess);
    const std::vector<std::string> expected = {"ALFA", "alfa", "Alfa", "beta", "Beta", "BETA"};
    EXPECT_EQ(titles, expected);
}

} // namespace
} // namespace velmora
