#include "texttools/code_pages.h"

#include "texttools/char_tables.h"

#include <algorithm>
#include <array>

namespace velmora {
namespace {

// One lookup table per direction, built once: the partner of each code, or
// the code itself when it has none.
struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
};

CaseTables buildCaseTables() {
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
        t.upper[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    }
    auto pair = [&t](int up, int low) {
        t.lower[static_cast<size_t>(up)] = static_cast<unsigned char>(low);
        t.upper[static_cast<size_t>(low)] = static_cast<unsigned char>(up);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 32);
    static constexpr std::pair<int, int> kPolishAndCentral[] = {
        {138, 154}, {140, 156}, {141, 157}, {142, 158}, {143, 159},
        {163, 179}, {165, 185}, {170, 186}, {175, 191}, {188, 190},
    };
    for (auto [up, low] : kPolishAndCentral)
        pair(up, low);
    // 215 is the multiplication sign and 247 the division sign, not letters.
    // 223 (sharp s) and 181 (micro sign) have no upper-case partner in the
    // code page, so they stay as they are.
    for (int c = 192; c <= 222; ++c)
        if (c != 215)
            pair(c, c + 32);
    return t;
}

const CaseTables &caseTables() {
    static const CaseTables tables = buildCaseTables();
    return tables;
}

} // namespace

TextResult Convert(std::string_view text, int ChMin, int nn, std::string_view StrFrom,
                   std::string_view StrTo) {
    const size_t places =
        std::min({static_cast<size_t>(std::max(nn, 0)), StrFrom.size(), StrTo.size()});
    TextResult result{Text(text), 0};
    for (char &ch : result.text) {
        const auto c = static_cast<unsigned char>(ch);
        // Every caller passes one less than the smallest code it converts,
        // so this only saves the search for the many plain characters.
        if (c <= ChMin)
            continue;
        for (size_t j = 0; j < places; ++j) {
            if (StrFrom[j] == ch) {
                ch = StrTo[j];
                ++result.count;
                break;
            }
        }
    }
    return result;
}

TextResult convertWinToIso(std::string_view text) {
    const CharTables &t = charTables();
    return Convert(text, 139, 6, t.WinLetters, t.IsoLetters);
}

TextResult convertIsoToWin(std::string_view text) {
    const CharTables &t = charTables();
    return Convert(text, 160, 6, t.IsoLetters, t.WinLetters);
}

TextResult fixAa(std::string_view text) {
    const CharTables &t = charTables();
    return Convert(text, 153, 2, t.FixAaLetters, t.WinLetters);
}

unsigned char toLowerWin1250(unsigned char c) {
    return caseTables().lower[c];
}

unsigned char toUpperWin1250(unsigned char c) {
    return caseTables().upper[c];
}

Text ConvertCase(std::string_view text, int N, size_t start, size_t length) {
    Text out(text);
    if (start >= out.size())
        return out;
    const size_t end = start + std::min(length, out.size() - start);
    const auto &table = N == 0 ? caseTables().lower : caseTables().upper;
    for (size_t i = start; i < end; ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(out[i])]);
    return out;
}

} // namespace velmora
