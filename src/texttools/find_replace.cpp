/*
 * Gives the text helpers of the find and replace commands. findIgnoringCase compares bytes through
 * toLowerWin1250, so the Polish letter pairs match one another, and it wraps around once to the
 * start. replaceAll is exact and scans with string_view::find. characterCodes and
 * readLeadingDigits read the selection and the typed number. LoadTT is a friend of AltKeyTable and
 * fills its private grid; every entry it does not set stays 0.
 */
#include "texttools/find_replace.h"

#include "texttools/code_pages.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora {
namespace {

constexpr size_t kMaxCodesShown = 100;

bool sameIgnoringCase(char a, char b) {
    return toLowerWin1250(static_cast<unsigned char>(a)) ==
           toLowerWin1250(static_cast<unsigned char>(b));
}

// The first occurrence at or after `from`, or npos.
size_t findFrom(std::string_view text, std::string_view what, size_t from) {
    // A `from` equal to the size is allowed: the range is then empty and std::search finds
    // nothing.
    if (from > text.size())
        return std::string_view::npos;
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(from);
    const auto hit = std::search(begin, text.end(), what.begin(), what.end(), sameIgnoringCase);
    if (hit == text.end())
        return std::string_view::npos;
    return static_cast<size_t>(hit - text.begin());
}

} // namespace

int64_t findIgnoringCase(std::string_view text, std::string_view what, int64_t from) {
    if (what.empty())
        return -1;
    // A negative start cannot come from a selection; read it as the start.
    const size_t start = from > 0 ? static_cast<size_t>(from) : 0;
    size_t hit = findFrom(text, what, start);
    // Wraps around: a miss from a later start searches the whole text again, so a match before
    // `from` is still found.
    if (hit == std::string_view::npos && start > 0)
        hit = findFrom(text, what, 0);
    return hit == std::string_view::npos ? -1 : static_cast<int64_t>(hit);
}

TextResult replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    TextResult result;
    if (what.empty()) {
        result.text = Text(text);
        return result;
    }
    result.text.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(what, start);
        if (hit == std::string_view::npos)
            break;
        result.text.append(text.substr(start, hit - start));
        result.text.append(with);
        ++result.count;
        // Scanning goes on after the occurrence, never inside the replacement.
        start = hit + what.size();
    }
    result.text.append(text.substr(start));
    return result;
}

Text characterCodes(std::string_view selected) {
    const std::string_view shown = selected.substr(0, kMaxCodesShown);
    Text out;
    // Each code takes at most three digits and a blank, plus three characters for "..."; for
    // example "Ab" gives "65 98 ".
    out.reserve(shown.size() * 4 + 3);
    for (char c : shown) {
        out += std::to_string(static_cast<unsigned char>(c));
        out += ' ';
    }
    if (selected.size() > kMaxCodesShown)
        out += "...";
    return out;
}

int64_t readLeadingDigits(std::string_view text) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        // Once saturated the value stays at the maximum, however many digits
        // follow.
        if (value > (kMax - digit) / 10)
            value = kMax;
        else
            value = value * 10 + digit;
    }
    return value;
}

int32_t AltKeyTable::at(int keyCode, int shift) const {
    // The second bound is the row width, 8 shift states.
    if (keyCode < 0 || keyCode >= static_cast<int>(entries_.size()) || shift < 0 ||
        shift >= static_cast<int>(entries_[0].size()))
        return 0;
    return entries_[static_cast<size_t>(keyCode)][static_cast<size_t>(shift)];
}

AltKeyTable LoadTT() {
    constexpr int kAlt = 4;
    constexpr int kAltShift = 5;
    struct Letter {
        char key;
        int32_t lower;
        int32_t upper;
    };
    // Windows-1250 codes of the lower and capital letter; ź is on Y, not X.
    constexpr Letter kLetters[] = {
        {'A', 185, 165}, {'C', 230, 198}, {'E', 234, 202}, {'L', 179, 163}, {'N', 241, 209},
        {'O', 243, 211}, {'S', 156, 140}, {'Y', 159, 143}, {'Z', 191, 175},
    };
    AltKeyTable table;
    for (const Letter &letter : kLetters) {
        // The letter's ASCII code is the key code: 'A' is row 65.
        auto &row = table.entries_[static_cast<unsigned char>(letter.key)];
        row[kAlt] = letter.lower;
        row[kAltShift] = letter.upper;
    }
    return table;
}

} // namespace velmora
