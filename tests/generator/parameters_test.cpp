// Template pieces and parameter values with their operations.
#include "generator/parameters.h"

#include "base/failure.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

std::vector<TemplatePiece> pieces(std::string_view text) {
    std::vector<TemplatePiece> parts;
    StoreParameters(parts, text);
    return parts;
}

TemplatePiece lit(const char *text) {
    return {false, text};
}
TemplatePiece ref(const char *text) {
    return {true, text};
}

TEST(StoreParameters, CutsLiteralsAndReferences) {
    EXPECT_EQ(pieces("plain"), (std::vector<TemplatePiece>{lit("plain")}));
    EXPECT_EQ(pieces(""), (std::vector<TemplatePiece>{lit("")}));
    EXPECT_EQ(pieces("Topic: ??%2, led by ??%1 (??%0)."),
              (std::vector<TemplatePiece>{lit("Topic: "), ref("2"), lit(", led by "), ref("1"),
                                          lit(" ("), ref("0"), lit(").")}));
    // Operations in parentheses, trimmed of blanks; digits read as characters.
    EXPECT_EQ(pieces("??%1( -1F3 )x??%012"),
              (std::vector<TemplatePiece>{lit(""), ref("1 -1F3"), lit("x"), ref("12"), lit("")}));
    // A letter after "??%" means parameter 0; a "(" without ")" is literal.
    EXPECT_EQ(pieces("??%x ??%3(open"),
              (std::vector<TemplatePiece>{lit(""), ref("0"), lit("x "), ref("3"), lit("(open")}));
    // Parentheses do not nest.
    EXPECT_EQ(pieces("??%1(A(b))"), (std::vector<TemplatePiece>{lit(""), ref("1 A(b"), lit(")")}));
}

TEST(StoreParameters, AppendsToWhatIsThere) {
    std::vector<TemplatePiece> parts;
    StoreParameters(parts, "a??%1");
    StoreParameters(parts, "b");
    EXPECT_EQ(parts, (std::vector<TemplatePiece>{lit("a"), ref("1"), lit(""), lit("b")}));
}

TEST(GetThisParameter, ValuesAndOperations) {
    const struct {
        const char *value;
        const char *reference;
        const char *expected;
    } rows[] = {
        {"5", "1 F3", "005"},     {"5", "1 -1F3", "004"}, {"41", "1 F3", "041"},
        {"1234", "1 F3", "1234"}, {"5", "1 +1", "6"},     {"5", "1 -2", "3"},
        {"7", "1 M2", "1"},       {"7", "1 1M2", "0"},    {"-7", "1 M2", "-1"},
        {"-5", "1 F4", "00-5"},   {"2.5", "1 +0", "2"},   {"3.5", "1 +0", "4"},
        {"abc", "1 +1", "1"},     {"x", "1", "x"},        {"5", "1 F3M4", "001"},
    };
    for (const auto &row : rows) {
        const std::vector<Text> values = {"title", row.value};
        EXPECT_EQ(GetThisParameter(row.reference, 0, 0, values), row.expected)
            << row.value << " " << row.reference;
    }
}

TEST(GetThisParameter, SuffixGoesOnEveryLineButTheLast) {
    const std::vector<Text> values = {"", "", "", "", "", "one\r\ntwo\r\nthree"};
    EXPECT_EQ(GetThisParameter("5 A<br>", 0, 0, values), "one<br>\r\ntwo<br>\r\nthree");
    // Any "A" makes a suffix operation, whatever else the text holds.
    EXPECT_EQ(GetThisParameter("5 1M2A!", 0, 0, values), "one!\r\ntwo!\r\nthree");
}

TEST(GetThisParameter, NumbersBeyondTheValuesAndShifting) {
    const std::vector<Text> values = {"t", "p1", "p2", "p3", "p4"};
    EXPECT_EQ(GetThisParameter("0", 0, 0, values), "t");
    EXPECT_EQ(GetThisParameter("5", 0, 0, values), "");
    EXPECT_EQ(GetThisParameter("12", 0, 0, values), "");
    // Numbers above the insert offset move by the modification.
    EXPECT_EQ(GetThisParameter("2", 2, 1, values), "p4");
    EXPECT_EQ(GetThisParameter("1", 2, 1, values), "p1");
    EXPECT_EQ(GetThisParameter("3", 2, 1, values), "");
}

TEST(GetThisParameter, AShiftOutOfTheRangeOfNumbersGivesNoValue) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // 1025 values, so that a sum wrapped around from below the range would
    // land on the last one (-2^63 + 1024 - 2^63 wraps to 1024).
    std::vector<Text> values(1025, "v");
    values.back() = "wrapped";
    struct Row {
        const char *reference;
        int64_t modify;
        int64_t insertOffset;
    };
    const Row rows[] = {
        {"9223372036854775807", 1, 0},         // just past the top
        {"9223372036854775807", kMax, 0},      // far past the top
        {"-9223372036854774784", kMin, kMin},  // past the bottom, onto 1024
        {"-9223372036854774784", -1025, kMin}, // just past the bottom
    };
    for (const Row &row : rows)
        EXPECT_EQ(GetThisParameter(row.reference, row.modify, row.insertOffset, values), "")
            << row.reference << " + " << row.modify;
    // A shift that stays in the range reaches the values as usual.
    EXPECT_EQ(GetThisParameter("1", 1023, 0, values), "wrapped");
}

TEST(GetThisParameter, ModuloByZeroAndOverflowStopTheCommand) {
    const std::vector<Text> values = {"", "7", "99999999999"};
    try {
        GetThisParameter("1 M0", 0, 0, values);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, 11);
        EXPECT_EQ(f.description, "Division by zero");
    }
    try {
        GetThisParameter("2 +1", 0, 0, values);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, 6);
        EXPECT_EQ(f.description, "Overflow");
    }
    // Without an operation the value is only copied, so no number is needed.
    EXPECT_EQ(GetThisParameter("2", 0, 0, values), "99999999999");
}

} // namespace
} // namespace velmora
