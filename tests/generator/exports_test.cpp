// The all-notes exports over a large collection: the layout note by note,
// what the progress hears, and the partial file removed when it stops them
// or a write fails.
#include "generator/exports.h"

#include "base/failure.h"
#include "support/cancelling_progress.h"
#include "support/collection_builder.h"
#include "support/failing_file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

namespace velmora::test {
namespace {

using Steps = std::vector<std::pair<int64_t, int64_t>>;

// Fixture shared by the export tests below: it builds a 10,000-note collection on disk and opens a
// store over it.
class ExportsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so `folder`, `base` and `store` exist before
    // this body writes the collection; `open()` must come after `writeCollection`, since the file
    // is created here.
    ExportsTest() {
        // 10,000 notes, so that each export reports twice (every 4096),
        // with bodies back to back and one out of file order.
        for (int i = 0; i < 10000; ++i) {
            char title[16];
            // Five zero-padded digits make titles such as "n00042", which fit the 16-byte buffer.
            std::snprintf(title, sizeof title, "n%05d", i);
            notes.push_back({title, "body " + std::to_string(i) + "\r\n\xB9"});
        }
        // Swapping two bodies makes note 10 carry the text made for note 9000, and the reverse.
        std::swap(notes[10].second, notes[9000].second);
        writeCollection(base, notes);
        store.open();
    }

    /// What the text export holds for `notes`.
    std::string expectedText() const {
        std::string text = "====== Notes ==== 2026-03-04 ======\r\n";
        for (const Note &n : notes)
            text += "=== => " + n.first + "\r\n" + n.second + "\r\n\r\n";
        return text;
    }

    TempFolder folder;
    const std::string base = folder.file("Notes");
    const std::string out = folder.file("all.txt");
    std::vector<Note> notes;
    NoteStore store{base};
};

TEST_F(ExportsTest, TextExportWritesEveryNoteAndReportsOnTheWay) {
    CancellingProgress watching;
    SaveFileTextAll(out, store, "Notes", "2026-03-04", watching);
    // A report every 4096 notes gives 4096 and 8192; the next, 12288, is past 10,000, so there are
    // exactly two.
    EXPECT_EQ(watching.steps, (Steps{{4096, 10000}, {8192, 10000}}));
    EXPECT_EQ(readFile(out), expectedText());
}

TEST_F(ExportsTest, UnicodeExportWritesWhatTheTextExportWritesInUtf16) {
    CancellingProgress watching;
    saveUnicodeAll(out, store, "Notes", "2026-03-04", watching);
    EXPECT_EQ(watching.steps, (Steps{{4096, 10000}, {8192, 10000}}));
    // The UTF-16 export is the text export's content converted, behind the byte-order mark 0xFF
    // 0xFE.
    EXPECT_EQ(readFile(out), "\xFF\xFE" + ConvertToUniCode(expectedText()));
}

TEST_F(ExportsTest, StoppedExportsLeaveNoFile) {
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        // An older file is put in place first, so the check below also covers a file that existed
        // before the export.
        writeFile(out, "an older export");
        CancellingProgress text(cancelAt);
        EXPECT_THROW(SaveFileTextAll(out, store, "Notes", "2026-03-04", text), Cancelled);
        // The progress hears exactly as many reports as the one that cancels, so nothing is
        // reported after it.
        EXPECT_EQ(static_cast<int>(text.steps.size()), cancelAt);
        EXPECT_FALSE(std::filesystem::exists(out));

        CancellingProgress unicode(cancelAt);
        EXPECT_THROW(saveUnicodeAll(out, store, "Notes", "2026-03-04", unicode), Cancelled);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Stopped exports must leave the collection files as written.
    EXPECT_EQ(readCollection(base), notes);
}

TEST_F(ExportsTest, AFailedWriteOrCloseRemovesThePartialOutput) {
    using FsOp = FailingFileSystem::Op;
    const std::pair<const char *, std::function<void()>> exports[] = {
        {"text, all notes", [&] { SaveFileTextAll(out, store, "Notes", "2026-03-04"); }},
        {"UTF-16, all notes", [&] { saveUnicodeAll(out, store, "Notes", "2026-03-04"); }},
        {"text, one note", [&] { saveTextFile(out, notes[0].second); }},
        {"UTF-16, one note", [&] { saveUnicodeNote(out, notes[0].second); }},
    };
    for (const auto &[name, run] : exports) {
        // The output is the last file an export closes.
        FailingFileSystem counting;
        {
            ScopedFileSystem installed(counting);
            run();
        }
        const int closes = counting.calls(FsOp::Close);
        for (const auto &[op, k, err] :
             {std::tuple{FsOp::Write, 1, ENOSPC}, std::tuple{FsOp::Close, closes, EIO}}) {
            SCOPED_TRACE(testing::Message() << name << ", failed step " << static_cast<int>(op));
            writeFile(out, "an older export");
            FailingFileSystem failing;
            failing.failAt(op, k, err);
            std::optional<Failure> failure;
            {
                ScopedFileSystem installed(failing);
                try {
                    run();
                } catch (const Failure &f) {
                    failure = f;
                }
            }
            ASSERT_TRUE(failing.failed());
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->number, err);
            // The failure must name the output path, not a work or collection file.
            EXPECT_EQ(failure->path, out);
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
    EXPECT_EQ(readCollection(base), notes);
}

} // namespace
} // namespace velmora::test
