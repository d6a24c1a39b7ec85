// The editor's settings file Velmora.ini: font name, size in points and
// style code, one per line. Qt-free.
#pragma once

#include "base/text.h"

#include <optional>
#include <string_view>

namespace velmora::editor {

inline constexpr const char *kSettingsFileName = "Velmora.ini";

struct EditorSettings {
    std::optional<Text> fontName;
    std::optional<double> fontSize;
    std::optional<int> styleCode;
};

/// Reads the lines present; a line that is empty after trimming sets
/// nothing, and a number line that holds no number reads as 0.
EditorSettings parseEditorSettings(std::string_view contents);

/// The file's three lines, each ended by CR LF.
Text formatEditorSettings(const Text &fontName, double fontSize, int styleCode);

/// A number as plain decimal text with "." and no needless digits: 10, 9.75.
Text plainNumber(double value);

} // namespace velmora::editor
