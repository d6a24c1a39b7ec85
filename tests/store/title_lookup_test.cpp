#include "store/title_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Windows-1250 bytes of the Polish titles.
const Text kLodzUpper = "\xA3\xF3"
                        "d\x9F"; // Łódź
const Text kLodzLower = "\xB3\xF3"
                        "d\x9F";    // łódź
const Text kZolw = "\xAF\xF3\xB3w"; // Żółw

// Titles in file order; the list sorts them (see the first test).
NoteIndex sampleIndex() {
    const std::vector<Text> titles = {"Apple",    "apple", "Apple pie", "Apples",
                                      "Banana",   "Apple", " Cherry",   kLodzUpper,
                                      kLodzLower, "Lody",  kZolw,       "Zebra"};
    std::vector<IndexEntry> entries;
    for (size_t i = 0; i < titles.size(); ++i)
        entries.push_back({static_cast<int64_t>(i), 1, titles[i]});
    NoteIndex index;
    index.addAll(entries);
    return index;
}

std::vector<Text> titles(const NoteIndex &index) {
    std::vector<Text> out;
    for (int pos = 0; pos < index.count(); ++pos)
        out.emplace_back(index.titleAt(pos));
    return out;
}

struct Lookup {
    Text title;
    int startAt;
    int expected;
};

class TitleLookupTest : public testing::Test {
protected:
    const NoteIndex index = sampleIndex();
};

TEST_F(TitleLookupTest, SampleListIsInTitleOrder) {
    // The positions in the tables below rest on this order.
    EXPECT_EQ(titles(index),
              (std::vector<Text>{" Cherry", "Apple", "apple", "Apple", "Apple pie", "Apples",
                                 "Banana", "Lody", kLodzUpper, kLodzLower, "Zebra", kZolw}));
}

TEST_F(TitleLookupTest, TitleFindMatchesTheWholeTrimmedTitleExactly) {
    const Lookup cases[] = {
        // Blanks around the title are trimmed; the caller's title is not.
        {"Apple", 0, 1},
        {"   Apple  ", 0, 1},
        {"Apple pie", 0, 4},
        {"Apple  pie", 0, -1}, // inner blanks count
        // Nothing left after trimming.
        {"", 0, -1},
        {"    ", 0, -1},
        // Only blanks are trimmed, not tabs or line ends.
        {"Apple\t", 0, -1},
        {"Apple\r\n", 0, -1},
        // A title in the list keeps its own blanks: " Cherry" is not "Cherry".
        {" Cherry", 0, -1},
        {"Cherry", 0, -1},
        // Case and accents count.
        {"APPLE", 0, -1},
        {"apple", 0, 2},
        {"Lodz", 0, -1},
        {kLodzUpper, 0, 8},
        {kLodzLower, 0, 9},
        {" " + kZolw + " ", 0, 11},
        // A prefix or a longer title is no match.
        {"Appl", 0, -1},
        {"Apples!", 0, -1},
        // StartAt: later equal titles, past the last one, negative, the end.
        {"Apple", 2, 3},
        {"Apple", 3, 3},
        {"Apple", 4, -1},
        {"Zebra", 10, 10},
        {"Zebra", 11, -1},
        {"Apple", -5, 1},
        {kZolw, 12, -1},
        {kZolw, 1000, -1},
    };
    for (const Lookup &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.title << "\" from " << c.startAt);
        const Text before = c.title;
        EXPECT_EQ(TitleFind(index, c.title, c.startAt), c.expected);
        EXPECT_EQ(c.title, before);
    }
}

TEST_F(TitleLookupTest, TitleSearchMatchesAnUntrimmedPrefix) {
    const int count = index.count();
    const Lookup cases[] = {
        // An empty prefix matches the first position from StartAt on.
        {"", 0, 0},
        {"", 5, 5},
        {"", count - 1, count - 1},
        {"", count, -1},
        {"", count + 7, -1},
        {"", -3, 0},
        // Blanks in the prefix count.
        {" ", 0, 0},
        {" C", 0, 0},
        {"C", 0, -1},
        {"Apple ", 0, 4},
        {"Apple  ", 0, -1},
        // Case-sensitive, byte by byte.
        {"App", 0, 1},
        {"app", 0, 2},
        {"APP", 0, -1},
        {"App", 4, 4},
        {"Apples", 0, 5},
        {"Apple pie and more", 0, -1}, // longer than every title
        {"Ba", 0, 6},
        {"L", 0, 7},
        {"\xA3", 0, 8},
        {"\xB3\xF3", 0, 9},
        {"Z", 0, 10},
        {"\xAF", 0, 11},
        {"\xAF", 12, -1},
    };
    for (const Lookup &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.title << "\" from " << c.startAt);
        EXPECT_EQ(TitleSearch(index, c.title, c.startAt), c.expected);
    }
}

TEST_F(TitleLookupTest, WalkingTitleSearchYieldsEveryMatchInAscendingOrder) {
    struct Walk {
        Text prefix;
        std::vector<int> positions;
    };
    const Walk walks[] = {
        {"Apple", {1, 3, 4, 5}}, // "apple" at 2 differs in case
        {"apple", {2}},          {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"\xA3", {8}},           {"x", {}},
    };
    for (const Walk &w : walks) {
        SCOPED_TRACE(w.prefix);
        std::vector<int> found;
        for (int pos = TitleSearch(index, w.prefix, 0); pos >= 0;
             pos = TitleSearch(index, w.prefix, pos + 1)) {
            found.push_back(pos);
            if (found.size() > static_cast<size_t>(index.count()))
                break; // a walk that never ends fails below instead of hanging
        }
        EXPECT_EQ(found, w.positions);
    }
}

TEST(TitleLookup, EmptyListFindsNothing) {
    const NoteIndex empty;
    EXPECT_EQ(TitleFind(empty, "Apple", 0), -1);
    EXPECT_EQ(TitleSearch(empty, "", 0), -1);
}

} // namespace
} // namespace velmora
