// Reading the leading number of a text, and rounding it half to even.
#include "base/read_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Numbers too large for a double read as infinity of their sign, so those rows expect this value.
constexpr double kInf = std::numeric_limits<double>::infinity();

// EXPECT_EQ compares the doubles exactly, so each row must give the very same double as the
// literal, with no tolerance.
struct NumberRow {
    std::string input;
    double expected;
};

TEST(ReadNumberTest, LeadingNumber) {
    const std::vector<NumberRow> rows = {
        // Plain numbers.
        {"12", 12},
        {"-3.5", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"007", 7},
        {"0.1", 0.1}, // exact to the last bit
        // Reading stops at the first other character.
        {"  12abc", 12},
        {"9,75", 9},
        {"3.14.15", 3.14},
        {"12-3", 12},
        {"1.5e", 1.5},
        // Blanks, tabs and line feeds are skipped wherever they stand.
        {"1 2", 12},
        {"\t\n4\n2", 42},
        {"- 3", -3},
        {"1 . 5", 1.5},
        {"1 e 3", 1000},
        {"1e - 2", 0.01},
        {"\t-\t0 .\n25", -0.25},
        // A carriage return is not skipped.
        {"\r5", 0},
        {"5\r5", 5},
        // Exponents count only with digits.
        {"1e3", 1000},
        {"1E+2", 100},
        {"2.5e-1", 0.25},
        {"1e", 1},
        {"1e+", 1},
        {"1ex", 1},
        {"1e-x5", 1},
        // No number at all.
        {"", 0},
        {"abc", 0},
        {"   ", 0},
        {"-", 0},
        {".", 0},
        {"+-5", 0},
        {"e5", 0},
        {"x12", 0},
    };
    // The input is printed in quotes so that blank or empty rows stay visible when they fail.
    for (const NumberRow &row : rows)
        EXPECT_EQ(readNumber(row.input), row.expected) << '"' << row.input << '"';
}

TEST(ReadNumberTest, NumbersOutsideTheRangeOfADouble) {
    // With 400 zeros, "1" and the zeros make 1e400, beyond any double; "0." and the zeros then "1"
    // make 1e-401, which becomes zero even with e50 (1e-351) but overflows with e800 (1e399). The
    // negative tiny row gives minus zero, which equals 0.
    const std::string manyZeros(400, '0');
    const std::vector<NumberRow> rows = {
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e99999999999999999999", kInf},
        {"1e-400", 0},
        {"1e-99999999999999999999", 0},
        // Long digit strings: the size of the number decides, not the sign of
        // the exponent.
        {"1" + manyZeros, kInf},
        {"1" + manyZeros + "e-1", kInf},
        {"0." + manyZeros + "1", 0},
        {"-0." + manyZeros + "1", 0},
        {"0." + manyZeros + "1e50", 0},
        {"0." + manyZeros + "1e800", kInf},
    };
    // Only the first 30 characters are printed, so a failing long row stays readable.
    for (const NumberRow &row : rows)
        EXPECT_EQ(readNumber(row.input), row.expected) << '"' << row.input.substr(0, 30) << '"';
}

TEST(ReadNumberTest, RoundHalfEven) {
    // Ties go to the even neighbour (2.5 to 2, 3.5 to 4). 0.49999999999999994 is just below one
    // half and goes down, and 2.5000000000000004 is just above the tie and goes up to 3. NaN gives
    // 0, and values at or past 2^63 give the int64 limits.
    const std::vector<std::pair<double, int64_t>> rows = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {3.7, 4},
        {-3.7, -4},
        {0, 0},
        {std::nan(""), 0},
        {kInf, std::numeric_limits<int64_t>::max()},
        {-kInf, std::numeric_limits<int64_t>::min()},
        {9223372036854775808.0, std::numeric_limits<int64_t>::max()}, // 2^63
        {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
        {1e19, std::numeric_limits<int64_t>::max()},
        {-1e19, std::numeric_limits<int64_t>::min()},
        {9007199254740993.0, 9007199254740992}, // 2^53 + 1 is not a double
    };
    for (auto [value, expected] : rows)
        EXPECT_EQ(roundHalfEven(value), expected) << value;
}

TEST(ReadNumberTest, ReadInt32RoundsAndClamps) {
    // Rounding comes before the limit: "2147483647.4" rounds to the maximum and "2147483648" is
    // held there. Text with no number gives 0, and the blank inside " 1 000" is skipped as in
    // readNumber.
    const std::vector<std::pair<std::string, int32_t>> rows = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {" 1 000", 1000},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"2147483647.4", std::numeric_limits<int32_t>::max()},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"1e10", std::numeric_limits<int32_t>::max()},
        {"1e400", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"-1e400", std::numeric_limits<int32_t>::min()},
        {"abc", 0},
    };
    for (const auto &[input, expected] : rows)
        EXPECT_EQ(readInt32(input), expected) << '"' << input << '"';
}

TEST(ReadNumberTest, ReadInt64RoundsAndClamps) {
    // The largest int64 has no exact double; its nearest double is 2^63, so that row expects the
    // clamped maximum. "-2147483649" lies past the int32 range but within int64, so it comes back
    // exactly.
    const std::vector<std::pair<std::string, int64_t>> rows = {
        {"4.5", 4},
        {"5.5", 6},
        {"1e15", 1000000000000000},
        {"-2147483649", -2147483649LL},
        {"1e30", std::numeric_limits<int64_t>::max()},
        {"-1e30", std::numeric_limits<int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"", 0},
    };
    for (const auto &[input, expected] : rows)
        EXPECT_EQ(readInt64(input), expected) << '"' << input << '"';
}

} // namespace
} // namespace velmora
