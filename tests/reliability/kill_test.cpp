// Kills the real velmora-cli with SIGKILL at points spread over a pack and
// over an add of a note, each time on a fresh copy of a collection of a few
// thousand notes, and checks that the collection then opens with every note
// whole: a crash at any moment loses nothing.
#include "child_process.h"
#include "reliability_support.h"
#include "store/index_line.h"
#include "store/note_store.h"
#include "support/collection_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace velmora::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kNotes = 3000;
constexpr int kKills = 20;
constexpr int kCleanRuns = 3;

/// A small deterministic generator, so that every run builds the same bytes.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    uint32_t state_;
};

/// A body of `length` bytes: Polish and ASCII letters, blanks, CR LF, and
/// now and then any byte at all. It starts with a letter, so that no body
/// reads as an access word.
Text makeBody(Lcg &rng, size_t length) {
    static const char letters[] = "abcdefghijklmnoprstuwyz \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"
                                  "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    Text body(length, 'N');
    for (size_t i = 1; i < length; ++i) {
        const uint32_t r = rng.next();
        if (r % 61 == 0 && i + 1 < length) {
            body[i++] = '\r';
            body[i] = '\n';
        } else if (r % 97 == 0) {
            body[i] = static_cast<char>(r >> 12);
        } else {
            body[i] = letters[r % (sizeof letters - 1)];
        }
    }
    return body;
}

/// Writes a collection of kNotes notes at `base`, each live body preceded
/// by a superseded one of about its size, so that half the body file is
/// unused. Some titles are shared by two notes.
void writeWornCollection(const std::string &base) {
    Lcg rng(20240611);
    Text body, index;
    for (int i = 0; i < kNotes; ++i) {
        const size_t length = 200 + rng.next() % 1600;
        body += makeBody(rng, length / 2 + 1); // the superseded copy
        const Text live = makeBody(rng, length);
        const Text title = "Notatka \xA3\xF3\x64\x9F " + std::to_string(i % (kNotes - 400));
        index += formatIndexLine(
            {static_cast<int64_t>(body.size()), static_cast<int64_t>(live.size()), title});
        body += live;
    }
    writeFile(base + ".txb", body);
    writeFile(base + ".ind", index);
}

/// Starts velmora-cli with `args`, standard input from `input`, standard
/// output dropped and standard error into `errors`. Returns the process id,
/// -1 when it could not be started.
pid_t startCli(const std::vector<std::string> &args, const std::string &input,
               const std::string &errors) {
    int error = 0;
    const pid_t pid = spawnProcess(VELMORA_CLI_PATH, args, input, "/dev/null", errors, &error);
    if (pid < 0)
        ADD_FAILURE() << "posix_spawn " << VELMORA_CLI_PATH << ": " << std::strerror(error);
    return pid;
}

class KillTest : public testing::Test {
protected:
    void SetUp() override {
        writeWornCollection(master);
        bodyInput = folder.file("body-input");
        // The new note of "add": larger than a pipe holds, every byte value.
        Lcg rng(7);
        newBody = makeBody(rng, 300'000);
        for (int c = 0; c < 256; ++c)
            newBody += static_cast<char>(c);
        writeFile(bodyInput, newBody);
        before = readCollection(master);
        ASSERT_EQ(before.size(), static_cast<size_t>(kNotes));
    }

    /// A fresh copy of the collection in a folder of its own; returns its base.
    std::string freshCopy(int run) {
        const std::string dir = folder.file("run" + std::to_string(run));
        std::filesystem::create_directory(dir);
        for (const char *ext : {".ind", ".txb"})
            std::filesystem::copy_file(master + ext, dir + "/Notatki" + ext);
        return dir + "/Notatki";
    }

    /// Runs `args` (with the copy's base put in for "BASE") to its end and
    /// returns how long it took.
    SteadyClock::duration cleanRun(std::vector<std::string> args, const std::string &base) {
        std::replace(args.begin(), args.end(), std::string("BASE"), base);
        const std::string errors = folder.file("errors-clean");
        const SteadyClock::time_point start = SteadyClock::now();
        const pid_t pid = startCli(args, bodyInput, errors);
        if (pid < 0)
            return {};
        const int status = waitFor(pid);
        const SteadyClock::duration took = SteadyClock::now() - start;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(errors);
        return took;
    }

    /// The median of kCleanRuns clean runs, each on a fresh copy; `after`
    /// gets the notes that a clean run leaves.
    SteadyClock::duration measure(const std::vector<std::string> &args, std::vector<Note> &after) {
        std::vector<SteadyClock::duration> runs;
        for (int i = 0; i < kCleanRuns; ++i) {
            const std::string base = freshCopy(1000 + i);
            runs.push_back(cleanRun(args, base));
            after = readCollection(base);
            std::filesystem::remove_all(folderOf(base));
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }

    /// Starts `args` on a fresh copy and kills it `delay` after its start.
    /// Returns the copy's base; `killed` tells whether the kill ended it.
    std::string killAfter(std::vector<std::string> args, int run, SteadyClock::duration delay,
                          bool &killed) {
        const std::string base = freshCopy(run);
        std::replace(args.begin(), args.end(), std::string("BASE"), base);
        const std::string errors = folder.file("errors-" + std::to_string(run));
        const pid_t pid = startCli(args, bodyInput, errors);
        killed = false;
        if (pid < 0)
            return base;
        std::this_thread::sleep_until(SteadyClock::now() + delay);
        EXPECT_EQ(kill(pid, SIGKILL), 0) << std::strerror(errno);
        const int status = waitFor(pid);
        killed = WIFSIGNALED(status);
        if (killed)
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(errors);
        return base;
    }

    /// The delay of kill `i` of kKills, spread evenly from 0 to `duration`.
    static SteadyClock::duration delayOf(int i, SteadyClock::duration duration) {
        return duration * i / (kKills - 1);
    }

    /// After a kill: opened afresh, the collection is one of `accepted`,
    /// holds nothing but its pair, and passes "velmora-cli check". Returns
    /// its notes.
    std::vector<Note> expectWhole(const std::string &base,
                                  const std::vector<std::vector<Note>> &accepted) {
        std::vector<Note> now = readCollection(base);
        EXPECT_TRUE(std::find(accepted.begin(), accepted.end(), now) != accepted.end())
            << "after the kill the collection holds " << now.size() << " notes, not as before "
            << "nor as after";
        EXPECT_EQ(filesIn(folderOf(base)),
                  (std::vector<std::string>{"Notatki.ind", "Notatki.lock", "Notatki.txb"}));
        expectCheckPasses(base, now.size());
        return now;
    }

    static std::string folderOf(const std::string &base) {
        return std::filesystem::path(base).parent_path().string();
    }

    TempFolder folder;
    const std::string master = folder.file("Notatki");
    std::string bodyInput;
    Text newBody;
    std::vector<Note> before;
};

TEST_F(KillTest, PackKilledAtAnyMomentLosesNoNote) {
    const std::vector<std::string> args{"pack", "BASE"};
    std::vector<Note> after;
    const SteadyClock::duration duration = measure(args, after);
    ASSERT_TRUE(after == before) << "a clean pack changed the notes";
    const int64_t originalSize = std::filesystem::file_size(master + ".txb");
    int64_t liveBytes = 0;
    for (const Note &note : before)
        liveBytes += static_cast<int64_t>(note.second.size());
    ASSERT_LT(liveBytes * 3, originalSize * 2) << "too few unused bytes to pack";

    // What each kill interrupted, seen in the files it left.
    std::map<std::string, int> seen;
    const auto killOnce = [&](int run, SteadyClock::duration delay) {
        SCOPED_TRACE(testing::Message() << "kill " << run);
        bool killed = false;
        const std::string base = killAfter(args, run, delay, killed);
        const std::vector<std::string> files = filesIn(folderOf(base));
        const bool packedBody = std::count(files.begin(), files.end(), "Notatki.txb.pack~") != 0;
        const bool packedIndex = std::count(files.begin(), files.end(), "Notatki.ind.pack~") != 0;
        const bool swapped =
            static_cast<int64_t>(std::filesystem::file_size(base + ".txb")) != originalSize;
        if (!killed) {
            ++seen["ended on its own"];
            EXPECT_TRUE(swapped) << "the pack ended without packing";
        } else if (packedBody)
            ++seen["writing the packed files"];
        else if (packedIndex)
            ++seen["between the renames"];
        else if (swapped)
            ++seen["after the swap"];
        else
            ++seen["before the packed files"];

        expectWhole(base, {before});
        // Opening finished the pack or undid it: the body file is the old
        // one or the packed one, and the packed one once it was swapped in.
        const int64_t size = static_cast<int64_t>(std::filesystem::file_size(base + ".txb"));
        if (swapped)
            EXPECT_EQ(size, liveBytes);
        else
            EXPECT_TRUE(size == originalSize || size == liveBytes) << size;
        std::filesystem::remove_all(folderOf(base));
    };
    const auto underWay = [&] {
        return seen["writing the packed files"] + seen["between the renames"];
    };

    for (int i = 0; i < kKills && !HasFatalFailure(); ++i)
        killOnce(i, delayOf(i, duration));
    // On a machine busier than during the clean runs every kill may land
    // before the pack begins; later ones then reach it.
    for (int i = kKills;
         i < 2 * kKills && underWay() == 0 && seen["ended on its own"] == 0 && !HasFatalFailure();
         ++i)
        killOnce(i, delayOf(i, duration));

    std::cout << "pack of " << kNotes << " notes, clean run "
              << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()
              << " ms; kills:";
    for (const auto &[what, count] : seen)
        std::cout << " " << what << " " << count << ";";
    std::cout << "\n";
    EXPECT_GT(underWay(), 0) << "no kill landed while the pack was under way";
}

TEST_F(KillTest, AddKilledAtAnyMomentSavesTheNoteWholeOrNotAtAll) {
    const Text title = "Nowa notatka \xAF\xF3\xB3w";
    const std::vector<std::string> args{"--raw", "add", "BASE", title};
    std::vector<Note> after;
    const SteadyClock::duration duration = measure(args, after);
    ASSERT_EQ(after.size(), before.size() + 1);
    ASSERT_NE(std::find(after.begin(), after.end(), Note{title, newBody}), after.end());
    const int64_t originalSize = std::filesystem::file_size(master + ".txb");

    std::map<std::string, int> seen;
    for (int i = 0; i < kKills; ++i) {
        SCOPED_TRACE(testing::Message() << "kill " << i);
        bool killed = false;
        const std::string base = killAfter(args, i, delayOf(i, duration), killed);
        const bool bodyWritten =
            static_cast<int64_t>(std::filesystem::file_size(base + ".txb")) != originalSize;

        const bool saved = expectWhole(base, {before, after}).size() == after.size();
        if (!killed) {
            ++seen["ended on its own"];
            EXPECT_TRUE(saved) << "the add ended without the note";
        } else if (saved)
            ++seen["saved whole"];
        else if (bodyWritten)
            ++seen["body without its entry"];
        else
            ++seen["nothing written"];
        std::filesystem::remove_all(folderOf(base));
        if (HasFatalFailure())
            return;
    }

    std::cout << "add of " << newBody.size() << " bytes to " << kNotes << " notes, clean run "
              << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() << " ms; "
              << kKills << " kills:";
    for (const auto &[what, count] : seen)
        std::cout << " " << what << " " << count << ";";
    std::cout << "\n";
}

} // namespace
} // namespace velmora::test
