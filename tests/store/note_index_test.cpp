#include "store/note_index.h"

#include "base/failure.h"
#include "texttools/title_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace velmora {
namespace {

std::vector<Text> titles(const NoteIndex &index) {
    std::vector<Text> out;
    for (int pos = 0; pos < index.count(); ++pos)
        out.emplace_back(index.titleAt(pos));
    return out;
}

std::vector<int> numbers(const NoteIndex &index) {
    std::vector<int> out;
    for (int pos = 0; pos < index.count(); ++pos)
        out.push_back(index.entryNumberAt(pos));
    return out;
}

TEST(NoteIndex, AddKeepsTitleOrderAndPutsEqualTitlesAfterEarlierOnes) {
    // Windows-1250: \xB9 a-ogonek, \xA5 A-ogonek, \xB3 l-stroke.
    struct Step {
        Text title;
        int position; // where add() puts it
    };
    const Step steps[] = {
        {"b", 0},    {"\xB9", 0}, // a-ogonek sorts before b
        {"a", 0},    {"A", 1},    // same weight as "a": after it
        {"\xB3", 4}, {"l", 4},    // l-stroke right after l
        {"\xA5", 3}, {"a", 2},    // second "a" after "a" and "A"
        {"B", 6},    {"", 0},     // the empty title first
        {"b!", 8},   {"b", 8},    // a prefix sorts first
    };
    NoteIndex index;
    for (const Step &s : steps)
        EXPECT_EQ(index.add({0, 1, s.title}), s.position) << s.title;
    EXPECT_EQ(titles(index), (std::vector<Text>{"", "a", "A", "a", "\xB9", "\xA5", "b", "B", "b",
                                                "b!", "l", "\xB3"}));
    // Entry numbers follow the order of adding.
    EXPECT_EQ(numbers(index), (std::vector<int>{10, 3, 4, 8, 2, 7, 1, 9, 12, 11, 6, 5}));
    EXPECT_EQ(index.entryCount(), 12);
}

// Titles drawn from a few letters in both cases, so that many weigh the same
// and the tie order is exercised.
std::vector<IndexEntry> randomEntries(std::mt19937 &rng, int n) {
    static const char letters[] = {'a', 'A', '\xB9', '\xA5', 'b', 'B', ' ', '1'};
    std::vector<IndexEntry> entries;
    for (int i = 0; i < n; ++i) {
        Text title;
        for (int len = static_cast<int>(rng() % 4); len > 0; --len)
            title += letters[rng() % sizeof letters];
        entries.push_back({static_cast<int64_t>(i), static_cast<int64_t>(rng() % 100), title});
    }
    return entries;
}

TEST(NoteIndex, AddAllGivesTheOrderOfAddingOneByOne) {
    std::mt19937 rng(42);
    for (int existing : {0, 1, 300}) {
        SCOPED_TRACE(existing);
        const std::vector<IndexEntry> first = randomEntries(rng, existing);
        const std::vector<IndexEntry> more = randomEntries(rng, 2000);
        NoteIndex oneByOne;
        NoteIndex together;
        for (const IndexEntry &e : first) {
            oneByOne.add(e);
            together.add(e);
        }
        for (const IndexEntry &e : more)
            oneByOne.add(e);
        together.addAll(more);
        EXPECT_EQ(numbers(together), numbers(oneByOne));
        EXPECT_EQ(together.usedBytes(), oneByOne.usedBytes());
        for (int pos = 1; pos < together.count(); ++pos)
            ASSERT_LE(compareTitles(together.titleAt(pos - 1), together.titleAt(pos)), 0);
    }
}

// An index file that this program rewrote lists its titles in order, with
// the lines of notes saved since behind them; that order, and every mix of
// it, must load as adding one by one would.
TEST(NoteIndex, AddAllOfTitlesInOrderWithNewOnesBehindGivesTheOrderOfAddingOneByOne) {
    std::mt19937 rng(43);
    for (int existing : {0, 300}) {
        for (int behind : {0, 1, 2, 60}) {
            SCOPED_TRACE(testing::Message() << existing << " existing, " << behind << " behind");
            const std::vector<IndexEntry> first = randomEntries(rng, existing);
            std::vector<IndexEntry> more = randomEntries(rng, 1000);
            std::stable_sort(more.begin(), more.end(),
                             [](const IndexEntry &a, const IndexEntry &b) {
                                 return compareTitles(a.title, b.title) < 0;
                             });
            for (const IndexEntry &e : randomEntries(rng, behind))
                more.push_back(e);
            NoteIndex oneByOne;
            NoteIndex together;
            for (const IndexEntry &e : first) {
                oneByOne.add(e);
                together.add(e);
            }
            for (const IndexEntry &e : more)
                oneByOne.add(e);
            together.addAll(more);
            EXPECT_EQ(numbers(together), numbers(oneByOne));
            EXPECT_EQ(together.usedBytes(), oneByOne.usedBytes());
        }
    }
}

// Titles long enough that the first eight bytes often weigh the same, so
// that the order is settled by the rest of the title: prefixes of each other,
// case and Polish letters past the eighth byte, blanks at the end.
std::vector<IndexEntry> longTitleEntries(std::mt19937 &rng, int n) {
    static const char *const stems[] = {"Spotkanie",     "spotkanie",    "Spotkani", "Spotkanie z ",
                                        "\x8Cwi\xEAto ", "\x9Cwi\xEAto", ""};
    static const char tails[] = {'a', 'A', '\xB9', '\xA5', ' ', '0', 'z', 'Z'};
    std::vector<IndexEntry> entries;
    for (int i = 0; i < n; ++i) {
        Text title = stems[rng() % std::size(stems)];
        for (int len = static_cast<int>(rng() % 5); len > 0; --len)
            title += tails[rng() % sizeof tails];
        entries.push_back({static_cast<int64_t>(i), 1, title});
    }
    return entries;
}

TEST(NoteIndex, AddAllOrdersTitlesThatAgreeInTheirFirstBytesAsAddingOneByOne) {
    std::mt19937 rng(44);
    const std::vector<IndexEntry> entries = longTitleEntries(rng, 3000);
    NoteIndex oneByOne;
    for (const IndexEntry &e : entries)
        oneByOne.add(e);
    NoteIndex together;
    together.addAll(entries);
    EXPECT_EQ(numbers(together), numbers(oneByOne));
    for (int pos = 1; pos < together.count(); ++pos) {
        const int order = compareTitles(together.titleAt(pos - 1), together.titleAt(pos));
        ASSERT_TRUE(order < 0 ||
                    (order == 0 && together.entryNumberAt(pos - 1) < together.entryNumberAt(pos)))
            << pos;
    }
}

TEST(NoteIndex, AppendedEntriesJoinTheListOnlyWhenPlaced) {
    NoteIndex index;
    index.add({0, 1, "m"});
    index.append(1, 2, "a");
    index.append(3, 4, "z");
    EXPECT_EQ(index.count(), 1); // numbered, not yet listed
    EXPECT_EQ(index.entryCount(), 3);
    EXPECT_EQ(index.usedBytes(), 1);
    index.placeAppended();
    EXPECT_EQ(titles(index), (std::vector<Text>{"a", "m", "z"}));
    EXPECT_EQ(index.usedBytes(), 7);

    // add() places what was appended before it, so numbers keep the order
    // of adding.
    index.append(7, 1, "b");
    EXPECT_EQ(index.add({8, 1, "b"}), 2);
    EXPECT_EQ(numbers(index), (std::vector<int>{2, 4, 5, 1, 3}));
}

TEST(NoteIndex, KeepsEveryOffsetLengthAndTitleExactly) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kTerabyte = int64_t{1} << 40;
    constexpr int64_t k16Mb = int64_t{1} << 24;
    const std::vector<IndexEntry> entries = {
        // The usual sizes, and the edges of the compact form of a body.
        {0, 0, ""},
        {kTerabyte - 1, k16Mb - 2, "largest compact body"},
        {kTerabyte, 1, "offset past a terabyte"},
        {5, k16Mb - 1, "16 MB body"},
        {5, k16Mb, "longer body"},
        // A damaged index's numbers.
        {-1, 3, "negative offset"},
        {3, -1, "negative length"},
        {kMax, kMin, "limits"},
        // Titles of every length form, and every byte.
        {1, 1, Text(127, 'a')},
        {1, 1, Text(128, 'b')},
        {1, 1, Text(20000, 'c')},
        {1, 1, Text("\0\x01\r\n\xFF", 5)},
    };
    NoteIndex index;
    index.addAll(entries);
    for (int n = 1; n <= index.entryCount(); ++n)
        EXPECT_EQ(index.entry(n), entries[static_cast<size_t>(n - 1)]) << n;
    for (int pos = 0; pos < index.count(); ++pos) {
        const IndexEntry e = index.entryAt(pos);
        EXPECT_EQ(index.titleAt(pos), e.title);
        EXPECT_EQ(index.bodyAt(pos), (BodyPlace{e.offset, e.length}));
    }

    // A new body may move an entry between the compact form and the other.
    NoteIndex moving;
    moving.addAll({{1, 1, "x"}, {2, 2, "y"}});
    moving.setBody(1, -5, kMax);
    EXPECT_EQ(moving.entry(1), (IndexEntry{-5, kMax, "x"}));
    moving.setBody(1, 6, 7);
    EXPECT_EQ(moving.entry(1), (IndexEntry{6, 7, "x"}));
    EXPECT_EQ(moving.entry(2), (IndexEntry{2, 2, "y"}));
    EXPECT_EQ(moving.usedBytes(), 9);
}

TEST(NoteIndex, SetTitleAtTakesAnotherItemsTitle) {
    NoteIndex index;
    index.addAll({{0, 1, "first"}, {1, 1, "second"}});
    // The view points into the index's own titles, which the new title's
    // storing may move.
    index.setTitleAt(0, index.titleAt(1));
    EXPECT_EQ(titles(index), (std::vector<Text>{"second", "second"}));
}

TEST(NoteIndex, LinesInListOrderAreTheLinesOfTheEntriesInListOrder) {
    NoteIndex index;
    index.addAll({{0, 1, "zebra"}, {1, 2, "apple"}, {-3, 3, "mango"}, {4, 0, ""}});
    index.removeAt(2); // mango
    Text expected;
    for (const IndexEntry &e : index.entriesInListOrder())
        expected += formatIndexLine(e);
    EXPECT_EQ(index.linesInListOrder(), expected);
    EXPECT_EQ(expected, "4 0 \r\n1 2 apple\r\n0 1 zebra\r\n");
}

TEST(NoteIndex, UsedBytesCountsOnlyListedEntries) {
    NoteIndex index;
    index.addAll({{0, 10, "a"}, {10, 20, "b"}, {30, 5, "c"}});
    EXPECT_EQ(index.usedBytes(), 35);

    index.setBody(2, 100, 7); // b: 20 -> 7
    EXPECT_EQ(index.usedBytes(), 22);
    EXPECT_EQ(index.entry(2), (IndexEntry{100, 7, "b"}));

    index.removeAt(0); // a leaves the list, its entry stays numbered
    EXPECT_EQ(index.usedBytes(), 12);
    EXPECT_EQ(index.count(), 2);
    EXPECT_EQ(index.entryCount(), 3);
    EXPECT_EQ(titles(index), (std::vector<Text>{"b", "c"}));

    index.setBody(1, 0, 99); // an entry the list no longer names
    EXPECT_EQ(index.usedBytes(), 12);

    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.entryCount(), 0);
    EXPECT_EQ(index.usedBytes(), 0);
}

TEST(NoteIndex, UsedBytesOfADamagedIndexAreExactInsideTheLimits) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Row {
        const char *what;
        std::vector<IndexEntry> entries;
        int64_t used;
    };
    const Row rows[] = {
        // Sums beyond 64 bits stop at the nearer limit.
        {"past the top", {{0, kMax, "a"}, {0, 2, "b"}}, kMax},
        {"past the bottom", {{0, kMin, "a"}, {0, -2, "b"}}, kMin},
        // A sum inside the limits is exact, whatever the way there.
        {"back from the top", {{0, kMax, "a"}, {0, -2, "b"}}, kMax - 2},
        {"over the top and back", {{0, kMax, "a"}, {0, kMax, "b"}, {0, kMin, "c"}}, kMax - 1},
        {"under the bottom and back", {{0, kMin, "a"}, {0, -1, "b"}, {0, 5, "c"}}, kMin + 4},
        {"both limits", {{0, kMin, "a"}, {0, kMax, "b"}}, -1},
    };
    for (const Row &row : rows) {
        NoteIndex together, oneByOne;
        together.addAll(row.entries);
        for (const IndexEntry &e : row.entries)
            oneByOne.add(e);
        EXPECT_EQ(together.usedBytes(), row.used) << row.what;
        EXPECT_EQ(oneByOne.usedBytes(), row.used) << row.what;
    }

    // A new body replaces the old length exactly, also one at a limit.
    NoteIndex index;
    index.addAll({{0, kMin, "a"}, {0, 10, "b"}});
    index.setBody(1, 0, 5);
    EXPECT_EQ(index.usedBytes(), 15);
    index.setBody(2, 0, kMax);
    EXPECT_EQ(index.usedBytes(), kMax);
    index.setBody(2, 0, 1);
    EXPECT_EQ(index.usedBytes(), 6);

    // Removing the length that went past the top leaves the exact rest.
    NoteIndex top;
    top.addAll({{0, kMax, "a"}, {0, 5, "b"}});
    EXPECT_EQ(top.usedBytes(), kMax);
    top.removeAt(0); // "a"
    EXPECT_EQ(top.usedBytes(), 5);
}

TEST(NoteIndex, PositionOfOffsetFindsTheFirstItemWithThatBody) {
    NoteIndex index;
    index.addAll({{50, 1, "c"}, {20, 1, "b"}, {20, 1, "a"}, {0, 1, "d"}});
    EXPECT_EQ(index.positionOfOffset(20), 0);
    EXPECT_EQ(index.positionOfOffset(50), 2);
    EXPECT_EQ(index.positionOfOffset(0), 3);
    EXPECT_EQ(index.positionOfOffset(7), -1);
}

TEST(NoteIndex, EntriesInListOrderShowTheListsTitles) {
    NoteIndex index;
    index.addAll({{0, 1, "zebra"}, {1, 2, "apple"}, {3, 3, "mango"}});
    index.setTitleAt(0, "yak"); // apple -> yak, not sorted again
    index.removeAt(1);          // mango
    EXPECT_EQ(index.entriesInListOrder(),
              (std::vector<IndexEntry>{{1, 2, "yak"}, {0, 1, "zebra"}}));
}

TEST(NoteIndex, PositionsAndNumbersOutsideTheListFail) {
    NoteIndex index;
    index.addAll({{0, 1, "a"}, {1, 1, "b"}});
    index.removeAt(1);
    auto expectFailure = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no Failure";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, 9);
            EXPECT_EQ(f.description, "Subscript out of range");
        }
    };
    expectFailure([&] { index.entryAt(-1); });
    expectFailure([&] { index.entryAt(1); });
    expectFailure([&] { index.titleAt(1); });
    expectFailure([&] { index.entry(0); });
    expectFailure([&] { index.entry(3); });
    expectFailure([&] { index.removeAt(1); });
    EXPECT_EQ(index.entry(2).title, "b"); // removed from the list, still numbered
}

} // namespace
} // namespace velmora
