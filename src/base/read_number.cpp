#include "base/read_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velmora {
namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the first significant digit of a compacted number
// (sign, digits, ".", digits, optional "e" exponent), with the exponent
// saturated. A number out of a double's range is too large when this is
// positive and too small when it is negative; neither the exponent's sign nor
// the digits alone tell that ("0.000...01" has no exponent at all).
long long decimalMagnitude(std::string_view number) {
    size_t e = number.find('e');
    std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        size_t k = e + 1;
        bool negative = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '-' || number[k] == '+'))
            ++k;
        for (; k < number.size(); ++k)
            exponent = std::min(exponent * 10 + (number[k] - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    size_t first = std::min(mantissa.find_first_of("123456789"), mantissa.size());
    long long position = first < point ? static_cast<long long>(point - first) - 1
                                       : -static_cast<long long>(first - point);
    return position + exponent;
}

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
    if (result.ec == std::errc::result_out_of_range)
        value = decimalMagnitude(number) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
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

int64_t readInt64(std::string_view s) {
    return roundHalfEven(readNumber(s));
}

} // namespace velmora
