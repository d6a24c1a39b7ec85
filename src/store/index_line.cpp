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
    // The length is a number field with a blank behind it. A negative length
    // (only ever read from a damaged index) also keeps the blank in front, so
    // that its line still reads back as the same entry after a rewrite.
    line += ' ';
    line += length;
    line += ' ';
    line += entry.title;
    line += kCrLf;
    return line;
}

} // namespace velmora
