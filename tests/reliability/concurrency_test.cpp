// Four lanes of short processes work on one collection at once for a bounded
// time: saves of new notes, saves in place, renames, deletions and packs (by
// store_worker and velmora-cli), imports of self-executing notes files over a
// second collection, and reads (list, show, search, check). Some writers are
// killed with SIGKILL part-way.
//
// A lane changes only the notes it created, and every title and body it
// writes is one never written before, so what the collection must hold
// follows from each lane's own sequence of changes whatever the order of the
// lanes: a change acknowledged (exit 0) is there, one that was killed or
// failed left its note as it was before or after, nothing else. A read may
// only show what some change acknowledged or under way wrote for that title.
//
// VELMORA_SEED replays the choices of a run (the seed is printed at the start
// and in every failure); VELMORA_SOAK_SECONDS runs it longer than the
// default 20 seconds.
//
// What the lanes may leave and see is judged by the model in
// concurrency_model.h; this file holds the run that starts, waits for and
// kills their processes.
#include "child_process.h"
#include "concurrency_model.h"
#include "store/self_exec.h"
#include "support/collection_builder.h"
#include "support/temp_folder.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace velmora::test::concurrency {
namespace {

constexpr int kLanes = 4;
constexpr int kDefaultSeconds = 20;
constexpr int kMostLiveNotesOfALane = 150; // past it a lane deletes instead of adding
constexpr double kKillChance = 0.15;
constexpr auto kHung = std::chrono::seconds(60);
const size_t kImportSetSizes[] = {200, 300, 400};

#define ZOLW "\xAF\xF3\xB3w"    // Żółw
#define LODZ "\xA3\xF3\x64\x9F" // Łódź

uint64_t chosenSeed() {
    if (const char *given = std::getenv("VELMORA_SEED"); given && *given)
        return std::strtoull(given, nullptr, 10);
    std::random_device device;
    return (uint64_t{device()} << 32) | device();
}

int runSeconds() {
    if (const char *given = std::getenv("VELMORA_SOAK_SECONDS"); given && *given)
        return std::max(1, std::atoi(given));
    return kDefaultSeconds;
}

/// Letters, Polish letters, blanks and CR LF; never "<", ">" or "*", so the
/// markers at the start of every body are found only there.
Text fillerText(std::mt19937_64 &rng, size_t length) {
    static const char letters[] = "abcdefghijklmnoprstuwyz \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"
                                  "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    Text text;
    text.reserve(length + 1);
    while (text.size() < length) {
        const uint64_t r = rng();
        if (r % 53 == 0)
            text += "\r\n";
        else
            text += letters[r % (sizeof letters - 1)];
    }
    return text;
}

size_t between(std::mt19937_64 &rng, size_t low, size_t high) {
    return std::uniform_int_distribution<size_t>(low, high)(rng);
}

/// How often a lane picks each operation.
const std::pair<Op, int> kWeights[] = {
    {Op::Add, 20},         {Op::Save, 14},  {Op::Rename, 8},       {Op::Remove, 6},
    {Op::Pack, 3},         {Op::Import, 4}, {Op::List, 7},         {Op::Show, 12},
    {Op::Search, 6},       {Op::Check, 4},  {Op::ListImported, 6}, {Op::ShowImported, 6},
    {Op::CheckImported, 2}};

/// What became of the processes of one kind of operation.
struct OpCounts {
    int started = 0;
    int acknowledged = 0;
    int killed = 0;
    int failed = 0;
    double meanMs = 15; // of the runs that ended on their own
    std::string firstFailure;
};

/// One run: prepares the two collections, keeps every lane busy with one
/// process after another until the time is up, killing some, and tells the
/// model what each was about to do and how it ended.
class ConcurrencyRun {
public:
    ConcurrencyRun(uint64_t seed, const std::string &folder)
        : seed_(seed), findings(seed), model_(findings), folder_(folder) {}

    void prepare();
    void run(SteadyClock::duration length);
    void checkTheEnd();
    void printSummary(SteadyClock::duration took) const;

private:
    void start(Lane &lane);
    Op pick(Lane &lane);
    void startChange(Lane &lane, Running &r);
    void startRead(Lane &lane, Running &r);
    void finish(Lane &lane, int status);

    LaneNote &newNote(Lane &lane);
    Text newTitle(LaneNote &note);
    Text newBody(Lane &lane, LaneNote &note);

    /// Runs a command to its end; returns the exit code (-1 when it did not
    /// exit) with its outputs.
    int runToEnd(const std::string &program, const std::vector<std::string> &args,
                 std::string &output, std::string &errors);
    void checkCollection(const std::string &base, const char *which);

    const uint64_t seed_;

public:
    Findings findings;

private:
    CollectionModel model_;
    std::string folder_;
    std::string base_;         // the collection the lanes change
    std::string importedBase_; // the one that imports replace
    std::string stub_;
    std::string emptyInput_;
    std::vector<Lane> lanes_;
    std::vector<std::string> importFiles_;
    std::map<Op, OpCounts> counts_;
    int killsLanded_ = 0;
};

void ConcurrencyRun::prepare() {
    for (const char *sub : {"collection", "imported", "lanes"})
        std::filesystem::create_directory(folder_ + "/" + sub);
    base_ = folder_ + "/collection/Notatki";
    importedBase_ = folder_ + "/imported/Przywiezione";
    stub_ = folder_ + "/stub";
    emptyInput_ = folder_ + "/empty";
    writeFile(stub_, "#!/bin/sh\nexit 0\n");
    writeFile(emptyInput_, "");

    std::mt19937_64 rng(seed_ ^ 0x5eed);
    for (int i = 0; i < kUntouchedNotes; ++i) {
        const std::string number = std::to_string(10000 + i).substr(1);
        Note note{"Baza " LODZ " " + number,
                  "<base" + number + "> " + fillerText(rng, between(rng, 100, 2500))};
        model_.addUntouched(std::move(note));
    }
    writeCollection(base_, model_.untouched());

    for (size_t s = 0; s < std::size(kImportSetSizes); ++s) {
        std::vector<Note> set;
        std::vector<NoteRecord> records;
        for (size_t k = 0; k < kImportSetSizes[s]; ++k) {
            Note note{"Import " + std::to_string(k), "<set" + std::to_string(s) + "-" +
                                                         std::to_string(k) + "> " +
                                                         fillerText(rng, between(rng, 50, 3000))};
            records.push_back({note.first, note.second});
            set.push_back(std::move(note));
        }
        const std::string file = folder_ + "/imported-" + std::to_string(s);
        writeSelfExecutable(stub_, file, records, nullptr);
        importFiles_.push_back(file);
        model_.addImportSet(std::move(set));
        if (s == 0)
            writeCollectionPair(importedBase_, records);
    }

    for (int w = 0; w < kLanes; ++w) {
        Lane lane;
        lane.number = w;
        lane.rng.seed(seed_ + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(w + 1));
        const std::string prefix = folder_ + "/lanes/" + std::to_string(w);
        lane.input = prefix + ".in";
        lane.output = prefix + ".out";
        lane.errors = prefix + ".err";
        lanes_.push_back(std::move(lane));
    }
}

LaneNote &ConcurrencyRun::newNote(Lane &lane) {
    LaneNote note;
    note.name = "w" + std::to_string(lane.number) + "n" + std::to_string(lane.notes.size());
    note.possible = {NoteState{}};
    lane.notes.push_back(std::move(note));
    return lane.notes.back();
}

Text ConcurrencyRun::newTitle(LaneNote &note) {
    return ZOLW " " + note.name + " t" + std::to_string(note.titlesMade++);
}

Text ConcurrencyRun::newBody(Lane &lane, LaneNote &note) {
    // Now and then a body large enough that a kill may land inside its write.
    const size_t length =
        lane.rng() % 10 == 0 ? between(lane.rng, 20'000, 200'000) : between(lane.rng, 1, 2500);
    return "<" + note.name + "b" + std::to_string(note.bodiesMade++) + "> " +
           fillerText(lane.rng, length);
}

Op ConcurrencyRun::pick(Lane &lane) {
    int total = 0;
    for (const auto &[op, weight] : kWeights)
        total += weight;
    int draw = static_cast<int>(lane.rng() % static_cast<uint64_t>(total));
    Op op = Op::Add;
    for (const auto &[candidate, weight] : kWeights) {
        if (draw < weight) {
            op = candidate;
            break;
        }
        draw -= weight;
    }
    const int live = lane.liveNotes();
    if ((op == Op::Save || op == Op::Rename || op == Op::Remove) && live == 0)
        return Op::Add;
    if (op == Op::Add && live >= kMostLiveNotesOfALane)
        return Op::Remove;
    return op;
}

void ConcurrencyRun::start(Lane &lane) {
    Running r;
    r.op = pick(lane);
    r.started = SteadyClock::now();
    if (changes(r.op))
        startChange(lane, r);
    else
        startRead(lane, r);
    ++counts_[r.op].started;
    lane.running = std::move(r);
}

void ConcurrencyRun::startChange(Lane &lane, Running &r) {
    const std::string worker = VELMORA_STORE_WORKER_PATH;
    const std::string cli = VELMORA_CLI_PATH;
    std::string program = worker;
    std::vector<std::string> args;
    std::string input = emptyInput_;

    // Changes of a note: a live note of the lane picked at random.
    LaneNote *note = nullptr;
    if (r.op == Op::Save || r.op == Op::Rename || r.op == Op::Remove) {
        std::vector<int> live;
        for (size_t i = 0; i < lane.notes.size(); ++i) {
            if (lane.notes[i].live())
                live.push_back(static_cast<int>(i));
        }
        r.note = live[lane.rng() % live.size()];
        note = &lane.notes[static_cast<size_t>(r.note)];
    }

    switch (r.op) {
    case Op::Add: {
        note = &newNote(lane);
        r.note = static_cast<int>(lane.notes.size() - 1);
        r.after = {true, newTitle(*note), newBody(lane, *note)};
        writeFile(lane.input, r.after.body);
        if (lane.rng() % 2 == 0) {
            args = {"add", base_, r.after.title, lane.input};
        } else {
            program = cli;
            args = {"--raw", "add", base_, r.after.title};
            input = lane.input;
        }
        break;
    }
    case Op::Save:
        r.after = note->possible[0];
        r.after.body = newBody(lane, *note);
        writeFile(lane.input, r.after.body);
        args = {"save", base_, r.after.title, lane.input};
        break;
    case Op::Rename:
        r.after = note->possible[0];
        r.after.title = newTitle(*note);
        args = {"rename", base_, note->possible[0].title, r.after.title};
        break;
    case Op::Remove:
        r.after = NoteState{};
        args = {"remove", base_, note->possible[0].title};
        break;
    case Op::Pack:
        if (lane.rng() % 2 == 0)
            program = cli;
        args = {"pack", base_};
        break;
    case Op::Import:
        program = cli;
        args = {"import", importFiles_[lane.rng() % importFiles_.size()], importedBase_,
                "--replace"};
        break;
    default:
        break;
    }
    if (note) {
        model_.wrote(*note, r.after);
        ++note->changesStarted;
    }

    r.what = std::filesystem::path(program).filename().string();
    for (const std::string &arg : args)
        r.what += " " + win1250ToUtf8(arg);
    if (std::uniform_real_distribution<double>(0, 1)(lane.rng) < kKillChance) {
        const double ms =
            std::uniform_real_distribution<double>(0, 1.2)(lane.rng) * counts_[r.op].meanMs;
        r.killAt = r.started + std::chrono::microseconds(static_cast<int64_t>(ms * 1000));
    }
    r.pid = spawnProcess(program, args, input, lane.output, lane.errors);
}

void ConcurrencyRun::startRead(Lane &lane, Running &r) {
    const std::string cli = VELMORA_CLI_PATH;
    std::vector<std::string> args;
    // A note of any lane, in any state it may be in, or an untouched one.
    const auto someTitle = [&]() -> Text {
        const Lane &other = lanes_[lane.rng() % lanes_.size()];
        if (other.notes.empty() || lane.rng() % 4 == 0) {
            r.mustExist = true;
            return model_.untouched()[lane.rng() % model_.untouched().size()].first;
        }
        const size_t pick = lane.rng() % other.notes.size();
        const LaneNote &n = other.notes[pick];
        r.sight = {other.number, static_cast<int>(pick), n.possible, n.changesStarted};
        if (other.running && changes(other.running->op) &&
            other.running->note == static_cast<int>(pick))
            r.sight.possible.push_back(other.running->after);
        const auto &titles = model_.titlesOf(n.name);
        auto it = titles.begin();
        std::advance(it, static_cast<long>(lane.rng() % titles.size()));
        return *it;
    };
    switch (r.op) {
    case Op::List:
        args = {"--raw", "list", base_};
        break;
    case Op::Show:
        r.asked = someTitle();
        args = {"--raw", "show", base_, r.asked};
        break;
    case Op::Search: {
        // Every body of a note starts with "<" and the note's name.
        const Text title = someTitle();
        const std::string &name = *model_.noteOfTitle(title);
        if (r.mustExist) {
            r.untouchedTitle = title;
            r.asked = "<base" + title.substr(title.size() - 4) + ">";
        } else {
            r.asked = "<" + name + "b";
        }
        args = {"--raw", "search", base_, r.asked};
        break;
    }
    case Op::Check:
        args = {"check", base_};
        break;
    case Op::ListImported:
        args = {"--raw", "list", importedBase_};
        break;
    case Op::ShowImported:
        // A title that every imported file holds.
        r.asked = "Import " + std::to_string(lane.rng() % kImportSetSizes[0]);
        r.mustExist = true;
        args = {"--raw", "show", importedBase_, r.asked};
        break;
    case Op::CheckImported:
        args = {"check", importedBase_};
        break;
    default:
        break;
    }
    r.what = "velmora-cli";
    for (const std::string &arg : args)
        r.what += " " + win1250ToUtf8(arg);
    r.pid = spawnProcess(cli, args, emptyInput_, lane.output, lane.errors);
}

void ConcurrencyRun::run(SteadyClock::duration length) {
    const SteadyClock::time_point end = SteadyClock::now() + length;
    for (;;) {
        const SteadyClock::time_point now = SteadyClock::now();
        bool anyRunning = false;
        for (Lane &lane : lanes_) {
            if (lane.running && lane.running->pid < 0) {
                findings.add("a process could not be started", lane.running->what);
                lane.running.reset();
            }
            if (lane.running) {
                Running &r = *lane.running;
                int status = 0;
                const pid_t got = waitpid(r.pid, &status, WNOHANG);
                if (got == r.pid) {
                    finish(lane, status);
                } else if (got < 0 && errno != EINTR) {
                    findings.add("a process could not be waited for",
                                 r.what + ": " + std::strerror(errno));
                    lane.running.reset();
                } else if (!r.killSent && r.killAt && now >= *r.killAt) {
                    kill(r.pid, SIGKILL);
                    r.killSent = true;
                } else if (!r.killSent && now - r.started > kHung) {
                    findings.add("a process ran for over a minute and was killed", r.what);
                    kill(r.pid, SIGKILL);
                    r.killSent = true;
                }
            }
            if (!lane.running && now < end)
                start(lane);
            anyRunning = anyRunning || lane.running.has_value();
        }
        if (!anyRunning)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void ConcurrencyRun::finish(Lane &lane, int status) {
    const Running r = std::move(*lane.running);
    lane.running.reset();
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : -1;
    OpCounts &counts = counts_[r.op];
    if (WIFSIGNALED(status)) {
        if (r.killSent && WTERMSIG(status) == SIGKILL) {
            ++counts.killed;
            ++killsLanded_;
        } else {
            findings.add("a process died of a signal",
                         r.what + ": signal " + std::to_string(WTERMSIG(status)));
        }
    } else {
        const double ms =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - r.started).count();
        counts.meanMs = counts.meanMs * 0.9 + ms * 0.1;
        if (code == 0)
            ++counts.acknowledged;
        else
            ++counts.failed;
    }
    const std::string output = readFile(lane.output);
    const std::string errors = readFile(lane.errors);
    if (exited && code != 0 && counts.firstFailure.empty())
        counts.firstFailure = r.what + ": exit " + std::to_string(code) + ": " + shortened(errors);
    if (changes(r.op))
        model_.changeEnded(lane, r, exited, code, errors);
    else
        model_.readEnded(lanes_, r, exited, code, output, errors);
}

int ConcurrencyRun::runToEnd(const std::string &program, const std::vector<std::string> &args,
                             std::string &output, std::string &errors) {
    const std::string out = folder_ + "/lanes/end.out";
    const std::string err = folder_ + "/lanes/end.err";
    const pid_t pid = spawnProcess(program, args, emptyInput_, out, err);
    if (pid < 0) {
        findings.add("a process could not be started", program);
        return -1;
    }
    const int status = waitFor(pid);
    output = readFile(out);
    errors = readFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ConcurrencyRun::checkCollection(const std::string &base, const char *which) {
    std::string output, errors;
    const int code = runToEnd(VELMORA_CLI_PATH, {"check", base}, output, errors);
    if (code != 0)
        findings.add(std::string("check of ") + which + " failed at the end",
                     "exit " + std::to_string(code) + ": " + shortened(output + errors));
}

void ConcurrencyRun::checkTheEnd() {
    checkCollection(base_, "the collection");
    checkCollection(importedBase_, "the imported collection");
    model_.checkNotes(base_, lanes_);
    model_.checkImported(importedBase_);
    for (Op op : {Op::Add, Op::Save, Op::Rename, Op::Remove, Op::Pack, Op::Import}) {
        const OpCounts &c = counts_[op];
        if (c.acknowledged == 0)
            findings.add(std::string("no ") + opName(op) + " was acknowledged",
                         std::to_string(c.started) + " started; " + c.firstFailure);
    }
    if (killsLanded_ == 0)
        findings.add("no kill landed while a change was under way", "");
}

void ConcurrencyRun::printSummary(SteadyClock::duration took) const {
    std::cout << "concurrency seed " << seed_ << ": "
              << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s;";
    for (const auto &[op, c] : counts_)
        std::cout << " " << opName(op) << " " << c.acknowledged << "/" << c.started
                  << (changes(op) ? " (killed " + std::to_string(c.killed) + ")" : "") << ";";
    int notes = 0;
    for (const Lane &lane : lanes_)
        notes += static_cast<int>(lane.notes.size());
    std::cout << " " << notes << " notes made; " << findings.count() << " kinds of fault\n";
}

TEST(ConcurrencyTest, RacingAndKilledChangesKeepEveryAcknowledgedNoteAndNothingElse) {
    const uint64_t seed = chosenSeed();
    std::cout << "concurrency seed " << seed << " (VELMORA_SEED=" << seed
              << " replays its choices)\n";
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ASSERT_TRUE(std::filesystem::exists(VELMORA_CLI_PATH)) << VELMORA_CLI_PATH;
    ASSERT_TRUE(std::filesystem::exists(VELMORA_STORE_WORKER_PATH)) << VELMORA_STORE_WORKER_PATH;

    TempFolder folder;
    ConcurrencyRun run(seed, folder.path());
    run.prepare();
    ASSERT_FALSE(testing::Test::HasFailure());
    const SteadyClock::time_point start = SteadyClock::now();
    run.run(std::chrono::seconds(runSeconds()));
    run.checkTheEnd();
    run.printSummary(SteadyClock::now() - start);
    run.findings.report();
}

} // namespace
} // namespace velmora::test::concurrency
