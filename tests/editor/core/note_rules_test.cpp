// The editor's small text rules: proposed titles, the first line of a
// selection, grouped numbers, the status and size labels and the access word.
#include "editor/core/note_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmora::editor {
namespace {

// Builds a text of n copies of c, for rows where only the length matters.
Text repeat(char c, size_t n) {
    return Text(n, c);
}

// proposeTitle drops leading blanks and takes bytes up to the first CR or up to 40 bytes,
// whichever comes first. It then trims trailing blanks. Example: 35 'a', 10 blanks and 'b' is cut
// after 40 bytes, leaving 35 'a' and 5 blanks, and the blanks are then trimmed.
TEST(NoteRules, ProposedTitleIsTheFirstLineUpToFortyCharacters) {
    const Text forty = "0123456789012345678901234567890123456789";
    // The row lengths below count on this text holding exactly 40 characters.
    ASSERT_EQ(forty.size(), 40u);
    struct Row {
        const char *what;
        Text text;
        Text title;
    };
    // Two blanks followed by 42 characters still yield the first 40, because the count starts
    // after the blanks. A row of 45 bytes above 127 is cut to 40 bytes, so the limit counts bytes
    // even where UTF-8 would join them.
    const Row rows[] = {
        {"empty", "", ""},
        {"one short line", "Shopping", "Shopping"},
        {"first line only", "Shopping\r\nmilk\r\n", "Shopping"},
        {"leading blanks dropped", "   Shopping\r\nmilk", "Shopping"},
        {"trailing blanks trimmed", "Shopping   \r\nmilk", "Shopping"},
        {"only blanks", "      ", ""},
        // where the first CR stands
        {"CR at position 1", "\r\nmilk", ""},
        {"CR at position 1 after blanks", "   \r\nmilk", ""},
        {"first line of 39", forty.substr(0, 39) + "\r\nmore", forty.substr(0, 39)},
        {"first line of exactly 40", forty + "\r\nmore", forty},
        {"first line of 41 is cut", forty + "X\r\nmore", forty},
        {"no line break, longer than 40", forty + forty, forty},
        {"40 counted after the leading blanks", "  " + forty + "XY", forty},
        {"blanks at the cut are trimmed", repeat('a', 35) + repeat(' ', 10) + "b", repeat('a', 35)},
        // only blanks are trimmed; other characters stay
        {"tab stays", "\tShopping\r\n", "\tShopping"},
        {"lone LF is no line end", "ab\ncd\r\nef", "ab\ncd"},
        {"bytes, not characters of UTF-8", repeat('\xB9', 45), repeat('\xB9', 40)},
    };
    // The description is printed with any failure so the failing row can be found.
    for (const Row &row : rows)
        EXPECT_EQ(proposeTitle(row.text), row.title) << row.what;
}

// firstLineOf trims blanks at both ends and stops at the first CR, whether alone or before LF. It
// has no 40-byte cut, and a lone LF stays inside the line.
TEST(NoteRules, FirstLineOfTheSelectionHasNoLengthLimit) {
    struct Row {
        Text selected;
        Text line;
    };
    const Row rows[] = {
        {"", ""},
        {"no break", "no break"},
        {"  Title line  \r\nrest", "Title line"},
        {"\r\nrest", ""},
        {"a\nb\r\nc", "a\nb"},
        {"lone CR\rends it", "lone CR"},
        {repeat('x', 60) + "\r\n", repeat('x', 60)},
    };
    // The row's text is printed on failure, since these rows carry no description.
    for (const Row &row : rows)
        EXPECT_EQ(firstLineOf(row.selected), row.line) << testing::PrintToString(row.selected);
}

// groupThousands puts the separator before each group of three digits counted from the right,
// after any minus sign. The separator may be several bytes long or empty. The int64 minimum is
// included because it is the one value whose magnitude has no positive int64.
TEST(NoteRules, GroupThousands) {
    struct Row {
        int64_t value;
        const char *separator;
        Text out;
    };
    const Row rows[] = {
        {0, ",", "0"},
        {7, ",", "7"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {9999, ",", "9,999"},
        {100000, ",", "100,000"},
        {1234567, ",", "1,234,567"},
        {-1, ",", "-1"},
        {-999, ",", "-999"},
        {-1000, ",", "-1,000"},
        {-1234567, ",", "-1,234,567"},
        {std::numeric_limits<int64_t>::max(), ",", "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), ",", "-9,223,372,036,854,775,808"},
        // other separators, as the locale gives them
        {1234567, ".", "1.234.567"},
        {1234567, "\xC2\xA0",
         "1\xC2\xA0"
         "234\xC2\xA0"
         "567"},
        {-1234, "\xE2\x80\xAF",
         "-1\xE2\x80\xAF"
         "234"},
        {1234567, "", "1234567"},
    };
    // The value is printed with a failure to identify the row.
    for (const Row &row : rows)
        EXPECT_EQ(groupThousands(row.value, row.separator), row.out) << row.value;
}

// The status line has the note count ungrouped, then the grouped file size in bytes. Next, in
// parentheses, comes the grouped unused part, fileSize minus used, followed by "File: name in
// dir"; the parts are joined by two blanks. Example: 3456 - 3336 = 120 gives "(120 unused)". When
// the two sizes are equal the unused part is left out. The count is not made plural, so "1 notes".
TEST(NoteRules, StatusLine) {
    struct Row {
        int64_t notes;
        int64_t fileSize;
        int64_t used;
        const char *name;
        const char *dir;
        Text out;
    };
    const Row rows[] = {
        {12, 3456, 3336, "Notes", "/data",
         "12 notes  3,456 bytes (120 unused)  File: Notes in /data"},
        // no unused part when every byte is used
        {12, 3456, 3456, "Notes", "/data", "12 notes  3,456 bytes  File: Notes in /data"},
        {0, 0, 0, "Notes", "/home/u", "0 notes  0 bytes  File: Notes in /home/u"},
        // the note count is not grouped, the byte counts are
        {1234, 1234567, 1000000, "big", "/",
         "1234 notes  1,234,567 bytes (234,567 unused)  File: big in /"},
        // an index that claims more than the file holds still shows the difference
        {1, 10, 15, "x", "sub/", "1 notes  10 bytes (-5 unused)  File: x in sub/"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(statusLineText(row.notes, row.fileSize, row.used, row.name, row.dir, ","),
                  row.out);
    // With "." as separator, 1000 becomes "1.000", while 999 unused is too small to be grouped.
    EXPECT_EQ(statusLineText(2, 1000, 1, "N", "/d", "."),
              "2 notes  1.000 bytes (999 unused)  File: N in /d");
}

// The label shows the zero-based note position plus one in parentheses, ungrouped, then the
// grouped length. Example: position 99999 shows "(100000)".
TEST(NoteRules, SizeLabel) {
    EXPECT_EQ(sizeLabelText(2, 1234, ","), "(3) 1,234");
    EXPECT_EQ(sizeLabelText(0, 0, ","), "(1) 0");
    // the note number is not grouped
    EXPECT_EQ(sizeLabelText(99999, 1234567, ","), "(100000) 1,234,567");
    EXPECT_EQ(sizeLabelText(0, 1000, "."), "(1) 1.000");
}

} // namespace
} // namespace velmora::editor
