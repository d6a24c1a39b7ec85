// Colour codes in notes: recognising them, converting them, writing them back.
#include "editor/core/color_codes.h"

#include <gtest/gtest.h>

namespace velmora::editor {
namespace {

// Six characters are required, all of them lower-case hex digits. Upper case, a leading '#', a
// space, and five or seven characters are each rejected.
TEST(ColorCodes, IsColorCodeRows) {
    const std::pair<const char *, bool> rows[] = {
        {"c0e0ff", true},   {"000000", true},  {"C0E0FF", false}, {"c0e0f", false},
        {"c0e0fff", false}, {"#c0e0f", false}, {"g00000", false}, {"12 456", false},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(IsColorCode(text), expected) << text;
}

TEST(ColorCodes, HexAndColorConvertBothWays) {
    // The bytes are read with red lowest. "0000ff" puts 0xff in the top byte (0xff * 65536 =
    // 16711680), and "ff0000" gives 255.
    EXPECT_EQ(HexToColor("0000ff"), 16711680);
    EXPECT_EQ(HexToColor("ff0000"), 255);
    EXPECT_EQ(HexToColor("c0e0ff"), 0xC0 + 256 * 0xE0 + 65536 * 0xFF);
    EXPECT_EQ(ColorToHex(255), "ff0000");
    EXPECT_EQ(ColorToHex(16711680), "0000ff");
    // Bits above 24 are dropped, leaving 0x123456. It is written low byte first (56, 34, 12),
    // giving "563412".
    EXPECT_EQ(ColorToHex(0x7F000000 | 0x123456), "563412"); // only the low 24 bits count
    for (int32_t color : {0, 1, 0xABCDEF, 0xFFFFFF, 0x10203})
        EXPECT_EQ(HexToColor(ColorToHex(color)), color);
}

TEST(ColorCodes, FindsTheColourLinesWithTheirOffsets) {
    // A line counts when it starts with a code, in either case. The code is reported in lower
    // case. Offsets: "c0e0ff light\r\n" is 14 characters, and "00ff00\r\n" and "x12345\r\n" add 8
    // each, so the third code starts at 30.
    const auto lines = findColorLines("c0e0ff light\r\n00ff00\r\nx12345\r\nC0E0FF caps");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].code, "c0e0ff");
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_EQ(lines[1].code, "00ff00");
    EXPECT_EQ(lines[1].offset, 14);
    EXPECT_EQ(lines[2].code, "c0e0ff");
    EXPECT_EQ(lines[2].offset, 30);
    EXPECT_TRUE(findColorLines("no\r\ncolours\r\n12345").empty());
}

TEST(ColorCodes, WritesBackOnlyWhatDiffers) {
    const std::string text = "c0e0ff light\r\n00ff00";
    auto lines = findColorLines(text);
    // The result is empty when every code already matches the text, and otherwise holds the whole
    // rewritten text.
    EXPECT_FALSE(writeBackColorCodes(text, lines)); // nothing changed: nothing written
    lines[1].code = "ff0000";
    // Only the six characters at the line's offset are replaced. The rest of the line and the line
    // ends stay.
    EXPECT_EQ(writeBackColorCodes(text, lines), "c0e0ff light\r\nff0000");
    // Upper-case codes come back in lower case, which is a change.
    const std::string caps = "C0E0FF caps";
    EXPECT_EQ(writeBackColorCodes(caps, findColorLines(caps)), "c0e0ff caps");
}

} // namespace
} // namespace velmora::editor
