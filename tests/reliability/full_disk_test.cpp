// Runs velmora-cli's changing commands and exports on a collection that lies
// on a small tmpfs filled to the last page, so that the disk runs out at a
// chosen byte: inside the body of a new note, inside its index line, while
// Pack or import writes the new pair, while an export writes its output.
// Each must fail with ENOSPC and leave the collection as it was, byte for
// byte where nothing may change, with no torn line, no phantom note and no
// file left behind; once space is freed the same command and a later save
// work. Mounting needs root: the tests are skipped otherwise.
//
// tmpfs counts whole pages, so the room a file has is the rest of its last
// page plus the free pages. The collections here are built so that each file
// ends where the case needs it, and the free pages are set by shortening a
// file that filled the disk.
#include "cli/cli.h"
#include "reliability_support.h"
#include "store/index_line.h"
#include "store/self_exec.h"
#include "support/collection_builder.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace velmora::test {
namespace {

#define LODZ "\xA3\xF3\x64\x9F"     // Łódź
#define ZAZOLC "Za\xBF\xF3\xB3\xE6" // Zażółć

constexpr const char *kDiskSize = "size=1m";
constexpr const char *kNoSpace = "(28)"; // ENOSPC as velmora-cli reports it

/// Deterministic Windows-1250 text of `length` bytes with CR LF now and then.
Text sampleText(uint32_t seed, size_t length) {
    static const char letters[] = "abcdefghijklmnoprstuwyz \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
    Text text;
    uint32_t state = seed;
    while (text.size() < length) {
        state = state * 1664525u + 1013904223u;
        if ((state >> 8) % 41 == 0 && text.size() + 2 <= length)
            text += "\r\n";
        else
            text += letters[(state >> 8) % (sizeof letters - 1)];
    }
    return text;
}

/// The command a case runs; BASE, OUT, FILE and STUB are put in.
enum class Command { Add, Pack, Import, ExportText, ExportUtf16, ExportExe };

/// How many pages are left free beside the files' own last pages.
enum class Room { None, OnePage, PackedBody, ImportedBody };

struct FullDiskCase {
    const char *name;
    Command command;
    Room room;
    int64_t bodySlack;  // bytes left in the last page of the body file
    int64_t indexSlack; // likewise of the index file; kCutTitle: see below
    const char *fullAt; // the file being written when the disk fills, as reported
};

// The index file keeps room for the numbers of the new note's line and the
// first bytes of its title, so that a torn line would read as a note.
constexpr int64_t kCutTitle = -1;
constexpr size_t kNewBodySize = 3000;

const FullDiskCase kCases[] = {
    {"AddWhoseBodyDoesNotFit", Command::Add, Room::None, 100, 2000, "Notatki.txb"},
    {"AddWhoseBodyFitsExactlyButNoByteOfItsIndexLine", Command::Add, Room::None, kNewBodySize, 0,
     "Notatki.ind"},
    {"AddWhoseIndexLineIsCutInItsTitle", Command::Add, Room::None, kNewBodySize, kCutTitle,
     "Notatki.ind"},
    // The temporary files of Pack and import may be named instead of the
    // files they stand for.
    {"PackWithNoRoomForThePackedBody", Command::Pack, Room::None, 0, 0, "Notatki.txb"},
    {"PackWhosePackedBodyFitsButNotItsIndex", Command::Pack, Room::PackedBody, 0, 0, "Notatki.ind"},
    {"ImportWithNoRoomForTheNewBody", Command::Import, Room::None, 0, 0, "Notatki.txb"},
    {"ImportWhoseNewBodyFitsButNotItsIndex", Command::Import, Room::ImportedBody, 0, 0,
     "Notatki.ind"},
    {"ExportTextAll", Command::ExportText, Room::OnePage, 0, 0, "eksport"},
    {"ExportUtf16All", Command::ExportUtf16, Room::OnePage, 0, 0, "eksport"},
    {"ExportExe", Command::ExportExe, Room::OnePage, 0, 0, "eksport"},
};

void PrintTo(const FullDiskCase &c, std::ostream *os) {
    *os << c.name;
}

class FullDisk : public testing::TestWithParam<FullDiskCase> {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        std::filesystem::create_directory(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDiskSize) != 0)
            GTEST_SKIP() << "cannot mount a tmpfs at " << disk << ": " << std::strerror(errno);
        mounted = true;
        struct statvfs fs {};
        ASSERT_EQ(statvfs(disk.c_str(), &fs), 0) << std::strerror(errno);
        page = static_cast<int64_t>(fs.f_bsize);
        for (const std::string &f : {collectionFolder, outFolder})
            std::filesystem::create_directory(f);
        writeFile(stub, "#!/bin/sh\necho Dravik\n");
    }

    void TearDown() override {
        if (mounted && umount2(disk.c_str(), MNT_DETACH) != 0)
            ADD_FAILURE() << "cannot unmount " << disk << ": " << std::strerror(errno);
    }

    /// Writes the collection: notes with superseded bodies between them (so
    /// that Pack has work), the body file padded with unused bytes and the
    /// index with empty notes and a longer last title, so that each file
    /// leaves the given bytes free in its last page.
    void writeShapedCollection(int64_t bodySlack, int64_t indexSlack) {
        Text body;
        std::vector<IndexEntry> entries;
        for (uint32_t i = 0; i < 24; ++i) {
            if (i % 2 == 0)
                body += sampleText(1000 + i, 700); // superseded
            const Text text = i == 5 ? Text() : sampleText(i, 200 + (i * 337) % 1500);
            entries.push_back({static_cast<int64_t>(body.size()), static_cast<int64_t>(text.size()),
                               "Notatka " LODZ " " + std::to_string(i)});
            body += text;
        }
        body +=
            Text(static_cast<size_t>(slackPad(static_cast<int64_t>(body.size()), bodySlack)), 'u');
        Text index;
        for (int filling = 0;; ++filling) {
            index.clear();
            for (const IndexEntry &entry : entries)
                formatIndexLineInto(index, entry);
            const int64_t pad = slackPad(static_cast<int64_t>(index.size()), indexSlack);
            if (pad == 0)
                break;
            if (pad <= 100) {
                entries.back().title += Text(static_cast<size_t>(pad), '-');
                continue;
            }
            entries.push_back({0, 0, "Pusta " + std::to_string(filling) + " " + Text(50, '-')});
        }
        writeFile(base + ".txb", body);
        writeFile(base + ".ind", index);
    }

    /// The bytes to add to a file of `size` bytes so that `slack` bytes are
    /// left in its last page.
    int64_t slackPad(int64_t size, int64_t slack) const {
        return ((page - (size + slack) % page) % page);
    }

    /// Fills the disk to its last byte with a file of its own.
    void fillDisk() {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string block(static_cast<size_t>(page), 'f');
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n > 0)
                continue;
            ASSERT_TRUE(n < 0 && errno == ENOSPC) << std::strerror(errno);
            break;
        }
        ::close(fd);
        ASSERT_EQ(freePages(), 0);
    }

    /// Frees `pages` pages by cutting them off the filling file.
    void leaveFree(int64_t pages) {
        const int64_t size = static_cast<int64_t>(std::filesystem::file_size(filler));
        ASSERT_GE(size, pages * page);
        ASSERT_EQ(::truncate(filler.c_str(), (size / page - pages) * page), 0)
            << std::strerror(errno);
        ASSERT_EQ(freePages(), pages);
    }

    int64_t freePages() const {
        struct statvfs fs {};
        EXPECT_EQ(statvfs(disk.c_str(), &fs), 0) << std::strerror(errno);
        return static_cast<int64_t>(fs.f_bavail);
    }

    static int64_t pagesFor(int64_t bytes, int64_t page) { return (bytes + page - 1) / page; }

    /// Runs velmora-cli in-process; returns the exit code.
    int cli(const std::vector<std::string> &args, const std::string &input = {}) {
        CliEnvironment env;
        env.clock = &clock;
        env.programFolder = folder.path();
        output.clear();
        errors.clear();
        return runCli(args, input, output, errors, env);
    }

    std::vector<std::string> argsOf(Command command) const {
        switch (command) {
        case Command::Add:
            return {"--raw", "add", base, newTitle};
        case Command::Pack:
            return {"pack", base};
        case Command::Import:
            return {"import", importFile, base, "--replace"};
        case Command::ExportText:
            return {"export", "text-all", base, out};
        case Command::ExportUtf16:
            return {"export", "utf16-all", base, out};
        case Command::ExportExe:
            return {"export", "exe", base, out, "--stub", stub};
        }
        return {};
    }

    /// The files beside the pair that neither the pair nor its lock file
    /// are: temporary files a failed command left.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> left;
        for (const std::string &name : filesIn(collectionFolder)) {
            if (name != "Notatki.ind" && name != "Notatki.txb" && name != "Notatki.lock")
                left.push_back(name);
        }
        return left;
    }

    TempFolder folder;
    const std::string disk = folder.file("disk");
    const std::string filler = disk + "/filler";
    const std::string collectionFolder = disk + "/zbior";
    const std::string outFolder = disk + "/wyjscie";
    const std::string base = collectionFolder + "/Notatki";
    const std::string out = outFolder + "/eksport";
    const std::string stub = folder.file("Dravik");
    const std::string importFile = folder.file("przywiezione");
    const Text newTitle = "Nowa " ZAZOLC;
    bool mounted = false;
    int64_t page = 4096;
    FixedClock clock;
    std::string output, errors;
};

TEST_P(FullDisk, FailsWithNoSpaceLeavingTheCollectionWholeAndWorksOnceSpaceIsFreed) {
    const FullDiskCase &c = GetParam();

    // What the command is given: a new note's body, or a file of other notes.
    const Text newBody = sampleText(77, kNewBodySize);
    std::vector<NoteRecord> imported;
    int64_t importedBytes = 0;
    for (uint32_t i = 0; i < 12; ++i) {
        imported.push_back(
            {"Przywieziona " + std::to_string(i), sampleText(500 + i, 900 + i * 40)});
        importedBytes += static_cast<int64_t>(imported.back().body.size());
    }
    writeSelfExecutable(stub, importFile, imported, nullptr);

    int64_t indexSlack = c.indexSlack;
    if (indexSlack == kCutTitle) {
        // The new line's numbers and three bytes of its title; the body file
        // is shaped first, so its size (the new offset) is known.
        writeShapedCollection(c.bodySlack, 0);
        const Text line =
            formatIndexLine({static_cast<int64_t>(std::filesystem::file_size(base + ".txb")),
                             static_cast<int64_t>(newBody.size()), newTitle});
        indexSlack = static_cast<int64_t>(line.find(newTitle)) + 3;
    }
    writeShapedCollection(c.bodySlack, indexSlack);
    const std::vector<Note> before = readCollection(base);
    const Text indBefore = readFile(base + ".ind");
    const Text txbBefore = readFile(base + ".txb");
    int64_t liveBytes = 0;
    for (const Note &note : before)
        liveBytes += static_cast<int64_t>(note.second.size());

    // The output a command gives on a disk with room, for comparing.
    const std::string reference = folder.file("reference");
    std::filesystem::create_directory(reference);
    for (const char *ext : {".ind", ".txb"})
        std::filesystem::copy_file(base + ext, reference + "/Notatki" + ext);

    fillDisk();
    ASSERT_FALSE(HasFatalFailure());
    switch (c.room) {
    case Room::None:
        break;
    case Room::OnePage:
        leaveFree(1);
        break;
    case Room::PackedBody:
        leaveFree(pagesFor(liveBytes, page));
        break;
    case Room::ImportedBody:
        leaveFree(pagesFor(importedBytes, page));
        break;
    }
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<std::string> args = argsOf(c.command);
    const int code = cli(args, newBody);
    EXPECT_EQ(code, kCliFailure) << output << errors;
    EXPECT_NE(errors.find(kNoSpace), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.fullAt), std::string::npos) << errors;

    // Not a byte of the index changed, so no torn line can read as a note;
    // the body file at most gained a body that nothing points at.
    EXPECT_TRUE(readFile(base + ".ind") == indBefore) << "the index file changed";
    const Text txbAfter = readFile(base + ".txb");
    if (c.command == Command::Add && c.bodySlack >= static_cast<int64_t>(newBody.size())) {
        EXPECT_TRUE(txbAfter == txbBefore || txbAfter == txbBefore + newBody)
            << "the body file holds " << txbAfter.size() - txbBefore.size() << " bytes more";
    } else {
        EXPECT_TRUE(txbAfter == txbBefore) << "the body file changed from " << txbBefore.size()
                                           << " to " << txbAfter.size() << " bytes";
    }
    EXPECT_TRUE(readCollection(base) == before);
    expectCheckPasses(base, before.size());
    ASSERT_EQ(cli({"--raw", "list", base}), kCliSuccess) << errors;
    Text titles;
    for (const Note &note : before)
        titles += note.first + "\n";
    EXPECT_EQ(output, titles);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(out)) << "a partial export was left behind";

    // With space again, the same command works and gives what it gives on a
    // disk that never ran out.
    std::filesystem::remove(filler);
    ASSERT_EQ(cli(args, newBody), kCliSuccess) << errors;
    std::vector<Note> after = before;
    switch (c.command) {
    case Command::Add:
        after.emplace_back(newTitle, newBody);
        break;
    case Command::Pack:
        EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(base + ".txb")), liveBytes);
        break;
    case Command::Import:
        after.clear();
        for (const NoteRecord &record : imported)
            after.emplace_back(record.title, record.body);
        break;
    case Command::ExportText:
    case Command::ExportUtf16:
    case Command::ExportExe: {
        const std::string written = readFile(out);
        std::vector<std::string> referenceArgs = args;
        std::replace(referenceArgs.begin(), referenceArgs.end(), base, reference + "/Notatki");
        std::replace(referenceArgs.begin(), referenceArgs.end(), out, reference + "/eksport");
        ASSERT_EQ(cli(referenceArgs), kCliSuccess) << errors;
        EXPECT_TRUE(written == readFile(reference + "/eksport"))
            << "the export differs from one made with room";
        break;
    }
    }
    EXPECT_TRUE(sortedNotes(readCollection(base)) == sortedNotes(after));

    // A later save appends exactly one line, right after the last one.
    const Text indNow = readFile(base + ".ind");
    const int64_t txbNow = static_cast<int64_t>(std::filesystem::file_size(base + ".txb"));
    const Text laterBody = "Po zwolnieniu miejsca\r\n" + sampleText(9, 300);
    ASSERT_EQ(cli({"--raw", "add", base, "P\xF3\x9Fniejsza"}, laterBody), kCliSuccess) << errors;
    EXPECT_TRUE(readFile(base + ".ind") ==
                indNow + formatIndexLine(
                             {txbNow, static_cast<int64_t>(laterBody.size()), "P\xF3\x9Fniejsza"}))
        << readFile(base + ".ind").substr(indNow.size());
    after.emplace_back("P\xF3\x9Fniejsza", laterBody);
    EXPECT_TRUE(sortedNotes(readCollection(base)) == sortedNotes(after));
    expectCheckPasses(base, after.size());
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ChangesAndExports, FullDisk, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FullDiskCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace velmora::test
