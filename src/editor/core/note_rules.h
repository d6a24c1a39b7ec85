// The editor's small text rules: the title proposed for a new note, the
// first line of a selection, and the texts of the status and size labels.
// Qt-free, so that the window only wires them to its widgets.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <string_view>

namespace velmora::editor {

/// The title proposed for `text` when the title box is empty and nothing is
/// selected: the text without leading blanks, cut before its first CR when
/// that CR is among the first 40 characters, else its first 40 characters;
/// trimmed.
Text proposeTitle(std::string_view text);

/// `selected` cut before its first CR, trimmed.
Text firstLineOf(std::string_view selected);

/// `value` with its thousands grouped by `separator`: 3,456.
Text groupThousands(int64_t value, std::string_view separator);

/// The status line: "12 notes  3,456 bytes (120 unused)  File: Notes in /data".
/// The unused part is shown only when it is not 0.
Text statusLineText(int64_t noteCount, int64_t bodyFileSize, int64_t usedBytes,
                    std::string_view collectionName, std::string_view collectionDir,
                    std::string_view separator);

/// The size label: "(3) 1,234" for list position 2 and a length of 1234.
Text sizeLabelText(int64_t currentIndex, int64_t noteLength, std::string_view separator);

} // namespace velmora::editor
