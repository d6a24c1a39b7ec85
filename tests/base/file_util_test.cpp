// File helpers: bounded reads, appends, crash-safe replacement, paths.
#include "base/file_util.h"

#include "base/failure.h"
#include "base/platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

// Passes every call on to the real file system, records the reads, and can
// fail the k-th write or every rename with a real errno.
class RecordingFileSystem final : public FileSystem {
public:
    // One readAt call as it reached the file system: the offset and count asked for, not the bytes
    // returned.
    struct Read {
        int64_t offset;
        size_t count;
    };
    std::vector<Read> reads;
    // The ranges asked to be written back early: offset, length.
    std::vector<std::pair<int64_t, int64_t>> writebacks;
    // Matched against a count of every write call, the failing one included; since the count
    // starts at 1, 0 never matches.
    int failWriteNumber = 0;      // 1-based; 0 fails none
    bool tearFailedWrite = false; // the failing write puts half its bytes in first
    bool failRename = false;

    Handle open(const std::string &path, OpenMode mode) override { return real().open(path, mode); }
    // Every read is recorded before it is passed on, so a test can prove that a refused range
    // reached the disk not at all.
    size_t readAt(Handle handle, int64_t offset, char *buffer, size_t count) override {
        reads.push_back({offset, count});
        return real().readAt(handle, offset, buffer, count);
    }
    void write(Handle handle, std::string_view data) override {
        if (++writes_ == failWriteNumber) {
            // A full disk takes what fits and refuses the rest.
            if (tearFailedWrite)
                real().write(handle, data.substr(0, data.size() / 2));
            // The failure is thrown after any torn half, like a disk that filled midway; the
            // caller must undo what landed.
            throw failureFromErrno(ENOSPC);
        }
        real().write(handle, data);
    }
    void sync(Handle handle) override { real().sync(handle); }
    // Each range is recorded as asked, for comparison with the exact 8 MB steps below.
    void startWriteback(Handle handle, int64_t offset, int64_t length) override {
        writebacks.emplace_back(offset, length);
        real().startWriteback(handle, offset, length);
    }
    int64_t size(Handle handle) override { return real().size(handle); }
    void truncate(Handle handle, int64_t size) override { real().truncate(handle, size); }
    void close(Handle handle) override { real().close(handle); }
    void rename(const std::string &from, const std::string &to) override {
        // Refused before the real rename, so the target keeps its old contents and the temporary
        // file is left for the code under test to remove.
        if (failRename)
            throw failureFromErrno(EACCES);
        real().rename(from, to);
    }
    void remove(const std::string &path) override { real().remove(path); }
    bool exists(const std::string &path) override { return real().exists(path); }
    void syncFolderOf(const std::string &path) override { real().syncFolderOf(path); }

private:
    // ScopedFileSystem installs this recorder for its scope; every call it does not alter goes to
    // the platform's real file system.
    static FileSystem &real() { return platform::realFileSystem(); }
    int writes_ = 0;
};

// Names only, for checking that no temporary file is left beside the target.
std::set<std::string> filesIn(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// --- InputFile -------------------------------------------------------------------

TEST(FileUtilTest, ReadAtReturnsTheBytesOfARangeInsideTheFile) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    // The length 10 is given because the bytes hold a NUL; the literal is split after \xFF so that
    // 89 are not read as more hex digits.
    const std::string contents("0123\r\n\0\xFF"
                               "89",
                               10);
    writeFile(path, contents);
    InputFile in(path);
    ASSERT_EQ(in.size(), 10);
    // Empty ranges at the start and at the very end lie inside the file and give an empty string.
    const std::vector<std::pair<int64_t, int64_t>> ranges = {
        {0, 10}, {0, 0}, {3, 4}, {6, 2}, {9, 1}, {10, 0},
    };
    for (auto [offset, length] : ranges)
        EXPECT_EQ(in.readAt(offset, length),
                  contents.substr(static_cast<size_t>(offset), static_cast<size_t>(length)))
            << offset << "+" << length;
}

TEST(FileUtilTest, ReadAtRefusesARangePastTheEndWithoutReading) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    writeFile(path, "0123456789");
    RecordingFileSystem fs;
    ScopedFileSystem installed(fs);
    // The file is opened with the recorder installed, so its reads are counted.
    InputFile in(path);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Each range passes the end, is negative, or overflows offset + length: kMax + 1 and 1 + kMax
    // would wrap past the top of int64.
    const std::vector<std::pair<int64_t, int64_t>> ranges = {
        {0, 11}, {10, 1}, {11, 0}, {9, 2}, {-1, 1}, {-1, 0}, {5, -1}, {kMax, 1}, {1, kMax},
    };
    for (auto [offset, length] : ranges) {
        SCOPED_TRACE(testing::Message() << offset << "+" << length);
        try {
            in.readAt(offset, length);
            ADD_FAILURE() << "no Failure thrown";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, 62);
            EXPECT_EQ(f.message(), "Input past end of file (62)");
        }
    }
    // With no read recorded, every range was refused before any byte was asked for.
    EXPECT_TRUE(fs.reads.empty()) << "a refused range reads nothing";
}

TEST(FileUtilTest, ReadAtStaysInsideTheRange) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    writeFile(path, std::string(5000, 'x'));
    RecordingFileSystem fs;
    ScopedFileSystem installed(fs);
    InputFile in(path);
    EXPECT_EQ(in.readAt(1000, 3000), std::string(3000, 'x'));
    ASSERT_FALSE(fs.reads.empty());
    for (const auto &read : fs.reads) {
        EXPECT_GE(read.offset, 1000);
        // A read that strayed before 1000 or past 4000 in the 5000-byte file would show here.
        EXPECT_LE(read.offset + static_cast<int64_t>(read.count), 4000);
    }
}

TEST(FileUtilTest, ReadIntoFillsTheCallersBufferOnlyForARangeInsideTheFile) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    writeFile(path, "0123456789");
    RecordingFileSystem fs;
    ScopedFileSystem installed(fs);
    InputFile in(path);

    std::string buffer(8, '#');
    // Bytes 3 to 6 go to buffer[1..4], giving "#3456###"; the zero-length read at the end then
    // writes nothing.
    in.readInto(3, 4, buffer.data() + 1);
    EXPECT_EQ(buffer, "#3456###");
    in.readInto(10, 0, buffer.data());
    EXPECT_EQ(buffer, "#3456###");

    struct Row {
        int64_t offset, length;
        bool holds;
    };
    const Row rows[] = {
        {0, 10, true},  {10, 0, true},  {9, 1, true},
        {0, 0, true},   {0, 11, false}, {10, 1, false},
        {-1, 1, false}, {5, -1, false}, {std::numeric_limits<int64_t>::max(), 1, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.offset << "+" << r.length);
        // holds answers the question readInto checks: a range it rejects makes readInto throw 62
        // naming the file, read nothing and leave the buffer as it was.
        EXPECT_EQ(in.holds(r.offset, r.length), r.holds);
        if (r.holds)
            continue;
        const size_t readsBefore = fs.reads.size();
        try {
            in.readInto(r.offset, r.length, buffer.data());
            ADD_FAILURE() << "no Failure thrown";
        } catch (const Failure &f) {
            EXPECT_EQ(f.number, 62);
            EXPECT_EQ(f.path, path);
        }
        EXPECT_EQ(fs.reads.size(), readsBefore) << "a refused range reads nothing";
        EXPECT_EQ(buffer, "#3456###");
    }
}

TEST(FileUtilTest, ReadAtFailsWhenTheFileShrankSinceOpening) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    writeFile(path, "0123456789");
    InputFile in(path);
    // The file shrinks to 4 bytes after opening; bytes 2 to 7 can then not all be read, and the
    // read fails with 62 rather than returning fewer bytes.
    std::filesystem::resize_file(path, 4);
    try {
        in.readAt(2, 6);
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.message(), "Input past end of file (62)");
    }
}

TEST(FileUtilTest, OpeningAMissingFileOrAFolderFailsWithItsErrno) {
    TempFolder folder;
    try {
        // A missing file fails with ENOENT and a folder with EISDIR, as errno names them.
        InputFile in(folder.file("missing"));
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, ENOENT);
    }
    try {
        InputFile in(folder.path());
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, EISDIR);
    }
}

TEST(FileUtilTest, ReadWholeFileKeepsEveryByte) {
    TempFolder folder;
    std::string contents;
    // Every byte value, NUL, CR and LF included, must come back unchanged.
    for (int b = 0; b < 256; ++b)
        contents += static_cast<char>(b);
    writeFile(folder.file("all"), contents);
    writeFile(folder.file("empty"), "");
    EXPECT_EQ(readWholeFile(folder.file("all")), contents);
    EXPECT_EQ(readWholeFile(folder.file("empty")), "");
    EXPECT_EQ(fileSizeOf(folder.file("all")), 256);
}

// --- replaceFileSafely ---------------------------------------------------------------

TEST(FileUtilTest, ReplaceFileSafelyReplacesContentsAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("notes.ind");
    writeFile(path, "old contents that are longer than the new ones");
    // The new contents are shorter, so any tail of the old file would show; only notes.ind in the
    // folder means the temporary was renamed over it.
    replaceFileSafely(path, "new\r\n");
    EXPECT_EQ(readFile(path), "new\r\n");
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"notes.ind"});

    // A file that does not exist yet is created the same way.
    const std::string fresh = folder.file("fresh.txb");
    // Empty contents still create the file.
    replaceFileSafely(fresh, "");
    EXPECT_TRUE(fileExists(fresh));
    EXPECT_EQ(readFile(fresh), "");
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"notes.ind", "fresh.txb"}));
}

TEST(FileUtilTest, FailedReplaceKeepsTheOldFileAndRemovesTheTemporaryOne) {
    struct Case {
        const char *name;
        int failWriteNumber;
        bool failRename;
        int expectedErrno;
    };
    // The first write fails with a full disk, or the writing succeeds and the rename is refused;
    // either way the old file must stay and no temporary remain.
    const Case cases[] = {
        {"write fails", 1, false, ENOSPC},
        {"rename fails", 0, true, EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("notes.ind");
        writeFile(path, "old");
        RecordingFileSystem fs;
        fs.failWriteNumber = c.failWriteNumber;
        fs.failRename = c.failRename;
        {
            // The recorder is installed only around the replace.
            ScopedFileSystem installed(fs);
            try {
                replaceFileSafely(path, "new");
                ADD_FAILURE() << "no Failure thrown";
            } catch (const Failure &f) {
                EXPECT_EQ(f.number, c.expectedErrno);
            }
        }
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"notes.ind"});
    }
}

// --- appendToFile, createFileIfMissing ----------------------------------------------

// A large file synced at its end asks for its bytes to go to disk early, a
// step of 8 MB at a time, each range once.
TEST(FileUtilTest, StartWritebackAsksForWhatWasWrittenSinceInStepsOfEightMegabytes) {
    TempFolder folder;
    const std::string path = folder.file("large.bin");
    RecordingFileSystem fs;
    ScopedFileSystem installed(fs);
    constexpr int64_t kMiB = int64_t{1} << 20;
    const std::string piece(static_cast<size_t>(3 * kMiB), 'p');
    OutputFile out(path, FileSystem::OpenMode::Truncate);
    // With nothing written yet, this asks for no range.
    out.startWriteback(); // nothing written
    for (int i = 0; i < 6; ++i) {
        out.write(piece);
        // The bytes pending after each piece run 3, 6, 9 MB: the third and sixth calls each reach
        // 8 MB and ask for the 9 MB since the last range, giving {0, 9 MB} and {9 MB, 9 MB}; the
        // calls at 3 and 6 MB ask nothing.
        out.startWriteback();
    }
    // sync adds no range of its own, as the exact list of two shows.
    out.sync();
    out.close();
    EXPECT_EQ(fs.writebacks,
              (std::vector<std::pair<int64_t, int64_t>>{{0, 9 * kMiB}, {9 * kMiB, 9 * kMiB}}));
    // Six pieces of 3 MB make 18 MB on disk.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(18 * kMiB));
}

TEST(FileUtilTest, AppendToFileCreatesAndThenAppends) {
    TempFolder folder;
    const std::string path = folder.file("run.log");
    appendToFile(path, "one\r\n");
    EXPECT_EQ(readFile(path), "one\r\n");
    // An empty append leaves the file as it was.
    appendToFile(path, "");
    appendToFile(path, "two\r\n");
    EXPECT_EQ(readFile(path), "one\r\ntwo\r\n");
}

// A full disk that takes part of an append must not leave the torn piece:
// the next append would start behind it, and an index line torn there
// reads as a note.
TEST(FileUtilTest, FailedAppendIsCutBackToTheOldSize) {
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "torn write" : "nothing written");
        TempFolder folder;
        const std::string path = folder.file("notes.ind");
        writeFile(path, "0 3 one\r\n");
        RecordingFileSystem fs;
        fs.failWriteNumber = 1;
        // Once with nothing written and once with half the new line in the file before the
        // failure.
        fs.tearFailedWrite = torn;
        {
            ScopedFileSystem installed(fs);
            try {
                appendToFile(path, "3 5 a title that does not fit\r\n");
                ADD_FAILURE() << "no Failure thrown";
            } catch (const Failure &f) {
                EXPECT_EQ(f.number, ENOSPC);
                EXPECT_EQ(f.path, path);
            }
        }
        EXPECT_EQ(readFile(path), "0 3 one\r\n");
        // 9 is the length of "0 3 one\r\n", so the torn bytes were cut away and the next append
        // starts at the old end.
        EXPECT_EQ(appendToFile(path, "3 2 two\r\n"), 9) << "returns where the append began";
        EXPECT_EQ(readFile(path), "0 3 one\r\n3 2 two\r\n");
    }
}

// A symlink planted at the temporary name of a replace never redirects the
// write: the file it points to stays as it was and the replaced file is a
// regular file, not a link.
TEST(FileUtilTest, ReplaceNeverWritesThroughASymlinkAtTheTemporaryName) {
    TempFolder folder;
    const std::string path = folder.file("notes.ind");
    const std::string victim = folder.file("victim.txt");
    writeFile(path, "old");
    writeFile(victim, "precious");
    // The link sits at the temporary name, the path with kReplaceSuffix appended.
    std::filesystem::create_symlink(victim, path + kReplaceSuffix);
    replaceFileSafely(path, "new");
    EXPECT_EQ(readFile(path), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(victim), "precious");
    // The planted link itself is gone as well, leaving only the two real files.
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"notes.ind", "victim.txt"}));

    // A dangling one likewise.
    std::filesystem::create_symlink(folder.file("nowhere"), path + kReplaceSuffix);
    replaceFileSafely(path, "newer");
    EXPECT_EQ(readFile(path), "newer");
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
}

TEST(FileUtilTest, CreateFileIfMissingKeepsAnExistingFile) {
    TempFolder folder;
    const std::string path = folder.file("notes.txb");
    EXPECT_FALSE(fileExists(path));
    // A missing file is created empty.
    createFileIfMissing(path);
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(readFile(path), "");

    writeFile(path, "bodies");
    // A file that already has contents is left untouched.
    createFileIfMissing(path);
    EXPECT_EQ(readFile(path), "bodies");
}

// --- paths ----------------------------------------------------------------------------

TEST(FileUtilTest, FolderOf) {
    // The folder is everything before the last slash, except that the root stays "/"; a trailing
    // slash is dropped, and a bare name or an empty path gives an empty folder.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a/b/c.txt", "a/b"},
        {"/home/x/notes.ind", "/home/x"},
        {"/c.txt", "/"},
        {"/", "/"},
        {"a/", "a"},
        {"c.txt", ""},
        {"", ""},
    };
    for (const auto &[path, expected] : rows)
        EXPECT_EQ(folderOf(path), expected) << '"' << path << '"';
}

TEST(FileUtilTest, JoinPath) {
    struct Row {
        std::string folder, name, expected;
    };
    // A slash is added only when the folder lacks one, and an empty folder gives the name alone.
    const std::vector<Row> rows = {
        {"a", "b.txt", "a/b.txt"},
        {"a/", "b.txt", "a/b.txt"},
        {"/", "b.txt", "/b.txt"},
        {"", "b.txt", "b.txt"},
        {"/home/x", "notes.ind", "/home/x/notes.ind"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(joinPath(row.folder, row.name), row.expected)
            << '"' << row.folder << "\" + \"" << row.name << '"';
}

TEST(FileUtilTest, JoinPathUndoesFolderOf) {
    for (const std::string path : {"a/b/c.txt", "/c.txt", "/home/x/notes.ind"}) {
        // The name is what follows the last slash, so joining it to folderOf gives the path back,
        // "/c.txt" included since the root is kept as "/".
        const std::string name = path.substr(path.find_last_of('/') + 1);
        EXPECT_EQ(joinPath(folderOf(path), name), path);
    }
}

} // namespace
} // namespace velmora
