// Code-page and case conversion: the three code-page commands on exact byte
// fixtures, the Convert rules they rest on, and the case partners over all
// 256 codes.
#include "texttools/code_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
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

Text allCodes() {
    Text out;
    for (int c = 0; c < 256; ++c)
        out += static_cast<char>(c);
    return out;
}

using Command = std::function<TextResult(std::string_view)>;

struct CommandRow {
    const char *what;
    Command command;
    Text input;
    Text expected;
    int64_t count;
};

// --- the menu's code-page commands ---------------------------------------------

TEST(CodePagesTest, CommandsRewriteExactlyThePolishLetters) {
    // Ą ą Ś ś Ź ź in each code page.
    const Text win = bytes({165, 185, 32, 140, 156, 32, 143, 159});
    const Text iso = bytes({161, 177, 32, 166, 182, 32, 172, 188});
    // Ć ę Ł ń Ó ż share their codes between the two code pages.
    const Text shared = bytes({198, 234, 163, 241, 211, 191});
    const std::vector<CommandRow> rows = {
        {"win->iso", convertWinToIso, win, iso, 6},
        {"iso->win", convertIsoToWin, iso, win, 6},
        {"win->iso, shared letters", convertWinToIso, shared, shared, 0},
        {"iso->win, shared letters", convertIsoToWin, shared, shared, 0},
        // Text already in the target code page is left alone.
        {"win->iso on iso text", convertWinToIso, iso, iso, 0},
        {"iso->win on win text", convertIsoToWin, win, win, 0},
        {"win->iso, CR LF kept", convertWinToIso, bytes({'a', 13, 10, 185, 13, 10}),
         bytes({'a', 13, 10, 177, 13, 10}), 1},
        // š (154) and Ľ (188) become ą and Ą even where they were meant; Š
        // (138), ľ (190) and everything else stay.
        {"fix aa", fixAa, bytes({'z', 154, 'b', 188, 32, 138, 190, 185, 165}),
         bytes({'z', 185, 'b', 165, 32, 138, 190, 185, 165}), 2},
        {"fix aa, nothing to fix", fixAa, "plain text", "plain text", 0},
        // Empty text.
        {"win->iso, empty", convertWinToIso, "", "", 0},
        {"iso->win, empty", convertIsoToWin, "", "", 0},
        {"fix aa, empty", fixAa, "", "", 0},
    };
    for (const CommandRow &row : rows) {
        SCOPED_TRACE(row.what);
        const TextResult result = row.command(row.input);
        EXPECT_EQ(result.text, row.expected);
        EXPECT_EQ(result.count, row.count);
    }
}

TEST(CodePagesTest, CommandsOverAllCodesChangeOnlyTheirLetters) {
    const std::vector<std::pair<Command, std::vector<std::pair<int, int>>>> commands = {
        {convertWinToIso, {{165, 161}, {185, 177}, {140, 166}, {156, 182}, {143, 172}, {159, 188}}},
        {convertIsoToWin, {{161, 165}, {177, 185}, {166, 140}, {182, 156}, {172, 143}, {188, 159}}},
        {fixAa, {{188, 165}, {154, 185}}},
    };
    for (size_t k = 0; k < commands.size(); ++k) {
        SCOPED_TRACE("command " + std::to_string(k));
        const auto &[command, changes] = commands[k];
        Text expected = allCodes();
        for (auto [from, to] : changes)
            expected[static_cast<size_t>(from)] = static_cast<char>(to);
        const TextResult result = command(allCodes());
        EXPECT_EQ(result.text, expected);
        EXPECT_EQ(result.count, static_cast<int64_t>(changes.size()));
    }
}

TEST(CodePagesTest, RoundTripBetweenCodePages) {
    const Text win = bytes({'Z', 'a', 191, 243, 179, 230, 32,  'g', 234, 156, 'l', 185,
                            32,  'j', 'a', 159, 241, 32,  165, 140, 143, 13,  10});
    const TextResult iso = convertWinToIso(win);
    EXPECT_EQ(iso.count, 6);
    const TextResult back = convertIsoToWin(iso.text);
    EXPECT_EQ(back.text, win);
    EXPECT_EQ(back.count, 6);
}

// --- Convert itself ----------------------------------------------------------

TEST(CodePagesTest, ConvertRules) {
    struct Row {
        const char *what;
        Text input;
        int chMin;
        int nn;
        Text from;
        Text to;
        Text expected;
        int64_t count;
    };
    const std::vector<Row> rows = {
        // A character put in is not looked at again: no chain a->b->c, and
        // a swap really swaps.
        {"no chaining", "abab", 0, 2, "ab", "bc", "bcbc", 4},
        {"swap", "ab", 0, 2, "ab", "ba", "ba", 2},
        // Codes at or below the threshold are never replaced.
        {"at threshold", "a", 'a', 1, "a", "b", "a", 0},
        {"above threshold", "a", 'a' - 1, 1, "a", "b", "b", 1},
        // Only the first nn places of the table are looked at.
        {"nn limits places", "ab", 0, 1, "ab", "xy", "xb", 1},
        {"first match wins", "a", 0, 2, "aa", "xy", "x", 1},
        {"empty", "", 0, 2, "ab", "xy", "", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const TextResult result = Convert(row.input, row.chMin, row.nn, row.from, row.to);
        EXPECT_EQ(result.text, row.expected);
        EXPECT_EQ(result.count, row.count);
    }
}

// --- case partners -------------------------------------------------------------

// Upper/lower pairs of Windows-1250, written out on their own.
std::vector<std::pair<int, int>> casePairs() {
    std::vector<std::pair<int, int>> pairs = {
        {138, 154}, // Š š
        {140, 156}, // Ś ś
        {141, 157}, // Ť ť
        {142, 158}, // Ž ž
        {143, 159}, // Ź ź
        {163, 179}, // Ł ł
        {165, 185}, // Ą ą
        {170, 186}, // Ş ş
        {175, 191}, // Ż ż
        {188, 190}, // Ľ ľ
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pairs.emplace_back(c, c + 32);
    for (int c = 192; c <= 222; ++c)
        if (c != 215) // × is not a letter, nor is ÷ (247) above it
            pairs.emplace_back(c, c + 32);
    return pairs;
}

TEST(CodePagesTest, CasePartnersOverAllCodes) {
    std::vector<int> lower(256), upper(256);
    for (int c = 0; c < 256; ++c)
        lower[static_cast<size_t>(c)] = upper[static_cast<size_t>(c)] = c;
    for (auto [up, low] : casePairs()) {
        lower[static_cast<size_t>(up)] = low;
        upper[static_cast<size_t>(low)] = up;
    }
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const auto code = static_cast<unsigned char>(c);
        EXPECT_EQ(toLowerWin1250(code), lower[static_cast<size_t>(c)]);
        EXPECT_EQ(toUpperWin1250(code), upper[static_cast<size_t>(c)]);
    }
    ASSERT_EQ(casePairs().size(), 10u + 26u + 30u);
    for (auto [up, low] : casePairs()) {
        SCOPED_TRACE(up);
        EXPECT_EQ(toUpperWin1250(toLowerWin1250(static_cast<unsigned char>(up))), up);
        EXPECT_EQ(toLowerWin1250(toUpperWin1250(static_cast<unsigned char>(low))), low);
    }
}

TEST(CodePagesTest, CaseLeavesNonLettersAndUnpairedLettersAlone) {
    // × ÷, micro sign and sharp s, and the ISO codes of Ą ą Ś ś Ź (161 177
    // 166 182 172); 188 is Ľ here, so it does have a partner.
    for (int c : {215, 247, 181, 223, 161, 177, 166, 182, 172, 255, 128, 0, 48, 64, 91}) {
        SCOPED_TRACE(c);
        const auto code = static_cast<unsigned char>(c);
        EXPECT_EQ(toLowerWin1250(code), code);
        EXPECT_EQ(toUpperWin1250(code), code);
    }
    EXPECT_EQ(toLowerWin1250(188), 190);
    EXPECT_EQ(toUpperWin1250(190), 188);
}

// --- ConvertCase ------------------------------------------------------------

TEST(CodePagesTest, ConvertCaseTouchesOnlyTheRange) {
    // "zażółć gęślą jaźń" between "x" and "y", and in upper case.
    const Text lowerPhrase =
        bytes({'z', 'a', 191, 243, 179, 230, 32, 'g', 234, 156, 'l', 185, 32, 'j', 'a', 159, 241});
    const Text upperPhrase =
        bytes({'Z', 'A', 175, 211, 163, 198, 32, 'G', 202, 140, 'L', 165, 32, 'J', 'A', 143, 209});
    ASSERT_EQ(lowerPhrase.size(), 17u);
    struct Row {
        const char *what;
        Text input;
        int n;
        size_t start;
        size_t length;
        Text expected;
    };
    const std::vector<Row> rows = {
        {"ucase phrase", "x" + lowerPhrase + "y", 1, 1, 17, "x" + upperPhrase + "y"},
        {"lcase phrase", "X" + upperPhrase + "Y", 0, 1, 17, "X" + lowerPhrase + "Y"},
        {"lcase of 188", bytes({188, 188}), 0, 1, 1, bytes({188, 190})},
        {"ucase keeps micro and sharp s", bytes({181, 223, 'a'}), 1, 0, 3, bytes({181, 223, 'A'})},
        {"range cut at the end", "abc", 1, 1, 100, "aBC"},
        {"empty selection", "abc", 1, 1, 0, "abc"},
        {"start at the end", "abc", 1, 3, 2, "abc"},
        {"start past the end", "abc", 1, 7, 2, "abc"},
        {"empty text", "", 0, 0, 5, ""},
        {"line break inside", "a\r\nb", 1, 0, 4, "A\r\nB"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ConvertCase(row.input, row.n, row.start, row.length), row.expected);
    }
}

TEST(CodePagesTest, ConvertCaseOverAllCodesMatchesThePartners) {
    const Text all = allCodes();
    const Text upper = ConvertCase(all, 1, 0, all.size());
    const Text lower = ConvertCase(all, 0, 0, all.size());
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(lower.size(), 256u);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const auto code = static_cast<unsigned char>(c);
        EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<size_t>(c)]), toUpperWin1250(code));
        EXPECT_EQ(static_cast<unsigned char>(lower[static_cast<size_t>(c)]), toLowerWin1250(code));
    }
}

} // namespace
} // namespace velmora
