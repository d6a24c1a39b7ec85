#include "store/index_line.h"

#include "base/read_number.h"

#include <string>

namespace velmora {

std::optional<IndexEntry> parseIndexLine(std::string_view line) {
    const size_t first = line.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(first + 1);
    const size_t second = rest.find(' ');
    if (second == std::string_view::npos)
        return std::nullopt;
    return IndexEntry{readInt64(line.substr(0, first)), readInt64(rest.substr(0, second)),
                      Text(rest.substr(second + 1))};
}

Text formatIndexLine(const IndexEntry &entry) {
    const std::string offset = std::to_string(entry.offset);
    const std::string length = std::to_string(entry.length);
    Text line;
    line.reserve(offset.size() + length.size() + entry.title.size() + 4);
    line += offset;
    // The length is written as a number field: its sign position (a blank
    // for a value that is not negative) in front and a blank behind.
    if (entry.length >= 0)
        line += ' ';
    line += length;
    line += ' ';
    line += entry.title;
    line += kCrLf;
    return line;
}

} // namespace velmora
