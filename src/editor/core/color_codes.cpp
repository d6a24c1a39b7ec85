/*
 * Converts six-digit colour codes to and from integer colours by reading the digits in a fixed
 * order, and finds and rewrites such codes at the start of CR LF lines. findColorLines records
 * each code with its byte offset in the text, and writeBackColorCodes later patches codes back in
 * at those same offsets.
 */
#include "editor/core/color_codes.h"

#include "generator/text_split.h"

namespace velmora::editor {
namespace {

// The code's digits in the order they are read as one hexadecimal number:
// blue, green, red.
constexpr std::string_view kDigitOrder = "563412";

// For "a" to "f", c - '0' is 49 to 54, and minus 39 gives 10 to 15; "0" to "9" give 0 to 9.
int digitValue(char c) {
    int value = c - '0';
    return value > 9 ? value - 39 : value;
}

} // namespace

bool IsColorCode(std::string_view text) {
    if (text.size() != 6)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int32_t HexToColor(std::string_view code) {
    int32_t value = 0;
    // For "ff8000" the digits are taken at places 5, 6, 3, 4, 1, 2, giving hex 0080ff, which is
    // 33023.
    for (char place : kDigitOrder)
        value = value * 16 + digitValue(code[static_cast<size_t>(place - '1')]);
    return value;
}

Text ColorToHex(int32_t color) {
    Text code = "000000";
    uint32_t bits = static_cast<uint32_t>(color);
    // Fills the places from the end of the order, four bits at a time, undoing HexToColor.
    for (size_t i = kDigitOrder.size(); i > 0; --i) {
        const int digit = static_cast<int>(bits & 0xF);
        bits >>= 4;
        code[static_cast<size_t>(kDigitOrder[i - 1] - '1')] =
            static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    }
    return code;
}

std::vector<ColorLine> findColorLines(std::string_view text) {
    std::vector<ColorLine> lines;
    std::string_view lineBuffer = text;
    int64_t offset = 0;
    while (!lineBuffer.empty()) {
        const std::string_view line = TakeNextLine(lineBuffer);
        const Text first = asciiLower(line.substr(0, 6));
        if (IsColorCode(first))
            lines.push_back({first, offset});
        // The + 2 steps over the CR LF that ends the line.
        offset += static_cast<int64_t>(line.size()) + 2;
    }
    return lines;
}

std::optional<Text> writeBackColorCodes(std::string_view text,
                                        const std::vector<ColorLine> &lines) {
    Text result(text);
    bool changed = false;
    for (const ColorLine &line : lines) {
        const size_t at = static_cast<size_t>(line.offset);
        if (at + 6 > result.size())
            continue; // the text no longer reaches that far
        if (result.compare(at, 6, line.code) != 0) {
            result.replace(at, 6, line.code);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return result;
}

} // namespace velmora::editor
