// Colour codes in notes: a line that starts with six lower-case hexadecimal
// digits (red, green, blue) holds a colour. The colour window shows them as
// bands and writes changed codes back. Qt-free.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::editor {

/// Whether `text` is exactly six characters "0"-"9" or "a"-"f".
bool IsColorCode(std::string_view text);

/// The colour value (red + 256 x green + 65536 x blue) of a code.
int32_t HexToColor(std::string_view code);

/// The code of the low 24 bits of `color`.
Text ColorToHex(int32_t color);

struct ColorLine {
    Text code;      // lower case
    int64_t offset; // 0-based offset of the line in the text
};

/// The colour lines of `text` (lines split at CR LF), codes in lower case.
std::vector<ColorLine> findColorLines(std::string_view text);

/// `text` with each line's first six characters replaced by its code where
/// they differ (exactly, case-sensitively); nothing when none differs.
std::optional<Text> writeBackColorCodes(std::string_view text, const std::vector<ColorLine> &lines);

} // namespace velmora::editor
