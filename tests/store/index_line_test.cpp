#include "store/index_line.h"

#include "base/read_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

struct ParseCase {
    std::string_view line;
    std::optional<IndexEntry> expected;
};

TEST(ParseIndexLine, FollowsTheLineRules) {
    const ParseCase cases[] = {
        // The usual form.
        {"0 118 Shopping list", IndexEntry{0, 118, "Shopping list"}},
        {"99999999999 7 past 32 bits", IndexEntry{99999999999, 7, "past 32 bits"}},
        // Empty body and empty title.
        {"12 0 ", IndexEntry{12, 0, ""}},
        // Fewer than two blanks: skipped.
        {"12 34", std::nullopt},
        {"1234", std::nullopt},
        {"", std::nullopt},
        // The title is everything after the second blank, blanks included.
        {"5 3  two  blanks  ", IndexEntry{5, 3, " two  blanks  "}},
        {"5 3 a\tb\nc", IndexEntry{5, 3, "a\tb\nc"}},
        {"5 3 \xA5\xB9\xA3\xB3", IndexEntry{5, 3, "\xA5\xB9\xA3\xB3"}},
        // Fields that are not numbers read as 0.
        {" 5 t", IndexEntry{0, 5, "t"}},
        {"12  t", IndexEntry{12, 0, "t"}},
        {"abc 5 t", IndexEntry{0, 5, "t"}},
        {"7 xyz t", IndexEntry{7, 0, "t"}},
        {"7x 5y t", IndexEntry{7, 5, "t"}},
        // Numbers are read as numbers, rounded half to even, sign kept.
        {"1.5 2.5 t", IndexEntry{2, 2, "t"}},
        {"-3 -4 t", IndexEntry{-3, -4, "t"}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.line << '"');
        EXPECT_EQ(parseIndexLine(c.line), c.expected);
    }
}

// Plain digit fields are read without building a number through text; the
// value must be readInt64's in every case, at the edges of that shortcut
// and beyond it.
TEST(ParseIndexLine, ReadsEveryFieldAsReadInt64Does) {
    const std::string_view fields[] = {
        "0",
        "7",
        "007",
        "000000000000000",
        "123456789012345",
        "999999999999999",
        // Sixteen digits and more go the long way.
        "1234567890123456",
        "9007199254740993",
        "99999999999999999999",
        "12345678901234567890123",
        // Anything but digits too.
        "",
        "+5",
        "-5",
        "5.5",
        "1e3",
        "12a",
        "\xB9",
    };
    for (std::string_view field : fields) {
        SCOPED_TRACE(testing::Message() << '"' << field << '"');
        const std::string line = std::string(field) + " " + std::string(field) + " t";
        const std::optional<IndexEntry> entry = parseIndexLine(line);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->offset, readInt64(field));
        EXPECT_EQ(entry->length, readInt64(field));
    }
}

TEST(FormatIndexLine, WritesOffsetSignedLengthAndTitle) {
    const std::pair<IndexEntry, std::string_view> cases[] = {
        {{0, 118, "Shopping list"}, "0 118 Shopping list\r\n"},
        {{12, 0, ""}, "12 0 \r\n"},
        {{99999999999, 1, " x y "}, "99999999999 1  x y \r\n"},
        // A negative length (from a damaged index) keeps both blanks, so the
        // line reads back as the same entry.
        {{5, -3, "t"}, "5 -3 t\r\n"},
    };
    for (const auto &[entry, line] : cases) {
        EXPECT_EQ(formatIndexLine(entry), line);
        EXPECT_EQ(parseIndexLine(line.substr(0, line.size() - 2)), entry) << line;
    }
}

TEST(FormatIndexLine, WritesEvery64BitNumberAndAppendsInto) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(formatIndexLine({kMin, kMax, "m"}), "-9223372036854775808 9223372036854775807 m\r\n");
    EXPECT_EQ(formatIndexLine({kMax, -1, ""}), "9223372036854775807 -1 \r\n");

    // Lines appended one after another give the lines one by one.
    Text lines = "kept\r\n";
    const IndexEntry entries[] = {{0, 5, "a"}, {5, 0, "b c"}, {kMax, kMin, "\xB9"}};
    Text expected = lines;
    for (const IndexEntry &e : entries) {
        formatIndexLineInto(lines, e);
        expected += formatIndexLine(e);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines,
              "kept\r\n0 5 a\r\n5 0 b c\r\n9223372036854775807 -9223372036854775808 \xB9\r\n");
}

TEST(IndexLine, RoundTripsEveryTitleByte) {
    // Every byte but CR, which would end the line.
    Text title;
    for (int c = 0; c < 256; ++c) {
        if (c != '\r')
            title += static_cast<char>(c);
    }
    for (const IndexEntry &entry : {IndexEntry{0, 0, ""}, IndexEntry{3, 4, title},
                                    IndexEntry{123456789012, 5, "  " + title + "  "}}) {
        Text line = formatIndexLine(entry);
        ASSERT_TRUE(line.ends_with("\r\n"));
        line.resize(line.size() - 2);
        EXPECT_EQ(parseIndexLine(line), entry);
    }
}

} // namespace
} // namespace velmora
