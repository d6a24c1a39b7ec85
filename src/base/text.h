// Text: the core's string type, and the few helpers every part of the core uses.
//
// Text is bytes: one Windows-1250 character per byte, and every position and
// length counts bytes. Nothing in the core holds UTF-8; the windows convert at
// their edge through the byte bridge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

using Text = std::string;

inline constexpr std::string_view kCrLf = "\r\n";

/// Returns `s` without blanks (character 32) at either end. Tabs and line
/// breaks stay.
std::string_view trimBlanks(std::string_view s);

/// Splits a text file's contents into lines: a line ends at CR or at CR LF, a
/// lone LF belongs to the line, and a line end at the very end starts no
/// further line. An empty input has no lines.
std::vector<std::string_view> splitLines(std::string_view s);

/// Returns `s` with the ASCII letters A-Z turned to lower case; other bytes stay.
Text asciiLower(std::string_view s);

} // namespace velmora
