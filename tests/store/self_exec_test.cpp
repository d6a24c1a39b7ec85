// Self-executing notes files: writing them, the failures of writing,
// reading them, refusing the stub as the output, and stopping through the
// progress.
#include "self_exec_fixture.h"
#include "support/cancelling_progress.h"

namespace velmora::test {
namespace {

using namespace std::string_literals;

// --- Writing ------------------------------------------------------------

TEST_F(SelfExecTest, ThreeNotesRoundTripInTitleOrder) {
    // The notes are written to the collection out of order, and the export lists them in title
    // order. That order puts "Banana" between "apple" and "cherry", so it is not plain byte order.
    exportCollection({{"cherry", "dark\r\nred"}, {"apple", "green"}, {"Banana", ""}});
    EXPECT_EQ(readBack(),
              (std::vector<Note>{{"apple", "green"}, {"Banana", ""}, {"cherry", "dark\r\nred"}}));
    expectRecordsLengthMatchesFile();
}

TEST_F(SelfExecTest, WritesTheLayoutByteForByte) {
    // A body of 300 bytes shows the order of the length's two bytes.
    const Text body(300, 'b');
    exportCollection({{"ab", "xyz"}, {"cd", body}});
    // Each record is a 16-bit little-endian title length, the title, a 16-bit little-endian body
    // length and the body; 300 is 0x012C, written "\x2C\x01".
    const Text records = "\x02\x00"
                         "ab\x03\x00"
                         "xyz\x02\x00"
                         "cd\x2C\x01"s +
                         body;
    // The trailer is "qoex" followed by the records length as 32 bits, little-endian: 9 bytes for
    // ab/xyz plus 306 for cd give 315, which is 0x13B.
    EXPECT_EQ(readFile(out), stubBytes + records + "qoex\x3B\x01\x00\x00"s);
}

TEST_F(SelfExecTest, EmptyCollectionGivesStubAndEmptyTrailer) {
    exportCollection({});
    // With no notes the trailer's length is zero, and the file is the stub plus 8 bytes.
    EXPECT_EQ(readFile(out), stubBytes + Text("qoex\0\0\0\0", 8));
    EXPECT_EQ(fs::file_size(out), stubBytes.size() + 8);
    EXPECT_EQ(readBack(), std::vector<Note>{});
}

TEST_F(SelfExecTest, OutputGetsTheStubsPermissions) {
    // 0640 shows that the mode is copied from the stub rather than made executable by the export.
    for (auto mode : {fs::perms(0755), fs::perms(0640)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::permissions(stub, mode);
        exportCollection({{"a", "b"}});
        EXPECT_EQ(fs::status(out).permissions() & fs::perms::mask, mode);
    }
}

TEST_F(SelfExecTest, LongBodiesAndTitlesAreCutAndReported) {
    const Text longTitle(40000, 't');
    struct Case {
        const char *name;
        Text title;
        Text body;
        Text expectedTitle;
        Text expectedBody;
        std::vector<Cut> cuts;
    };
    // The limits are 32000 body bytes and 32767 title bytes, and a cut keeps the leading bytes.
    // Each cut is reported under the note's uncut title, the title's cut first when both are cut.
    const Case cases[] = {
        {"body at the limit", "n", Text(32000, 'x'), "n", Text(32000, 'x'), {}},
        {"body one over",
         "n",
         Text(32000, 'x') + "y",
         "n",
         Text(32000, 'x'),
         {{"n", RecordCut::Body}}},
        {"title at the limit", Text(32767, 't'), "b", Text(32767, 't'), "b", {}},
        {"title too long", longTitle, "b", Text(32767, 't'), "b", {{longTitle, RecordCut::Title}}},
        {"both too long",
         longTitle,
         Text(40000, 'x'),
         Text(32767, 't'),
         Text(32000, 'x'),
         {{longTitle, RecordCut::Title}, {longTitle, RecordCut::Body}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The following note "z" shows that a cut record does not shift the records after it.
        EXPECT_EQ(exportCollection({{c.title, c.body}, {"z", "short"}}), c.cuts);
        EXPECT_EQ(readBack(),
                  (std::vector<Note>{{c.expectedTitle, c.expectedBody}, {"z", "short"}}));
        expectRecordsLengthMatchesFile();
    }
}

TEST_F(SelfExecTest, ExportingOverAnExistingFileReplacesIt) {
    writeFile(out, Text(200000, 'Z'));
    // An existing read-only output of another size is still replaced whole.
    fs::permissions(out, fs::perms(0444));
    exportCollection({{"a", "b"}});
    // rec("a", "b") is 2+1+2+1 = 6 bytes, the records length in the trailer.
    EXPECT_EQ(readFile(out), stubBytes + rec("a", "b") + trailer(6));
}

TEST_F(SelfExecTest, EveryByteValueSurvives) {
    const Text bytes = allBytes();
    // Titles and bodies with every byte value, CRLF as a title and a single NUL as a body, all
    // through the list form of the export.
    const std::vector<NoteRecord> notes = {{bytes, bytes + bytes}, {"\r\n", Text(1, '\0')}};
    // No cut callback is given; no note here reaches a limit.
    writeSelfExecutable(stub, out, notes, nullptr);
    const SelfExecContents contents = readSelfExecutable(out, false);
    EXPECT_FALSE(contents.failure);
    EXPECT_EQ(contents.notes, notes);
}

TEST_F(SelfExecTest, LargeCollectionRoundTripsAcrossReadAndWriteChunks) {
    // Well over a megabyte of records, with bodies of varying size so that
    // records straddle any chunk boundary at different points.
    std::vector<Note> notes;
    for (int i = 0; i < 90; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "note %02d", i);
        // Bodies grow by 131 bytes each, from 20000 to 31659, about 2.3 MB in all. The letter
        // pattern starts at a different letter for each note, so shifted data would not compare
        // equal.
        Text body(static_cast<size_t>(20000 + 131 * i), ' ');
        for (size_t j = 0; j < body.size(); ++j)
            body[j] = static_cast<char>('a' + (static_cast<size_t>(i) + j) % 26);
        notes.emplace_back(title, body);
    }
    exportCollection(notes);
    EXPECT_EQ(readBack(), notes);
    expectRecordsLengthMatchesFile();
}

TEST_F(SelfExecTest, ABodyFileLargeEnoughToBeReadAheadRoundTrips) {
    // Over 8 MB of bodies: the export reads the next run on another thread
    // while it writes the records of the current one.
    std::vector<Note> notes;
    for (int i = 0; i < 300; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "note %03d", i);
        Text body(static_cast<size_t>(29000 + 7 * i), ' ');
        for (size_t j = 0; j < body.size(); ++j)
            body[j] = static_cast<char>((static_cast<size_t>(i) * 13 + j) % 251);
        notes.emplace_back(title, body);
    }
    exportCollection(notes);
    // Confirms that the body file is large enough for BodyReader to read ahead, so that path is
    // actually exercised.
    ASSERT_GE(static_cast<int64_t>(fs::file_size(txb)), BodyReader::kReadAheadFrom);
    EXPECT_EQ(readBack(), notes);
    expectRecordsLengthMatchesFile();

    // Stopped at the first report (after 4 MB), with a read ahead under way.
    NoteStore store(base);
    store.open();
    // Stops at the first progress report; the export throws Cancelled and must leave no output.
    CancellingProgress stopping(1);
    EXPECT_THROW(writeSelfExecutable(stub, out, store, nullptr, stopping), Cancelled);
    EXPECT_EQ(stopping.steps.size(), 1u);
    EXPECT_FALSE(fs::exists(out));
}

// --- Write failures -----------------------------------------------------

TEST_F(SelfExecTest, FailureBeforeTheFirstRecordNamesNoNote) {
    writeCollection(base, {{"a", "b"}});
    NoteStore store(base);
    store.open();
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    struct Case {
        const char *name;
        std::string outPath;
        FsOp op;
        int err;
    };
    // The first case fails for real because the folder "none" is absent, so failAt gets a count
    // and errno of 0 and the ENOENT comes from the file system. The second arms the first write,
    // which is the stub's.
    for (const Case &c : {Case{"output cannot be created", folder.file("none/x.exe"), FsOp::Any, 0},
                          Case{"stub write fails", out, FsOp::Write, ENOSPC}}) {
        SCOPED_TRACE(c.name);
        failing.failAt(c.op, c.err ? 1 : 0, c.err);
        try {
            writeSelfExecutable(stub, c.outPath, store, nullptr);
            ADD_FAILURE() << "no failure";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, c.err ? c.err : ENOENT);
            EXPECT_EQ(f.path, c.outPath);
            // No note was being written yet, so the failure names no title.
            EXPECT_EQ(f.title, "");
        }
    }
}

TEST_F(SelfExecTest, WriteFailureNamesTheNoteBeingWritten) {
    std::vector<Note> notes;
    // 60 records of 32012 bytes each, too many for one write.
    for (int i = 0; i < 60; ++i)
        notes.emplace_back("note " + std::to_string(100 + i), Text(32000, 'x'));
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();

    // A clean run shows how the records are cut into writes: the note whose
    // record holds the last byte of the first records write is the one in
    // flight when that write fails.
    WriteSizeFileSystem recording;
    {
        ScopedFileSystem installed(recording);
        // A clean run through WriteSizeFileSystem records the size of each write.
        writeSelfExecutable(stub, out, store, nullptr);
    }
    ASSERT_GE(recording.writes.size(), 3u) << "records should go out in more than one write";
    // The first write is the stub alone, so the second is the first records write.
    ASSERT_EQ(recording.writes[0], stubBytes.size());
    const size_t firstWrite = recording.writes[1];
    size_t end = 0;
    size_t inFlight = 0;
    // Each record takes 4 length bytes, the 8-byte title and 32000 body bytes, and the loop stops
    // at the record that holds the write's last byte. Were firstWrite 65536, records would end at
    // 32012 and 64024, so "note 102" would be in flight.
    while (end + 4 + notes[inFlight].first.size() + 32000 < firstWrite)
        end += 4 + notes[inFlight++].first.size() + 32000;
    // The note in flight must not be the last, so that the failure falls inside the records.
    ASSERT_LT(inFlight, notes.size() - 1);

    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // The second write, the first records write, fails with ENOSPC.
    failing.failAt(FsOp::Write, 2, ENOSPC);
    try {
        writeSelfExecutable(stub, out, store, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, ENOSPC);
        EXPECT_EQ(f.path, out);
        EXPECT_EQ(f.title, notes[inFlight].first);
    }
}

TEST_F(SelfExecTest, DamagedBodyFileNamesTheNote) {
    writeCollection(base, {{"a", "aaaa"}, {"b", "bbbb"}, {"c", "cccc"}});
    // With 6 bytes left, "a" can still be read whole but the 4-byte body of "b" cannot.
    writeFile(txb, "aaaabb"); // the body of "b" now ends past the file
    NoteStore store(base);
    store.open();
    try {
        writeSelfExecutable(stub, out, store, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        // message() gives the description followed by the number in parentheses.
        EXPECT_EQ(f.message(), "Input past end of file (62)");
        EXPECT_EQ(f.title, "b");
    }
}

// A cut export reads like a whole one up to its cut: whatever stops the
// writing removes the output before the failure is reported.
TEST_F(SelfExecTest, AFailedExportLeavesNoOutputBehind) {
    const std::vector<NoteRecord> notes = asRecords({{"a", Text(3000, 'a')}, {"b", "bb"}});
    FailingFileSystem failing;
    // The output's close is the last close of a clean run.
    {
        ScopedFileSystem installed(failing);
        // failAt(Any, 0, 0) is used for a run in which nothing fails, to count the calls.
        failing.failAt(FsOp::Any, 0, 0);
        writeSelfExecutable(stub, out, notes, nullptr);
    }
    // In that run the output's close is the last close, so the close count is the position of the
    // output's close.
    const int outputClose = failing.calls(FsOp::Close);
    ASSERT_GE(outputClose, 2);
    struct Case {
        const char *name;
        FsOp op;
        int k;
        int err;
    };
    const Case cases[] = {
        {"the stub cannot be read", FsOp::Read, 1, EIO},
        {"the disk fills while the stub is written", FsOp::Write, 1, ENOSPC},
        {"the disk fills while the records are written", FsOp::Write, 2, ENOSPC},
        {"the output's close fails", FsOp::Close, outputClose, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier export sits at the output path, so the check below shows that the old file is
        // gone too, not only the new one.
        writeFile(out, "an old export");
        ScopedFileSystem installed(failing);
        failing.tearFailedWrite(true);
        failing.failAt(c.op, c.k, c.err);
        try {
            writeSelfExecutable(stub, out, notes, nullptr);
            ADD_FAILURE() << "no failure";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, c.err);
        }
        // Shows that the armed failure was reached in each case.
        EXPECT_TRUE(failing.failed());
        EXPECT_FALSE(fs::exists(out));
    }
    // No failure changes the stub.
    EXPECT_EQ(readFile(stub), stubBytes);

    // A body that cannot be read stops the export from the store the same way.
    writeCollection(base, {{"a", "aaaa"}, {"b", "bbbb"}});
    // Body "b" now ends past the 5 bytes left.
    writeFile(txb, "aaaab");
    NoteStore store(base);
    store.open();
    try {
        writeSelfExecutable(stub, out, store, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, kReadPastEndError.number);
    }
    EXPECT_FALSE(fs::exists(out));
}

// --- Reading ------------------------------------------------------------

TEST_F(SelfExecTest, ReaderRefusesWhatTheRecordsDoNotHold) {
    const Text good = rec("first", "one");
    struct Case {
        const char *name;
        Text file;
        int failure; // 0 for none
        size_t notesKept;
    };
    // With "12" + good and length good.size()+3, the records would start one byte before the file.
    // With good + good and length 2*good.size(), they start at byte 0 and are read. rec("second",
    // "two") is 2+6+2+3 bytes, so 11 keeps one body byte and 4 keeps two title bytes. As signed
    // 16-bit lengths, "\xFF\xFF" is -1 and "\x00\x80" is -32768. Notes read before a failure are
    // kept.
    const Case cases[] = {
        // The records length itself.
        {"length larger than the file", stubBytes + good + trailer(good.size() + 101), 63, 0},
        {"length one past the stub's start", "12" + good + trailer(good.size() + 3), 63, 0},
        {"length negative", stubBytes + good + trailer(-1), 63, 0},
        {"length most negative", stubBytes + good + trailer(INT32_MIN), 63, 0},
        {"length reaching the file's start", good + good + trailer(2 * good.size()), 0, 2},
        // Records cut short by the records' end.
        {"end inside a body", good + rec("second", "two").substr(0, 11) + trailer(good.size() + 11),
         62, 1},
        {"end inside a title", good + rec("second", "two").substr(0, 4) + trailer(good.size() + 4),
         62, 1},
        {"end inside a title length", good + "\x06" + trailer(good.size() + 1), 62, 1},
        {"end inside a body length", good + "\x01\x00x\x03"s + trailer(good.size() + 4), 62, 1},
        {"end right after a title", good + "\x01\x00x"s + trailer(good.size() + 3), 62, 1},
        {"title longer than what is left", stubBytes + int16le(30000) + "abc" + trailer(5), 62, 0},
        // Negative 16-bit lengths.
        {"negative title length", good + "\xFF\xFF" + good + trailer(good.size() * 2 + 2), 59, 1},
        {"negative body length", good + "\x01\x00x\x00\x80"s + trailer(good.size() + 5), 59, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(out, c.file);
        const SelfExecContents contents = readSelfExecutable(out, true);
        EXPECT_EQ(contents.fileSize, static_cast<int64_t>(c.file.size()));
        EXPECT_TRUE(contents.hasTrailer);
        EXPECT_EQ(contents.magic, "qoex");
        EXPECT_EQ(contents.notes.size(), c.notesKept);
        // Any note kept is the first, read before the failure.
        if (!contents.notes.empty()) {
            EXPECT_EQ(contents.notes[0], (NoteRecord{"first", "one"}));
        }
        if (c.failure == 0) {
            EXPECT_FALSE(contents.failure);
        } else if (contents.failure) {
            // The descriptions that come with 63, 62 and, otherwise, 59.
            const char *text = c.failure == 63   ? "Bad record number"
                               : c.failure == 62 ? "Input past end of file"
                                                 : "Bad record length";
            EXPECT_EQ(contents.failure->number, c.failure);
            EXPECT_EQ(contents.failure->description, text);
        } else {
            ADD_FAILURE() << "no failure reported";
        }
    }
}

TEST_F(SelfExecTest, FilesWithoutTrailer) {
    const Text filler(kOldLayoutStart, '\x90');
    const Text records = rec("old one", "first body") + rec("old two", "");
    const Text oldFile = filler + records;
    const Text notReally = oldFile + "\x05";
    struct Case {
        const char *name;
        Text file;
        bool allowOldLayout;
        Text magic;
        std::vector<NoteRecord> notes;
        int failure; // 0 for none
    };
    // Without a trailer, the magic is the 4 bytes starting 8 before the end, or the first bytes,
    // at most four, when the file is shorter. For the 20-byte "0123456789ABCDEFGHIJ" that is bytes
    // 12 to 15, "CDEF". The older layout is read from kOldLayoutStart only when allowed and only
    // past that offset. The extra "\x05" of notReally starts a title length that is cut, giving 62
    // after both notes.
    const Case cases[] = {
        // Shorter than a trailer: the bytes present, at most four.
        {"empty file", "", true, "", {}, 0},
        {"three bytes", "abc", true, "abc", {}, 0},
        {"seven bytes starting with the magic", Text("qoex\0\0\0", 7), true, "qoex", {}, 0},
        {"eight bytes, a trailer over nothing", Text("qoex\0\0\0\0", 8), true, "qoex", {}, 0},
        // No magic, older layout refused: nothing read, nothing wrong.
        {"bare stub, old layout refused", "0123456789ABCDEFGHIJ", false, "CDEF", {}, 0},
        {"old layout file, old layout refused",
         oldFile,
         false,
         records.substr(records.size() - 8, 4),
         {},
         0},
        // No magic, older layout allowed.
        {"smaller than the older stub", Text(5000, 'x'), true, "xxxx", {}, 0},
        {"exactly the older stub", filler, true, "\x90\x90\x90\x90", {}, 0},
        {"older layout",
         oldFile,
         true,
         records.substr(records.size() - 8, 4),
         {{"old one", "first body"}, {"old two", ""}},
         0},
        {"older layout, not really one",
         notReally,
         true,
         notReally.substr(notReally.size() - 8, 4),
         {{"old one", "first body"}, {"old two", ""}},
         62},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(out, c.file);
        const SelfExecContents contents = readSelfExecutable(out, c.allowOldLayout);
        EXPECT_EQ(contents.fileSize, static_cast<int64_t>(c.file.size()));
        EXPECT_EQ(contents.magic, c.magic);
        // hasTrailer needs both the magic and 8 bytes; the 7-byte case has the magic but no room
        // for the length.
        EXPECT_EQ(contents.hasTrailer, c.magic == "qoex" && c.file.size() >= 8);
        EXPECT_EQ(contents.notes, c.notes);
        EXPECT_EQ(contents.failure ? contents.failure->number : 0, c.failure);
    }
}

TEST_F(SelfExecTest, MissingFileThrows) {
    try {
        // A file that cannot be opened throws instead of coming back as contents.
        readSelfExecutable(folder.file("absent"), true);
        ADD_FAILURE() << "no failure";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, ENOENT);
    }
}

// --- The output is never the stub ---------------------------------------------

// Replacing the output starts by removing it: an output that is the stub,
// by any name, would leave a file of records without the program.
TEST_F(SelfExecTest, AnOutputThatIsTheStubItselfIsRefusedAndTheStubKept) {
    writeCollection(base, {{"a", "b"}});
    NoteStore store(base);
    store.open();
    fs::create_directory(folder.file("sub"));
    // A hard link and a symbolic link give the stub two more names.
    fs::create_hard_link(stub, folder.file("hard link"));
    fs::create_symlink(stub, folder.file("soft link"));
    struct Case {
        std::string stub;
        std::string out;
    };
    // Each case names the stub as the output: by its own path, through ".." or ".", through either
    // link, or with the link given as the stub. Both export forms are tried for each case.
    const Case cases[] = {
        {stub, stub},
        {stub, folder.file("sub/../Dravik")},
        {stub, folder.file("./Dravik")},
        {stub, folder.file("hard link")},
        {stub, folder.file("soft link")},
        {folder.file("soft link"), stub},
    };
    for (const Case &c : cases) {
        for (const bool fromStore : {true, false}) {
            SCOPED_TRACE(c.stub + " -> " + c.out +
                         (fromStore ? " from the store" : " from a list"));
            try {
                if (fromStore)
                    writeSelfExecutable(c.stub, c.out, store, nullptr);
                else
                    writeSelfExecutable(c.stub, c.out, asRecords({{"a", "b"}}), nullptr);
                ADD_FAILURE() << "no failure";
            } catch (const Failure &f) {
                EXPECT_EQ(f.message(), "The output file is the stub itself (58)");
                EXPECT_EQ(f.path, c.out);
                EXPECT_EQ(f.title, "");
            }
            // The stub keeps its bytes and its mode 0755 after each refusal.
            EXPECT_EQ(readFile(stub), stubBytes);
            EXPECT_EQ(fs::status(stub).permissions() & fs::perms::mask, fs::perms(0755));
        }
    }
    // Both links survive, and the link count of 2 shows that no name of the stub was removed.
    EXPECT_TRUE(fs::is_symlink(folder.file("soft link")));
    EXPECT_EQ(fs::hard_link_count(stub), 2u);

    // A file of the stub's name in another folder is another file.
    writeSelfExecutable(stub, folder.file("sub/Dravik"), store, nullptr);
    EXPECT_EQ(readFile(folder.file("sub/Dravik")), stubBytes + rec("a", "b") + trailer(6));
}

// --- Stopping through the progress -------------------------------------------

/// 10,000 notes "n00000" ... with short bodies, so that each walk over
/// them reports twice (every 4096 notes).
std::vector<Note> manyNotes() {
    std::vector<Note> notes;
    for (int i = 0; i < 10000; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "n%05d", i);
        notes.push_back({title, "body " + std::to_string(i)});
    }
    return notes;
}

TEST_F(SelfExecTest, StoppedExportRemovesItsOutput) {
    const std::vector<Note> notes = manyNotes();
    writeCollection(base, notes);
    NoteStore store(base);
    store.open();
    {
        CancellingProgress watching;
        writeSelfExecutable(stub, out, store, nullptr, watching);
        // Steps are (notes done, notes total), reported every 4096 notes, so 10,000 notes give
        // two.
        EXPECT_EQ(watching.steps,
                  (std::vector<std::pair<int64_t, int64_t>>{{4096, 10000}, {8192, 10000}}));
        EXPECT_EQ(readBack(), notes);
    }
    // Cancelling at the first or at the second report removes the output, whether exported from
    // the store or from a list.
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        CancellingProgress fromStore(cancelAt);
        EXPECT_THROW(writeSelfExecutable(stub, out, store, nullptr, fromStore), Cancelled);
        // No report comes after the one that cancels.
        EXPECT_EQ(static_cast<int>(fromStore.steps.size()), cancelAt);
        EXPECT_FALSE(fs::exists(out));

        CancellingProgress fromList(cancelAt);
        EXPECT_THROW(writeSelfExecutable(stub, out, asRecords(notes), nullptr, fromList),
                     Cancelled);
        EXPECT_FALSE(fs::exists(out));
    }
    // The stopped exports leave the collection as it was.
    EXPECT_EQ(readCollection(base), notes);
}

TEST_F(SelfExecTest, StoppedReadingGivesNoNotes) {
    const std::vector<Note> notes = manyNotes();
    writeSelfExecutable(stub, out, asRecords(notes), nullptr);
    // The records length: file size less the stub and the 8-byte trailer.
    const int64_t records =
        static_cast<int64_t>(fs::file_size(out)) - static_cast<int64_t>(stubBytes.size()) - 8;
    CancellingProgress watching;
    EXPECT_EQ(readSelfExecutable(out, false, watching).notes, asRecords(notes));
    // Bytes of records read, of all of them, at every 4096th note.
    ASSERT_EQ(watching.steps.size(), 2u);
    // While reading, each step is bytes read and total records bytes; the second report falls
    // after the first and before the end.
    EXPECT_EQ(watching.steps[0].second, records);
    EXPECT_GT(watching.steps[1].first, watching.steps[0].first);
    EXPECT_LT(watching.steps[1].first, records);

    CancellingProgress stopping(1);
    // Cancelling throws, so no partial list of notes is returned.
    EXPECT_THROW(readSelfExecutable(out, false, stopping), Cancelled);
}

TEST_F(SelfExecTest, StoppedWritingOfAPairLeavesTheOldPair) {
    const std::vector<NoteRecord> notes = asRecords(manyNotes());
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        writeCollection(base, {{"old", "old body"}});
        CancellingProgress stopping(cancelAt);
        // A stopped pair write leaves the old pair readable, with no extra file beside it.
        EXPECT_THROW(writeCollectionPair(base, notes, stopping), Cancelled);
        EXPECT_EQ(readCollection(base), (std::vector<Note>{{"old", "old body"}}));
        EXPECT_EQ(folderFiles(), pairAnd({"Dravik"}));

        // Import stops the same way.
        writeSelfExecutable(stub, out, notes, nullptr);
        CancellingProgress importing(cancelAt);
        SelfExecImport imported;
        // The import is stopped through its progress in the same way, and the old pair stays.
        EXPECT_THROW(importSelfExecutable(out, false, base, imported, importing), Cancelled);
        EXPECT_EQ(readCollection(base), (std::vector<Note>{{"old", "old body"}}));
        // The export is removed so the folder check sees only the pair and the stub.
        fs::remove(out);
        EXPECT_EQ(folderFiles(), pairAnd({"Dravik"}));
    }
    CancellingProgress watching;
    writeCollectionPair(base, notes, watching);
    // Writing a pair also reports every 4096 notes, as notes done of notes total.
    EXPECT_EQ(watching.steps,
              (std::vector<std::pair<int64_t, int64_t>>{{4096, 10000}, {8192, 10000}}));
    EXPECT_EQ(readCollection(base).size(), notes.size());
}

} // namespace
} // namespace velmora::test
