/*
 * Three byte-level helpers: trimming blanks, splitting at CR or CR LF, and ASCII lower-casing;
 * none of them reads a byte as anything but its value.
 */
#include "base/text.h"

namespace velmora {

std::string_view trimBlanks(std::string_view s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> splitLines(std::string_view s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < s.size()) {
        size_t cr = s.find('\r', start);
        if (cr == std::string_view::npos) {
            lines.push_back(s.substr(start));
            break;
        }
        lines.push_back(s.substr(start, cr - start));
        start = cr + 1;
        // A CR followed by LF ends one line, so "a\r\nb" gives "a" and "b"; a final CR leaves
        // start at the size, and no empty line is added.
        if (start < s.size() && s[start] == '\n')
            ++start;
    }
    return lines;
}

Text asciiLower(std::string_view s) {
    Text out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace velmora
