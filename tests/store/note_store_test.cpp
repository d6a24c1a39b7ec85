/*
 * Tests NoteStore against its two files: an index (ind) of "offset length title" lines and a body
 * file (txb) of raw bytes, written through the StoreTest fixture's writePair and writeCollection
 * helpers. Each test writes the files, opens a fresh store, performs one operation, then compares
 * up to three views that must agree: the raw file bytes, readNotes of the store's in-memory list,
 * and readCollection of the files read back. folderFiles against pairOnly checks that no other
 * file is left in the folder. The last test repeats each change with a fault injected at every
 * file-system step in turn.
 */
#include "store/note_store.h"

#include "base/failure.h"
#include "store/note_store_internal.h"
#include "store_fixture.h"
#include "texttools/title_order.h"

#include <cerrno>
#include <cstdio>
#include <functional>

namespace velmora::test {
namespace {

using NoteStoreTest = StoreTest;

// Collects the list's titles from position 0 to count()-1, so they can be compared with an
// expected vector.
std::vector<Text> titlesOf(const NoteStore &store) {
    std::vector<Text> out;
    for (int pos = 0; pos < store.index().count(); ++pos)
        out.emplace_back(store.index().titleAt(pos));
    return out;
}

// Each case deletes both files and writes back only those it keeps. open must create a missing
// file empty and leave a present one byte for byte; count is 1 only when the index line was kept.
TEST_F(NoteStoreTest, OpenCreatesWhicheverFileIsMissing) {
    struct Case {
        bool haveIndex, haveBody;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.haveIndex << c.haveBody);
        std::remove(ind.c_str());
        std::remove(txb.c_str());
        if (c.haveIndex)
            writeFile(ind, "0 0 kept\r\n");
        if (c.haveBody)
            writeFile(txb, "body");
        NoteStore store(base);
        store.open();
        EXPECT_EQ(readFile(ind), c.haveIndex ? "0 0 kept\r\n" : "");
        EXPECT_EQ(readFile(txb), c.haveBody ? "body" : "");
        EXPECT_EQ(store.index().count(), c.haveIndex ? 1 : 0);
    }
}

TEST_F(NoteStoreTest, LoadSortsTitlesAndReadsEachBodyAtItsOwnOffset) {
    // Lines in no particular order; two of them share bytes.
    writePair("11 6 Banana\r\n"
              "0 6 cherry\r\n"
              "6 5 apple\r\n"
              "0 3 cherry pit\r\n",
              "CHERRYapplebanana");
    NoteStore store(base);
    store.open();
    EXPECT_EQ(readNotes(store), (std::vector<Note>{{"apple", "apple"},
                                                   {"Banana", "banana"},
                                                   {"cherry", "CHERRY"},
                                                   {"cherry pit", "CHE"}}));
    // 6 + 6 + 5 + 3 = 20: the sum covers the lengths of the listed entries even where bodies
    // overlap, so it exceeds the 17-byte body file here.
    EXPECT_EQ(store.index().usedBytes(), 20);
    // Entries keep the numbers of their lines.
    EXPECT_EQ(store.index().entryNumberAt(0), 3);
    EXPECT_EQ(store.index().entryNumberAt(3), 4);
}

// A lone LF stays inside the title, so "a\n1 1 b" is one title. A CR alone ends a line, and the
// last line needs no end. Blank lines and "12 34" (fewer than two blanks) yield no entry, and
// non-numeric fields read as 0.
TEST_F(NoteStoreTest, IndexLinesEndAtCrOrCrLfButNotAtALoneLf) {
    struct Case {
        std::string index;
        std::vector<IndexEntry> entries; // in list order
    };
    const Case cases[] = {
        {"", {}},
        {"0 1 a\r\n1 1 b\r\n", {{0, 1, "a"}, {1, 1, "b"}}},
        {"1 1 b\r0 1 a", {{0, 1, "a"}, {1, 1, "b"}}},
        {"0 1 a\n1 1 b\r\n", {{0, 1, "a\n1 1 b"}}},
        {"12 0 \r\n12 34\r\n\r\n0 1 a\r\n\r\n", {{12, 0, ""}, {0, 1, "a"}}},
        {"x y t\r\n", {{0, 0, "t"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // The body file is the same for every case; only the reading of the index lines is under
        // test.
        writePair(c.index, "xy");
        NoteStore store(base);
        store.open();
        EXPECT_EQ(store.index().entriesInListOrder(), c.entries);
    }
}

TEST_F(NoteStoreTest, RewriteKeepsTitlesWithBlanksAndWritesListOrder) {
    writePair("1 1 zed\r\n0 1  two  blanks  \r\n2 0 \r\n", "ab");
    NoteStore store(base);
    store.open();
    NoteStoreSteps::RewriteIndex(store);
    // The title " two  blanks  " keeps its leading and trailing blanks because everything after
    // the second blank belongs to the title.
    EXPECT_EQ(readFile(ind), "2 0 \r\n0 1  two  blanks  \r\n1 1 zed\r\n");
    EXPECT_EQ(readCollection(base),
              (std::vector<Note>{{"", ""}, {" two  blanks  ", "a"}, {"zed", "b"}}));
    EXPECT_EQ(folderFiles(), pairOnly());
}

TEST_F(NoteStoreTest, EqualTitlesKeepTheOrderOfTheFileAndNewOnesGoLast) {
    writePair("0 1 same\r\n1 1 SAME\r\n2 1 Same\r\n", "123");
    NoteStore store(base);
    store.open();
    // Position 3: the three titles of equal weight keep their file order, and the one saved last
    // goes after them.
    EXPECT_EQ(store.saveAsNew("4", "sAME"), 3);
    EXPECT_EQ(readNotes(store),
              (std::vector<Note>{{"same", "1"}, {"SAME", "2"}, {"Same", "3"}, {"sAME", "4"}}));
    NoteStoreSteps::RewriteIndex(store);
    EXPECT_EQ(readCollection(base), readNotes(store));
}

TEST_F(NoteStoreTest, SaveInPlaceAppendsTheBodyAndRewritesTheIndex) {
    for (const Text &text : {Text("a longer yellow fruit"), Text("s"), Text()}) {
        SCOPED_TRACE(text);
        writeCollection(base, {{"banana", "yellow"}, {"apple", "red fruit"}});
        NoteStore store(base);
        store.open();
        const int64_t oldSize = store.bodyFileSize();
        const int64_t oldUsed = store.index().usedBytes();

        // The sorted list is apple, banana, so position 1 is banana; the result is its position
        // after the save.
        EXPECT_EQ(store.saveInPlace(1, text), 1);

        const auto length = static_cast<int64_t>(text.size());
        // Banana's old body "yellow" is 6 bytes and is replaced by the new length; for "a longer
        // yellow fruit" that is +21 - 6 = +15.
        EXPECT_EQ(store.index().usedBytes(), oldUsed + length - 6);
        // The file only grows: the new body is appended, and the old six bytes stay behind unused.
        EXPECT_EQ(store.bodyFileSize(), oldSize + length);
        // The new banana line points at oldSize, the old end of the body file; apple's body stays
        // at offset 6, after "yellow", and lines are written in list order.
        EXPECT_EQ(readFile(ind), "6 9 apple\r\n" + formatIndexLine({oldSize, length, "banana"}));
        const std::vector<Note> expected{{"apple", "red fruit"}, {"banana", text}};
        EXPECT_EQ(readNotes(store), expected);
        EXPECT_EQ(readCollection(base), expected);
        EXPECT_EQ(folderFiles(), pairOnly());
    }
}

TEST_F(NoteStoreTest, SaveAsNewAppendsExactlyOneIndexLine) {
    struct Case {
        std::string index;
        bool needsLineEnd; // the file does not end with CR LF
    };
    const Case cases[] = {
        {"", false},         {"0 3 abc\r\n", false}, {"0 3 abc", true},
        {"0 3 abc\r", true}, {"0 3 abc\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        writePair(c.index, "abc");
        NoteStore store(base);
        store.open();
        const std::vector<Note> before = readNotes(store);

        const int pos = store.saveAsNew("hello", "new note");

        // "3 5": the body is appended at offset 3, the old size of "abc", with the 5 bytes of
        // "hello". A file not ending in CR LF first gets one, so the new line stays separate.
        EXPECT_EQ(readFile(ind), c.index + (c.needsLineEnd ? "\r\n" : "") + "3 5 new note\r\n");
        EXPECT_EQ(readFile(txb), "abchello");
        std::vector<Note> expected = before;
        // The new note goes in at whatever position saveAsNew returned, so the check holds for any
        // place the sort chooses.
        expected.insert(expected.begin() + pos, {"new note", "hello"});
        EXPECT_EQ(readNotes(store), expected);
        EXPECT_EQ(readCollection(base), expected);
    }
}

TEST_F(NoteStoreTest, RenameSortsAgainAndReturnsTheNotesNewPosition) {
    struct Case {
        int pos;
        Text title;
        int newPos;
        std::vector<Text> titles;
    };
    const Case cases[] = {
        {0, "date", 2, {"banana", "cherry", "date"}},
        {2, "Aardvark", 0, {"Aardvark", "apple", "banana"}},
        {1, "BANANA split", 1, {"apple", "BANANA split", "cherry"}},
        {1, "", 0, {"", "apple", "cherry"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        writeCollection(base, {{"cherry", "dark red"}, {"apple", "green"}, {"banana", "long"}});
        NoteStore store(base);
        store.open();
        // The body is taken before the rename so that the test can check it follows the note to
        // its new position.
        const Text body = readNotes(store)[static_cast<size_t>(c.pos)].second;

        // For example, renaming apple at 0 to "date" moves it past cherry to position 2.
        EXPECT_EQ(store.rename(c.pos, c.title), c.newPos);

        EXPECT_EQ(titlesOf(store), c.titles);
        EXPECT_EQ(readNotes(store)[static_cast<size_t>(c.newPos)], Note(c.title, body));
        EXPECT_EQ(readCollection(base), readNotes(store));
    }
}

TEST_F(NoteStoreTest, RemoveDropsTheLineAndLeavesTheBodyAsUnusedBytes) {
    writeCollection(base, {{"cherry", "dark red"}, {"apple", "green"}, {"banana", "long"}});
    NoteStore store(base);
    store.open();
    const int64_t size = store.bodyFileSize();

    // The sorted list is apple, banana, cherry, so position 1 is banana, whose body "long" is 4
    // bytes.
    store.remove(1); // banana

    EXPECT_EQ(store.bodyFileSize(), size);
    EXPECT_EQ(store.index().usedBytes(), size - 4);
    // cherry's "dark red" was written first at offset 0, then apple at 8; the line of banana,
    // written at 13, is gone.
    EXPECT_EQ(readFile(ind), "8 5 apple\r\n0 8 cherry\r\n");
    EXPECT_EQ(readNotes(store), (std::vector<Note>{{"apple", "green"}, {"cherry", "dark red"}}));
    EXPECT_EQ(readCollection(base), readNotes(store));
}

TEST_F(NoteStoreTest, BodiesOutsideTheBodyFileFailWithError62) {
    struct Case {
        std::string line;
        std::optional<Text> body; // nothing: the read fails
    };
    // With the 5-byte "abcde", a body reads only when offset and length are non-negative and
    // offset + length <= 5: "5 0" reads empty at the very end, while "6 0" fails. The last row's
    // sum exceeds the int64 range.
    const Case cases[] = {
        {"0 5 x", "abcde"},
        {"2 2 x", "cd"},
        {"5 0 x", ""},
        {"0 6 x", std::nullopt},
        {"5 1 x", std::nullopt},
        {"6 0 x", std::nullopt},
        {"-1 2 x", std::nullopt},
        {"0 -2 x", std::nullopt},
        {"99999999999 1 x", std::nullopt},
        {"4611686018427387904 4611686018427387904 x", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        writePair(c.line + "\r\n", "abcde");
        NoteStore store(base);
        store.open();
        InputFile body(txb);
        // Either the read returns the expected text or it throws Failure 62; a returned text for a
        // failing row, or a throw for a readable row, fails the case.
        try {
            const Text text = store.GetOneText(body, 0);
            EXPECT_EQ(std::optional<Text>(text), c.body);
        } catch (const Failure &f) {
            EXPECT_FALSE(c.body.has_value()) << f.message();
            EXPECT_EQ(f.number, 62);
            EXPECT_EQ(f.description, "Input past end of file");
        }
    }
}

TEST_F(NoteStoreTest, LoadsMoreThan32767Notes) {
    const int n = 40000;
    std::vector<Note> notes;
    // The notes are written in descending title order, so loading must sort them; reversing the
    // vector gives the expected list order.
    for (int i = n - 1; i >= 0; --i) {
        char title[16];
        std::snprintf(title, sizeof title, "note %05d", i);
        notes.emplace_back(title, "body " + std::to_string(i * 7));
    }
    writeCollection(base, notes);
    std::reverse(notes.begin(), notes.end());
    EXPECT_EQ(readCollection(base), notes);
}

// A save, rename or remove that fails at any single step leaves the
// collection as it was before or as it is after the operation, and the
// in-memory list agrees with the files.
TEST_F(NoteStoreTest, FailedChangesLeaveTheListAgreeingWithTheFiles) {
    // Each operation must change the collection, checked by ASSERT_NE on a reference run that also
    // yields the after state.
    const std::pair<const char *, std::function<void(NoteStore &)>> operations[] = {
        {"saveInPlace", [](NoteStore &s) { s.saveInPlace(1, "new body"); }},
        {"saveAsNew", [](NoteStore &s) { s.saveAsNew("new body", "new title"); }},
        {"rename", [](NoteStore &s) { s.rename(0, "zzz"); }},
        {"remove", [](NoteStore &s) { s.remove(1); }},
    };
    const std::vector<Note> start{{"cherry", "dark red"}, {"apple", "green"}, {"banana", "long"}};
    for (const auto &[name, operation] : operations) {
        writeCollection(base, start);
        const std::vector<Note> before = readCollection(base);
        NoteStore reference(base);
        reference.open();
        operation(reference);
        const std::vector<Note> after = readCollection(base);
        ASSERT_NE(before, after) << name;

        for (FsOp op : kEveryFsOp) {
            const int err = errnoFor(op);
            // k selects which call of this kind fails: 1, 2, and so on, until a run in which the
            // fault never fires because the operation made fewer than k such calls.
            for (int k = 1;; ++k) {
                SCOPED_TRACE(testing::Message() << name << ", " << opName(op) << " #" << k);
                writeCollection(base, start);
                NoteStore store(base);
                store.open();
                FailingFileSystem failing;
                failing.failAt(op, k, err);
                bool failed = false;
                {
                    ScopedFileSystem installed(failing);
                    try {
                        operation(store);
                    } catch (const Failure &f) {
                        failed = true;
                        // The Failure must carry the errno that the injected fault returned.
                        EXPECT_EQ(f.number, err);
                    }
                }
                // A failed close of a file only read is no failure of the
                // operation, so a fault may fire without one.
                const std::vector<Note> now = readCollection(base);
                if (failed) {
                    EXPECT_TRUE(failing.failed());
                    // The files must match the state before or the state after, never a mix of the
                    // two.
                    EXPECT_TRUE(now == before || now == after);
                } else {
                    EXPECT_EQ(now, after);
                }
                // Even after a failure, the store's in-memory list must match what the files now
                // hold.
                EXPECT_EQ(readNotes(store), now);
                EXPECT_EQ(folderFiles(), pairOnly());
                if (!failing.failed())
                    break;
            }
        }
    }
}

} // namespace
} // namespace velmora::test
