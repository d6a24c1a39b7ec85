#include "store/note_search.h"

#include "store_fixture.h"
#include "support/cancelling_progress.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <random>

namespace velmora {

// For readable failures: "position @ offset".
static std::ostream &operator<<(std::ostream &out, const SearchHit &hit) {
    return out << hit.position << " @ " << hit.offset;
}

namespace test {
namespace {

/// What the tables below write for a search that finds nothing.
constexpr SearchHit kNone{-1, 0};

class NoteSearchTest : public StoreTest {
protected:
    /// Opens the collection and searches it once, counting the body reads;
    /// kNone when nothing is found.
    SearchHit search(std::string_view s, int from) {
        NoteStore store(base);
        store.open();
        InputFile body(store.txbPath());
        FailingFileSystem counting; // fails nothing, counts every step
        ScopedFileSystem installed(counting);
        const std::optional<SearchHit> hit = searchBodies(store, body, s, from);
        reads = counting.calls(FsOp::Read);
        opens = counting.calls(FsOp::Open);
        if (hit) {
            EXPECT_GE(hit->position, 0) << "a hit is a note of the list";
        }
        return hit.value_or(kNone);
    }

    int reads = 0;
    int opens = 0;
};

// Titles sort in the order given, so list position = index in this list.
const std::vector<Note> kNotes = {
    {"A", "alpha needle x1"}, {"B", "no match here"},    {"C", "needle at start and needle again"},
    {"D", "Needle upper x1"}, {"E", "ends with needle"},
};

struct Row {
    std::string s;
    int from;
    int position;
    int64_t offset;
    int reads; // bodies read before the search stopped
};

TEST_F(NoteSearchTest, VisitsFromTheGivenPositionAndWrapsSoTheOneBeforeItComesLast) {
    writeCollection(base, kNotes);
    const Row rows[] = {
        // "needle" lies in A, C and E: the nearest one from `from` on wins.
        {"needle", 0, 0, 6, 1},
        {"needle", 1, 2, 0, 2},
        {"needle", 2, 2, 0, 1},
        {"needle", 3, 4, 10, 2},
        {"needle", 4, 4, 10, 1},
        // From at or beyond the end, or negative, starts at the top.
        {"needle", 5, 0, 6, 1},
        {"needle", 99, 0, 6, 1},
        {"needle", -1, 0, 6, 1},
        // "x1" lies in A and D. With D selected (from 4) the search reads E,
        // then wraps to A: D itself comes last.
        {"x1", 4, 0, 13, 2},
        {"x1", 1, 3, 13, 3},
        // A string only in the selected note is found after every other
        // note has been read.
        {"Needle", 4, 3, 0, 5},
        {"match", 2, 1, 3, 5},
        {"alpha", 1, 0, 0, 5},
        // Not found: every note read exactly once.
        {"NEEDLE", 0, -1, 0, 5},
        {"needles", 3, -1, 0, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.s << "\" from " << r.from);
        const SearchHit hit = search(r.s, r.from);
        EXPECT_EQ(hit.position, r.position) << hit;
        EXPECT_EQ(hit.offset, r.offset) << hit;
        EXPECT_EQ(reads, r.reads);
        EXPECT_EQ(opens, 0) << "the body file is the caller's, opened once";
    }
}

TEST_F(NoteSearchTest, GivesTheFirstOccurrenceInsideANoteByteForByte) {
    struct Case {
        Text body;
        Text s;
        int64_t offset; // -1: not found
    };
    const Case cases[] = {
        // Only the first occurrence counts.
        {"needle at start and needle again", "needle", 0},
        {"x needle needle", "needle", 2},
        // At the very end, and the whole body.
        {"ends with needle", "needle", 10},
        {"needle", "needle", 0},
        {"needl", "needle", -1},
        {"eedle", "needle", -1},
        // A partial match just before the real one.
        {"aaab", "aab", 1},
        {"nneedle", "needle", 1},
        // Case-sensitive, also for Polish letters (Windows-1250).
        {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", "g\xEA\x9C", 7},
        {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", "Za\xAF", -1},
        {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", "\xB9", 11},
        // A NUL byte is a character like any other.
        {Text("a\0b needle", 10), "needle", 4},
        {Text("a\0b needle", 10), Text("\0b", 2), 1},
        // Line ends are bytes too.
        {"one\r\ntwo", "\r\nt", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.s << "\" in \"" << c.body << '"');
        writeCollection(base, {{"only", c.body}});
        const SearchHit hit = search(c.s, 0);
        EXPECT_EQ(hit.position, c.offset < 0 ? -1 : 0) << hit;
        EXPECT_EQ(hit.offset, c.offset < 0 ? 0 : c.offset) << hit;
    }
}

TEST_F(NoteSearchTest, PassesOverNotesWhoseBodyLiesOutsideTheFile) {
    // B starts past the end of the body file; C starts inside it and runs
    // past the end. Both hold nothing, and the search goes on after them.
    writePair("0 5 A\r\n"
              "100 4 B\r\n"
              "3 50 C\r\n"
              "5 6 D\r\n",
              "helloneedle");
    struct Case {
        std::string s;
        int from;
        int position;
        int64_t offset;
    };
    const Case cases[] = {
        {"needle", 0, 3, 0}, {"needle", 1, 3, 0},
        {"needle", 2, 3, 0}, {"lo", 1, 0, 3}, // wraps past the unreadable ones to A
        {"lon", 0, -1, 0},                    // spans A and D in the file, but lies in no body
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.s << "\" from " << c.from);
        const SearchHit hit = search(c.s, c.from);
        EXPECT_EQ(hit.position, c.position) << hit;
        EXPECT_EQ(hit.offset, c.offset) << hit;
    }
}

TEST_F(NoteSearchTest, EmptyStringOrEmptyListFindsNothing) {
    writeCollection(base, kNotes);
    const SearchHit emptyString = search("", 0);
    EXPECT_EQ(emptyString.position, -1);
    EXPECT_EQ(reads, 0);

    writeCollection(base, {});
    const SearchHit emptyList = search("needle", 0);
    EXPECT_EQ(emptyList.position, -1);
    EXPECT_EQ(reads, 0);
}

} // namespace
} // namespace test
} // namespace velmora

namespace velmora::test {
namespace {

// --- the byte search ---------------------------------------------------------------

TEST(FindBytes, GivesWhatStringViewFindGives) {
    struct Row {
        std::string text;
        std::string s;
    };
    const std::string longText = std::string(40, 'a') + "needle" + std::string(40, 'b') + "x";
    const Row rows[] = {
        {"", ""},
        {"", "a"},
        {"abc", ""},
        {"a", "a"},
        {"ab", "abc"},
        // One byte, two bytes, first and last byte alike.
        {"xxxyxx", "y"},
        {"xxxyzx", "yz"},
        {"aaaaaaaaaaaaaaaaaaaaab", "aab"},
        {"abababababababababababababac", "abac"},
        // Candidates where the first and the last byte match but not the
        // middle, across the sixteen-byte steps.
        {"nxxxxe nxxxxe nxxxxe needle", "needle"},
        {longText, "needle"},
        {longText, "x"},
        {longText, "bx"},
        {longText, longText.substr(30, 30)},
        {longText, longText},
        // Found at the very end, where the steps end and the rest is
        // looked at byte by byte.
        {std::string(31, '.') + "end", "end"},
        {std::string(32, '.') + "end", "end"},
        {std::string(33, '.') + "end", "end"},
        // Every byte value, NUL and the Polish letters included.
        {std::string("a\0b\xB9\xFF\x80zz", 8), std::string("\0b\xB9", 3)},
        {std::string("a\0b\xB9\xFF\x80zz", 8), "\xFF\x80"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.s << "\" in \"" << r.text << '"');
        EXPECT_EQ(findBytes(r.text, r.s), std::string_view(r.text).find(r.s));
    }
}

TEST(FindBytes, AgreesWithFindOnRandomTextOfFewLetters) {
    // Few letters make many near misses.
    std::mt19937 rng(7);
    auto randomText = [&](size_t n) {
        std::string t;
        for (size_t i = 0; i < n; ++i)
            t += static_cast<char>('a' + rng() % 3);
        return t;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string text = randomText(rng() % 120);
        const std::string s = randomText(1 + rng() % 9);
        ASSERT_EQ(findBytes(text, s), std::string_view(text).find(s))
            << '"' << s << "\" in \"" << text << '"';
    }
}

// --- a long pass -------------------------------------------------------------------

/// `n` notes with titles in list order and bodies back to back: "body i ".
std::vector<Note> manyNotes(int n) {
    std::vector<Note> notes;
    for (int i = 0; i < n; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "t%05d", i);
        notes.push_back({title, "body " + std::to_string(i) + " "});
    }
    return notes;
}

/// The answer of looking at one body after another.
SearchHit oneByOne(const std::vector<Note> &notes, std::string_view s, int from) {
    const int count = static_cast<int>(notes.size());
    const int start = from > 0 && from < count ? from : 0;
    for (int step = 0; step < count; ++step) {
        const int pos = (start + step) % count;
        const size_t at = std::string_view(notes[static_cast<size_t>(pos)].second).find(s);
        if (at != std::string_view::npos)
            return {pos, static_cast<int64_t>(at)};
    }
    return kNone;
}

TEST_F(NoteSearchTest, ALongPassReadsBodiesInChunksAndFindsWhatOneByOneFinds) {
    std::vector<Note> notes = manyNotes(3000);
    notes[2500].second += "needle";
    notes[40].second += "needle twice: needle";
    writeCollection(base, notes);
    const Row rows[] = {
        {"needle", 0, 40, 0, 0},
        {"needle", 41, 2500, 0, 0},
        {"needle", 2501, 40, 0, 0},
        {"body 2999 ", 0, 2999, 0, 0},
        {"7 ", 100, 107, 0, 0},
        {"absent", 1234, -1, 0, 0},
        // Across the end of one body and the start of the next: in none.
        {"1 body 2", 0, -1, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.s << "\" from " << r.from);
        const SearchHit want = oneByOne(notes, r.s, r.from);
        EXPECT_EQ(want.position, r.position);
        const SearchHit hit = search(r.s, r.from);
        EXPECT_EQ(hit.position, want.position) << hit;
        EXPECT_EQ(hit.offset, want.offset) << hit;
        // The first notes one by one, then a chunk or two of 1 MB at most:
        // far fewer reads than notes.
        EXPECT_LE(reads, 16 + 3);
    }
}

TEST_F(NoteSearchTest, ProgressHearsThePassAndCanStopIt) {
    std::vector<Note> notes = manyNotes(10000);
    notes.back().second += "needle";
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();

    {
        CancellingProgress watching;
        InputFile body(store.txbPath());
        const std::optional<SearchHit> hit = searchBodies(store, body, "needle", 0, watching);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->position, 9999);
        // Every 4096 notes: the notes looked at, of all.
        EXPECT_EQ(watching.steps,
                  (std::vector<std::pair<int64_t, int64_t>>{{4096, 10000}, {8192, 10000}}));
    }
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        CancellingProgress stopping(cancelAt);
        InputFile body(store.txbPath());
        // A stopped search finds nothing, and says that it was stopped.
        EXPECT_THROW(searchBodies(store, body, "needle", 0, stopping), Cancelled);
        EXPECT_EQ(static_cast<int>(stopping.steps.size()), cancelAt);
    }
}

// Stopped and not found are two answers: a caller tells them apart by the
// answer alone, never by asking the progress afterwards.
TEST_F(NoteSearchTest, FindingNothingIsNoHitAndBeingStoppedIsCancelled) {
    std::vector<Note> notes = manyNotes(5000);
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    InputFile body(store.txbPath());

    // No note holds it: every note is looked at and nothing comes back.
    CancellingProgress watching;
    EXPECT_EQ(searchBodies(store, body, "absent", 0, watching), std::nullopt);
    EXPECT_EQ(watching.steps, (std::vector<std::pair<int64_t, int64_t>>{{4096, 5000}}));
    // Nor does an empty string, or any string in an empty list.
    EXPECT_EQ(searchBodies(store, body, "", 0), std::nullopt);

    // The same pass stopped at its first report: Cancelled, not "nothing".
    CancellingProgress stopping(1);
    EXPECT_THROW(searchBodies(store, body, "absent", 0, stopping), Cancelled);
    EXPECT_EQ(stopping.steps.size(), 1u);

    writeCollection(base, {});
    NoteStore empty(base);
    empty.open();
    InputFile emptyBody(empty.txbPath());
    EXPECT_EQ(searchBodies(empty, emptyBody, "absent", 0), std::nullopt);
}

} // namespace
} // namespace velmora::test
