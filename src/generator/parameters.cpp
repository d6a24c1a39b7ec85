#include "generator/parameters.h"

#include "base/errors.h"
#include "base/failure.h"
#include "base/read_number.h"

#include <cmath>
#include <limits>

namespace velmora {
namespace {

/// The number of `text` as a 32-bit integer; a number beyond it stops the
/// command.
int64_t readInteger32(std::string_view text) {
    const double value = readNumber(text);
    const int64_t rounded = roundHalfEven(value);
    // The value is rounded half to even before the 32-bit check, so 2147483647.4 passes and
    // 2147483647.6 stops the command.
    if (std::isnan(value) || rounded > std::numeric_limits<int32_t>::max() ||
        rounded < std::numeric_limits<int32_t>::min())
        throw Failure(kOverflowError);
    return rounded;
}

/// `value` with `suffix` appended to every line but the last.
Text suffixLines(std::string_view value, std::string_view suffix) {
    Text out;
    out.reserve(value.size());
    size_t start = 0;
    // Each CR LF gets the suffix put before it, and the text after the last one gets none. For
    // example, "a\r\nb" with ";" becomes "a;\r\nb".
    for (size_t end; (end = value.find(kCrLf, start)) != std::string_view::npos; start = end + 2) {
        out += value.substr(start, end - start);
        out += suffix;
        out += kCrLf;
    }
    out += value.substr(start);
    return out;
}

} // namespace

void StoreParameters(std::vector<TemplatePiece> &parts, std::string_view TG) {
    size_t scan = 0;
    for (size_t found; (found = TG.find("??%", scan)) != std::string_view::npos;) {
        size_t at = found + 3;
        // The digits, compared as characters; none means parameter 0.
        int64_t number = 0;
        while (at < TG.size() && TG[at] >= '0' && TG[at] <= '9') {
            // Once the number reaches the 32-bit maximum, further digits are skipped but still
            // consumed, which keeps the multiplication from overflowing.
            if (number < std::numeric_limits<int32_t>::max())
                number = number * 10 + (TG[at] - '0');
            ++at;
        }
        Text reference = std::to_string(number);
        size_t resume = at;
        // An opening parenthesis with no closing one is not taken as operations. Parsing resumes
        // after the digits, so the "(" stays in the next literal piece.
        if (at < TG.size() && TG[at] == '(') {
            const size_t close = TG.find(')', at + 1);
            if (close != std::string_view::npos) {
                reference += ' ';
                reference += trimBlanks(TG.substr(at + 1, close - at - 1));
                resume = close + 1;
            }
        }
        parts.push_back({false, Text(TG.substr(scan, found - scan))});
        parts.push_back({true, std::move(reference)});
        scan = resume;
    }
    parts.push_back({false, Text(TG.substr(scan))});
}

Text GetThisParameter(std::string_view XX, int64_t ModifyParameterNumber, int64_t InsertOffset,
                      const std::vector<Text> &paramValues) {
    const size_t blank = XX.find(' ');
    int64_t n = roundHalfEven(readNumber(XX.substr(0, blank)));
    const std::string_view ops =
        blank == std::string_view::npos ? std::string_view() : XX.substr(blank + 1);
    if (ModifyParameterNumber != 0 && InsertOffset < n) {
        // A shift out of the 64-bit range lands beyond every value (or below
        // the first), like any other number outside them.
        if (ModifyParameterNumber > 0
                ? n > std::numeric_limits<int64_t>::max() - ModifyParameterNumber
                : n < std::numeric_limits<int64_t>::min() - ModifyParameterNumber)
            return {};
        n += ModifyParameterNumber;
    }
    // Element 0 holds the rest of the title, so the count covers only the body pieces 1 and up.
    const int64_t paramCount = static_cast<int64_t>(paramValues.size()) - 1;
    if (n < 0 || n > paramCount)
        return {};
    const Text &value = paramValues[static_cast<size_t>(n)];
    if (ops.empty())
        return value;

    // An "A" anywhere wins over every other operation, and all text after it is the suffix.
    if (const size_t a = ops.find('A'); a != std::string_view::npos)
        return suffixLines(value, ops.substr(a + 1));

    const double sum = readNumber(value) + readNumber(ops);
    int64_t b = roundHalfEven(sum);
    if (std::isnan(sum) || b > std::numeric_limits<int32_t>::max() ||
        b < std::numeric_limits<int32_t>::min())
        throw Failure(kOverflowError);
    if (const size_t m = ops.find('M'); m != std::string_view::npos) {
        const int64_t divisor = readInteger32(ops.substr(m + 1));
        if (divisor == 0)
            throw Failure(kDivisionByZeroError);
        b %= divisor; // the remainder takes the sign of b
    }
    Text result = std::to_string(b);
    if (const size_t f = ops.find('F'); f != std::string_view::npos) {
        const int64_t width = readInteger32(ops.substr(f + 1));
        if (static_cast<int64_t>(result.size()) < width)
            result.insert(0, static_cast<size_t>(width) - result.size(), '0');
    }
    return result;
}

} // namespace velmora
