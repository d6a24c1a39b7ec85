#include "base/read_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velmora {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

double readNumber(std::string_view s) {
    // Collect the characters that form the number into a compact string
    // (blanks dropped wherever they stand), then convert it in one go so that
    // the decimal conversion is exact to the last bit.
    std::string number;
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && isSkipped(s[i]))
            ++i;
    };
    skip();
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    bool haveDigits = false;
    for (skip(); i < s.size() && isDigit(s[i]); skip()) {
        number += s[i++];
        haveDigits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        for (skip(); i < s.size() && isDigit(s[i]); skip()) {
            number += s[i++];
            haveDigits = true;
        }
    }
    if (!haveDigits)
        return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only when digits follow it.
        std::string exponent = "e";
        size_t j = i + 1;
        while (j < s.size() && isSkipped(s[j]))
            ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        bool expDigits = false;
        for (; j < s.size(); ++j) {
            if (isDigit(s[j])) {
                exponent += s[j];
                expDigits = true;
            } else if (!isSkipped(s[j])) {
                break;
            }
        }
        if (expDigits)
            number += exponent;
    }
    // from_chars is locale-independent (the windows' locale may use a decimal
    // comma) and takes no leading "+".
    bool negative = number[0] == '-';
    size_t from = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    double value = 0.0;
    auto result = std::from_chars(number.data() + from, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        bool tiny = number.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

int64_t roundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    double rounded = std::nearbyint(value); // default rounding mode: half to even
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

int32_t readInt32(std::string_view s) {
    int64_t v = roundHalfEven(readNumber(s));
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int64_t readInt64(std::string_view s) { return roundHalfEven(readNumber(s)); }

} // namespace velmora
