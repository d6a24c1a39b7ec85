// Self-executing notes files back to a collection pair: writing the pair
// from the records, and importing a file in one pass.
#include "self_exec_fixture.h"
#include "support/cancelling_progress.h"

namespace velmora::test {
namespace {

using namespace std::string_literals;

// --- Back to a collection pair ------------------------------------------

TEST_F(SelfExecTest, ExportedNotesBecomeAPairWithNoUnusedBytes) {
    exportCollection(
        {{"\xAF\xF3\xB3w", "all"}, {"cherry", "dark\r\nred"}, {"apple", "green"}, {"banana", ""}});
    const SelfExecContents contents = readSelfExecutable(out, false);
    ASSERT_FALSE(contents.failure);
    const std::string converted = folder.file("Converted");
    writeCollection(converted, {{"old", Text(5000, 'o')}}); // replaced
    writeCollectionPair(converted, contents.notes);

    EXPECT_EQ(readFile(converted + ".ind"), "0 5 apple\r\n"
                                            "5 0 banana\r\n"
                                            "5 9 cherry\r\n"
                                            "14 3 \xAF\xF3\xB3w\r\n");
    NoteStore store(converted);
    store.open();
    EXPECT_EQ(readNotes(store), readCollection(base));
    EXPECT_EQ(store.index().usedBytes(), store.bodyFileSize());
    EXPECT_EQ(store.bodyFileSize(), 17);
}

TEST_F(SelfExecTest, PairIsWrittenBodyFileFirst) {
    const std::vector<NoteRecord> notes = asRecords({{"a", "new body"}});
    writeCollection(base, {{"old", "old body"}});
    {
        FailingFileSystem failing;
        ScopedFileSystem installed(failing);
        // The second rename is the index's: the body file is already
        // replaced, and the new index waits beside the pair.
        failing.failAt(FsOp::Rename, 2, EIO);
        EXPECT_THROW(writeCollectionPair(base, notes), Failure);
    }
    EXPECT_EQ(readFile(txb), "new body");
    EXPECT_EQ(readFile(ind), "0 8 old\r\n");
    EXPECT_EQ(folderFiles(), pairAnd({"Dravik", "Notes.ind.pack~"}));
    // Opening puts that index into place: the old index never reads the new
    // bodies.
    EXPECT_EQ(readCollection(base), (std::vector<Note>{{"a", "new body"}}));
    EXPECT_EQ(folderFiles(), pairAnd({"Dravik"}));
}

// --- Import in one pass ----------------------------------------------------

// importSelfExecutable gives what readSelfExecutable and writeCollectionPair
// give together for a file read whole, and leaves the pair as it was for a
// file whose reading fails, whether notes came before the failure or not.
TEST_F(SelfExecTest, ImportIsReadingThenWritingThePair) {
    const Text good = rec("first", "one") + rec("second", Text(3000, 's'));
    const Text filler(kOldLayoutStart, '\x90');
    const Text breaks = rec("first\r\n0 5 injected", "one") + rec("a\rb\nc", "");
    struct Case {
        const char *name;
        Text file;
    };
    const Case cases[] = {
        {"whole", stubBytes + good + trailer(static_cast<int64_t>(good.size()))},
        {"no notes", stubBytes + trailer(0)},
        {"every byte", stubBytes + rec(allBytes(), allBytes()) + trailer(4 + 512)},
        {"line breaks in titles",
         stubBytes + breaks + trailer(static_cast<int64_t>(breaks.size()))},
        {"cut inside the second body",
         good.substr(0, good.size() - 5) + trailer(static_cast<int64_t>(good.size() - 5))},
        {"bad records length", stubBytes + good + trailer(-1)},
        {"bad first title length", stubBytes + "\xFF\xFF" + good + trailer(2)},
        {"older layout", filler + good},
        {"older layout, a tab in a title and the longest body",
         filler + rec("a\ttab", Text(32000, 'b'))},
    };
    const std::vector<Note> old = {{"old", "old body"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(out, c.file);
        const SelfExecContents read = readSelfExecutable(out, true);

        writeCollection(base, old);
        SelfExecImport imported;
        importSelfExecutable(out, true, base, imported);
        EXPECT_TRUE(imported.opened);
        EXPECT_EQ(imported.found.fileSize, read.fileSize);
        EXPECT_EQ(imported.found.magic, read.magic);
        EXPECT_EQ(imported.found.hasTrailer, read.hasTrailer);
        EXPECT_TRUE(imported.found.notes.empty()) << "written, not kept";
        ASSERT_EQ(imported.found.failure.has_value(), read.failure.has_value());
        if (read.failure) {
            EXPECT_EQ(imported.found.failure->number, read.failure->number);
            EXPECT_EQ(imported.found.failure->path, read.failure->path);
        }
        EXPECT_EQ(imported.notes, static_cast<int>(read.notes.size()));
        const bool written = !read.failure;
        EXPECT_EQ(imported.written, written);
        EXPECT_EQ(imported.refusal.empty(), written) << imported.refusal;
        const std::string importedInd = readFile(ind);
        const std::string importedTxb = readFile(txb);

        writeCollection(base, old);
        if (written) {
            EXPECT_EQ(imported.titlesChanged, writeCollectionPair(base, read.notes));
        }
        EXPECT_EQ(importedInd, readFile(ind));
        EXPECT_EQ(importedTxb, readFile(txb));
        EXPECT_EQ(folderFiles(), pairAnd({"Dravik", "Notes.exe"}));
    }
}

TEST_F(SelfExecTest, ImportOfAMissingFileThrowsAndTouchesNothing) {
    writeCollection(base, {{"old", "old body"}});
    SelfExecImport imported;
    EXPECT_THROW(importSelfExecutable(folder.file("absent"), true, base, imported), Failure);
    EXPECT_FALSE(imported.opened);
    EXPECT_EQ(readCollection(base), (std::vector<Note>{{"old", "old body"}}));
}

// A file that cannot be taken whole, or whose older layout is only a guess
// from a file that is not one, never replaces the pair: the reason is told,
// the pair stays byte for byte, and no new file is left beside it.
TEST_F(SelfExecTest, ImportRefusesWhatItCannotTakeWholeAndKeepsThePair) {
    const Text good = rec("first", "one") + rec("second", "two");
    const auto goodSize = static_cast<int64_t>(good.size());
    const Text filler(kOldLayoutStart, '\x90');
    const Text exported = stubBytes + good + trailer(goodSize);
    const Text program = "\x7f"
                         "ELF" +
                         Text(20000, '\0');
    const std::string noTrailer = "no \"qoex\" trailer at the end";
    const std::string oldGuess = noTrailer + ", and record ";
    const std::string third = std::to_string(kOldLayoutStart + goodSize);
    struct Case {
        const char *name;
        Text file;
        bool allowOldLayout;
        std::string refusal;
        int failure; // 0 for none
        int notesRead;
    };
    const Case cases[] = {
        // The reading fails, after notes or before any.
        {"trailer, cut inside the second record",
         stubBytes + good.substr(0, good.size() - 1) + trailer(goodSize - 1), true,
         "the records cannot be read to their end", 62, 1},
        {"records length beyond the file", stubBytes + good + trailer(goodSize + 200), true,
         "the records length of its trailer does not fit the file", 63, 0},
        {"older layout, cut inside the second record", filler + good.substr(0, good.size() - 1),
         true, noTrailer + ", and the bytes from 9216 on are not records of the older layout", 62,
         1},
        // No trailer, and nothing where the older layout keeps its notes.
        {"older layout not allowed", filler + good, false, noTrailer, 0, 0},
        {"a few blanks", Text(12, ' '), true,
         noTrailer + ", and at 12 bytes too short for the older layout, whose notes start at "
                     "byte 9216",
         0, 0},
        {"exactly the older stub", filler, true,
         noTrailer + ", and at 9216 bytes too short for the older layout, whose notes start at "
                     "byte 9216",
         0, 0},
        // The trailer moved: a copy cut short or lengthened.
        {"export cut by one byte", exported.substr(0, exported.size() - 1), true,
         "\"qoex\" stands 7 bytes before the end, not 8: the file was cut short or lengthened", 0,
         0},
        {"export cut by four bytes", exported.substr(0, exported.size() - 4), true,
         "\"qoex\" stands 4 bytes before the end, not 8: the file was cut short or lengthened", 0,
         0},
        {"export with a line end added", exported + "\r\n", true,
         "\"qoex\" stands 10 bytes before the end, not 8: the file was cut short or lengthened", 0,
         0},
        // A program of this platform is no stub of the older layout, even
        // where its bytes would read as records (zeros: empty notes).
        {"a program without notes", program, true,
         noTrailer + " of this program: it holds no notes", 0, 0},
        // Records that no export writes.
        {"older layout, a body above 32000", filler + good + rec("long", Text(32001, 'x')), true,
         oldGuess + "3 (byte " + third +
             ") holds a body of 32001 bytes, more than 32000: not the older layout",
         0, 2},
        {"older layout, a control character in a title", filler + rec("bad\x01", "x"), true,
         oldGuess + "1 (byte 9216) has a title with control characters: not the older layout", 0,
         0},
        {"older layout, a line break in a title", filler + good + rec("two\r\nlines", "x"), true,
         oldGuess + "3 (byte " + third +
             ") has a title with control characters: not the older layout",
         0, 2},
    };
    const std::vector<Note> old = {{"old", "old body"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeCollection(base, old);
        const std::string before = readFile(ind) + "|" + readFile(txb);
        writeFile(out, c.file);

        SelfExecImport imported;
        importSelfExecutable(out, c.allowOldLayout, base, imported);

        EXPECT_FALSE(imported.written);
        EXPECT_EQ(imported.refusal, c.refusal);
        EXPECT_EQ(imported.found.failure ? imported.found.failure->number : 0, c.failure);
        EXPECT_EQ(imported.notes, c.notesRead);
        EXPECT_EQ(readFile(ind) + "|" + readFile(txb), before);
        EXPECT_EQ(folderFiles(), pairAnd({"Dravik", "Notes.exe"}));
    }
}

// An index line ends at a CR or LF: a title holding one would end its line
// early and make the rest of it an index entry of its own.
TEST_F(SelfExecTest, TitlesWithLineBreaksAreWrittenWithBlanks) {
    struct Case {
        const char *name;
        Text title;
        Text stored;
        int changed;
    };
    const Case cases[] = {
        {"CR LF and an index line behind it", "first\r\n0 5 injected", "first  0 5 injected", 1},
        {"lone CR", "a\rb", "a b", 1},
        {"lone LF", "a\nb", "a b", 1},
        {"nothing but breaks", "\r\n\r", "   ", 1},
        {"none", "plain \t title \xB3", "plain \t title \xB3", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writeCollectionPair(base, {{c.title, "12345"}, {"second", "xy"}}), c.changed);
        EXPECT_EQ(readFile(ind), "0 5 " + c.stored + "\r\n5 2 second\r\n");
        EXPECT_EQ(readFile(txb), "12345xy");
        EXPECT_EQ(readCollection(base).size(), 2u);
    }
    // Titles are counted, not bytes.
    EXPECT_EQ(writeCollectionPair(base, {{"a\r\n", ""}, {"b\r\r\n", ""}, {"c", ""}}), 2);
    EXPECT_EQ(changedTitlesReport(2), "Titles saved with a blank for each CR or LF: 2");
}

} // namespace
} // namespace velmora::test
