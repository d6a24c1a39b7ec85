/*
 * Builds the editor's small derived texts from plain values: titles cut from note text or a
 * selection, and the status and size labels, whose byte counts all pass through groupThousands.
 */
#include "editor/core/note_rules.h"

#include <string>

namespace velmora::editor {

// Example: "  Shopping list\r\nmilk" loses its two leading blanks and finds the CR at 13, giving
// "Shopping list". A text of only blanks gives an empty title.
Text proposeTitle(std::string_view text) {
    size_t lead = text.find_first_not_of(' ');
    text = lead == std::string_view::npos ? std::string_view() : text.substr(lead);
    size_t cr = text.find('\r');
    // A CR at 1-based position p (1..40) keeps the p - 1 characters before it.
    size_t keep = (cr != std::string_view::npos && cr < 40) ? cr : 40;
    return Text(trimBlanks(text.substr(0, keep)));
}

// Without a CR, find gives npos and substr keeps the whole selection.
Text firstLineOf(std::string_view selected) {
    return Text(trimBlanks(selected.substr(0, selected.find('\r'))));
}

Text groupThousands(int64_t value, std::string_view separator) {
    // The magnitude as unsigned, so that the smallest int64_t has one too.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    Text out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it: for
        // "1234567" that is before the 2 and the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

Text statusLineText(int64_t noteCount, int64_t bodyFileSize, int64_t usedBytes,
                    std::string_view collectionName, std::string_view collectionDir,
                    std::string_view separator) {
    Text out =
        std::to_string(noteCount) + " notes  " + groupThousands(bodyFileSize, separator) + " bytes";
    int64_t unused = bodyFileSize - usedBytes;
    if (unused != 0)
        out += " (" + groupThousands(unused, separator) + " unused)";
    out += "  File: ";
    out += collectionName;
    out += " in ";
    out += collectionDir;
    return out;
}

// A currentIndex of -1 shows as "(0)".
Text sizeLabelText(int64_t currentIndex, int64_t noteLength, std::string_view separator) {
    return "(" + std::to_string(currentIndex + 1) + ") " + groupThousands(noteLength, separator);
}

} // namespace velmora::editor
