/*
 * Turns the settings file's text into optional font fields and back: parsing reads only the first
 * three lines, and formatting writes the same three fields in the same order.
 */
#include "editor/core/editor_settings.h"

#include "base/read_number.h"

#include <charconv>

namespace velmora::editor {

EditorSettings parseEditorSettings(std::string_view contents) {
    EditorSettings settings;
    std::vector<std::string_view> lines = splitLines(contents);
    // Lines past the end read as empty, so a file with fewer than three lines leaves the later
    // fields unset.
    auto line = [&](size_t i) {
        return i < lines.size() ? trimBlanks(lines[i]) : std::string_view();
    };
    if (!line(0).empty())
        settings.fontName = Text(line(0));
    if (!line(1).empty())
        settings.fontSize = readNumber(line(1));
    if (!line(2).empty())
        settings.styleCode = readInt32(line(2));
    return settings;
}

Text plainNumber(double value) {
    char buf[400]; // room for the widest fixed form of a double
    // Shortest form that reads back to the same value, locale-independent.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return Text(buf, result.ptr);
}

Text formatEditorSettings(const Text &fontName, double fontSize, int styleCode) {
    // Pads each number with a trailing blank and, unless it starts with a minus, a leading one:
    // 9.75 becomes " 9.75 " and -1 becomes "-1 ".
    auto field = [](Text number) { return (number[0] == '-' ? "" : " ") + number + " "; };
    return fontName + "\r\n" + field(plainNumber(fontSize)) + "\r\n" +
           field(std::to_string(styleCode)) + "\r\n";
}

} // namespace velmora::editor
