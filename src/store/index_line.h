// One line of a collection's index file: offset, blank, length, blank, title.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

struct IndexEntry {
    int64_t offset = 0; // 0-based byte position of the body in the body file
    int64_t length = 0; // bytes of the body
    Text title;

    bool operator==(const IndexEntry &) const = default;
};

/// An index line's fields, the title still inside the line it was read from.
struct IndexLineView {
    int64_t offset = 0;
    int64_t length = 0;
    std::string_view title;
};

/// parseIndexLine without a copy of the title: the view points into `line`.
std::optional<IndexLineView> splitIndexLine(std::string_view line);

/// Reads one index line (without its line end). The text before the first
/// blank is the offset, the text between it and the next blank the length
/// (each read as a number, 0 when it is none), the rest the title, blanks and
/// all. A line without two blanks yields nothing.
std::optional<IndexEntry> parseIndexLine(std::string_view line);

/// The line of `entry` with its CR LF: the offset, a blank, the length, a
/// blank, the title.
Text formatIndexLine(const IndexEntry &entry);

/// Appends formatIndexLine(entry) to `out`, for writing many lines without a
/// string for each.
void formatIndexLineInto(Text &out, const IndexEntry &entry);
void formatIndexLineInto(Text &out, int64_t offset, int64_t length, std::string_view title);

} // namespace velmora
