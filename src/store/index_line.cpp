#include "store/index_line.h"

#include "base/read_number.h"

#include <charconv>
#include <string>

namespace velmora {
namespace {

/// A field of the index: readInt64 of it, computed directly for the plain
/// field of 1 to 15 decimal digits that every index file written by this
/// program holds (readInt64 gives such a number exactly, as a double holds
/// it exactly), so that loading 100,000 lines does not build 200,000
/// numbers through text.
int64_t fieldNumber(std::string_view field) {
    if (field.empty() || field.size() > 15)
        return readInt64(field);
    int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return readInt64(field);
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<IndexLineView> splitIndexLine(std::string_view line) {
    const size_t first = line.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(first + 1);
    const size_t second = rest.find(' ');
    if (second == std::string_view::npos)
        return std::nullopt;
    return IndexLineView{fieldNumber(line.substr(0, first)), fieldNumber(rest.substr(0, second)),
                         rest.substr(second + 1)};
}

std::optional<IndexEntry> parseIndexLine(std::string_view line) {
    const std::optional<IndexLineView> view = splitIndexLine(line);
    if (!view)
        return std::nullopt;
    return IndexEntry{view->offset, view->length, Text(view->title)};
}

Text formatIndexLine(const IndexEntry &entry) {
    Text line;
    formatIndexLineInto(line, entry);
    return line;
}

void formatIndexLineInto(Text &out, const IndexEntry &entry) {
    formatIndexLineInto(out, entry.offset, entry.length, entry.title);
}

void formatIndexLineInto(Text &out, int64_t offset, int64_t length, std::string_view title) {
    char number[24];
    auto appendNumber = [&](int64_t value) {
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        out.append(number, static_cast<size_t>(end - number));
    };
    appendNumber(offset);
    // The length is a number field with a blank behind it. A negative length
    // (only ever read from a damaged index) also keeps the blank in front, so
    // that its line still reads back as the same entry after a rewrite.
    out += ' ';
    appendNumber(length);
    out += ' ';
    out += title;
    out += kCrLf;
}

} // namespace velmora
