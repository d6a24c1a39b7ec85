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
#include "base/failure.h"
#include "base/file_util.h"
#include "reliability_support.h"
#include "store/index_line.h"
#include "store/note_store.h"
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
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace velmora::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kLanes = 4;
constexpr int kDefaultSeconds = 20;
constexpr int kUntouchedNotes = 1200;      // notes that no lane ever changes
constexpr int kMostLiveNotesOfALane = 150; // past it a lane deletes instead of adding
constexpr double kKillChance = 0.15;
constexpr auto kHung = std::chrono::seconds(60);
constexpr int kExamplesPerFinding = 3;
constexpr int kWorkerNoSuchNote = 3; // store_worker's exit code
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

size_t hashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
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

/// A body as the user reads it in a message: its marker and its size.
std::string described(std::string_view body) {
    const size_t end = body.find('>');
    std::string marker(body.substr(0, end == std::string_view::npos ? 20 : end + 1));
    for (char &c : marker) {
        if (static_cast<unsigned char>(c) < 32)
            c = '.';
    }
    return "\"" + win1250ToUtf8(marker.substr(0, 40)) + "...\" (" + std::to_string(body.size()) +
           " bytes)";
}

/// The first lines of a program's report, enough to tell what it says.
std::string shortened(const std::string &report) {
    size_t end = 0;
    for (int line = 0; line < 4 && end < report.size(); ++line)
        end = std::min(report.find('\n', end) + 1, report.size());
    const std::string kept = report.substr(0, std::min<size_t>(end, 400));
    return kept.size() < report.size() ? kept + "..." : kept;
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// Starts `program` with `args`, standard input from `input` and the two
/// outputs into files. Returns -1 when it cannot be started.
pid_t spawnProcess(const std::string &program, const std::vector<std::string> &args,
                   const std::string &input, const std::string &output, const std::string &errors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

enum class Op {
    // Changes, each of which a kill may interrupt.
    Add,
    Save,
    Rename,
    Remove,
    Pack,
    Import,
    // Reads of the collection, then of the imported one.
    List,
    Show,
    Search,
    Check,
    ListImported,
    ShowImported,
    CheckImported,
};

const char *opName(Op op) {
    static const char *const names[] = {
        "add",           "save in place", "rename",        "remove", "pack",
        "import",        "list",          "show",          "search", "check",
        "list imported", "show imported", "check imported"};
    return names[static_cast<size_t>(op)];
}

bool changes(Op op) {
    return op <= Op::Import;
}

/// How often a lane picks each operation.
const std::pair<Op, int> kWeights[] = {
    {Op::Add, 20},         {Op::Save, 14},  {Op::Rename, 8},       {Op::Remove, 6},
    {Op::Pack, 3},         {Op::Import, 4}, {Op::List, 7},         {Op::Show, 12},
    {Op::Search, 6},       {Op::Check, 4},  {Op::ListImported, 6}, {Op::ShowImported, 6},
    {Op::CheckImported, 2}};

/// One way a lane's note may stand in the collection.
struct NoteState {
    bool present = false;
    Text title;
    Text body;

    bool operator==(const NoteState &) const = default;
};

std::string described(const NoteState &state) {
    if (!state.present)
        return "absent";
    return "\"" + win1250ToUtf8(state.title) + "\" " + described(state.body);
}

std::string described(const std::vector<NoteState> &states) {
    std::string text;
    for (const NoteState &state : states)
        text += (text.empty() ? "" : " or ") + described(state);
    return text;
}

struct LaneNote {
    std::string name; // "w1n5": in each of its titles and bodies
    /// What the note may be now: one state after an acknowledged change, the
    /// states before and after one that was killed or failed. A lane changes
    /// only notes it knows the state of.
    std::vector<NoteState> possible;
    int titlesMade = 0;
    int bodiesMade = 0;
    int changesStarted = 0;

    bool live() const { return possible.size() == 1 && possible[0].present; }
};

/// What a read about a lane's note may find: the states the note may be in
/// when the read starts, with the one that a change under way would leave.
/// While no other change of it starts before the read ends, the read must
/// find one of them exactly; otherwise nothing older than them.
struct Sight {
    int lane = -1;
    int note = -1;
    std::vector<NoteState> possible;
    int changesStarted = 0;
};

/// The number K of a lane note's body "<wXnYbK> ...", -1 for any other.
int bodyNumber(std::string_view body) {
    const size_t b = body.find('b');
    const size_t end = body.find('>');
    if (body.empty() || body[0] != '<' || b == std::string_view::npos ||
        end == std::string_view::npos || b > end)
        return -1;
    return std::atoi(std::string(body.substr(b + 1, end - b - 1)).c_str());
}

struct Running {
    Op op;
    pid_t pid;
    std::string what; // the command, for messages
    SteadyClock::time_point started;
    std::optional<SteadyClock::time_point> killAt;
    bool killSent = false;
    int note = -1;          // the lane's note that a change works on
    NoteState after;        // that note once the change is made
    Text asked;             // the title shown or the string searched
    bool mustExist = false; // about a note that is there whatever the lanes do
    Text untouchedTitle;    // the title a search for such a note must name
    Sight sight;            // of the lane note that a read is about
};

struct Lane {
    int number = 0;
    std::mt19937_64 rng;
    std::vector<LaneNote> notes;
    std::optional<Running> running;
    std::string input, output, errors; // the files of its processes

    int liveNotes() const {
        return static_cast<int>(
            std::count_if(notes.begin(), notes.end(), [](const LaneNote &n) { return n.live(); }));
    }
};

/// Faults found, grouped by kind so that a fault seen a thousand times is
/// reported once with a few examples.
class Findings {
public:
    explicit Findings(uint64_t seed) : seed_(seed) {}

    void add(const std::string &kind, const std::string &example) {
        Kind &k = kinds_[kind];
        if (k.count++ < kExamplesPerFinding)
            k.examples.push_back(example);
    }

    int count() const { return static_cast<int>(kinds_.size()); }

    void report() const {
        for (const auto &[kind, k] : kinds_) {
            std::string examples;
            for (const std::string &e : k.examples)
                examples += "\n  " + e;
            ADD_FAILURE() << "seed " << seed_ << ": " << kind << " (" << k.count
                          << " times), for example:" << examples;
        }
    }

private:
    struct Kind {
        int count = 0;
        std::vector<std::string> examples;
    };
    uint64_t seed_;
    std::map<std::string, Kind> kinds_;
};

struct OpCounts {
    int started = 0;
    int acknowledged = 0;
    int killed = 0;
    int failed = 0;
    double meanMs = 15; // of the runs that ended on their own
    std::string firstFailure;
};

class ConcurrencyRun {
public:
    ConcurrencyRun(uint64_t seed, const std::string &folder)
        : seed_(seed), findings(seed), folder_(folder) {}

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
    void finishChange(Lane &lane, const Running &r, bool exited, int code,
                      const std::string &errors);
    void finishRead(const Running &r, bool exited, int code, const std::string &output,
                    const std::string &errors);
    void checkSight(const Running &r, const std::optional<Text> &found);

    LaneNote &newNote(Lane &lane);
    Text newTitle(LaneNote &note);
    Text newBody(Lane &lane, LaneNote &note);
    void wrote(const LaneNote &note, const NoteState &state);
    const std::string *noteOfTitle(const Text &title) const;

    /// Runs a command to its end; returns the exit code (-1 when it did not
    /// exit) with its outputs.
    int runToEnd(const std::string &program, const std::vector<std::string> &args,
                 std::string &output, std::string &errors);
    void checkCollection(const std::string &base, const char *which);
    void checkNotes();
    void checkImported();

    const uint64_t seed_;

public:
    Findings findings;

private:
    std::string folder_;
    std::string base_;         // the collection the lanes change
    std::string importedBase_; // the one that imports replace
    std::string stub_;
    std::string emptyInput_;
    std::vector<Lane> lanes_;
    std::vector<Note> untouched_;
    std::vector<std::vector<Note>> importSets_;
    std::vector<std::string> importFiles_;
    std::map<Op, OpCounts> counts_;
    int killsLanded_ = 0;

    // Everything any change wrote or was about to write, for judging reads.
    std::map<Text, std::set<size_t>> bodiesUnder_; // title -> hashes of bodies
    std::map<Text, std::string> noteOfTitle_;      // title -> lane note name or "untouched"
    std::map<std::string, std::set<Text>> titlesOfNote_;
    std::map<Text, std::set<size_t>> importedBodiesUnder_;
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
        bodiesUnder_[note.first].insert(hashOf(note.second));
        noteOfTitle_[note.first] = "untouched";
        untouched_.push_back(std::move(note));
    }
    writeCollection(base_, untouched_);

    for (size_t s = 0; s < std::size(kImportSetSizes); ++s) {
        std::vector<Note> set;
        std::vector<NoteRecord> records;
        for (size_t k = 0; k < kImportSetSizes[s]; ++k) {
            Note note{"Import " + std::to_string(k), "<set" + std::to_string(s) + "-" +
                                                         std::to_string(k) + "> " +
                                                         fillerText(rng, between(rng, 50, 3000))};
            importedBodiesUnder_[note.first].insert(hashOf(note.second));
            records.push_back({note.first, note.second});
            set.push_back(std::move(note));
        }
        const std::string file = folder_ + "/imported-" + std::to_string(s);
        writeSelfExecutable(stub_, file, records, nullptr, nullptr);
        importFiles_.push_back(file);
        importSets_.push_back(sortedNotes(std::move(set)));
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

/// Remembers what a change is about to write, before it is started: from
/// then on a read may see it.
void ConcurrencyRun::wrote(const LaneNote &note, const NoteState &state) {
    if (!state.present)
        return;
    bodiesUnder_[state.title].insert(hashOf(state.body));
    noteOfTitle_[state.title] = note.name;
    titlesOfNote_[note.name].insert(state.title);
}

const std::string *ConcurrencyRun::noteOfTitle(const Text &title) const {
    const auto it = noteOfTitle_.find(title);
    return it == noteOfTitle_.end() ? nullptr : &it->second;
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
        wrote(*note, r.after);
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
            return untouched_[lane.rng() % untouched_.size()].first;
        }
        const size_t pick = lane.rng() % other.notes.size();
        const LaneNote &n = other.notes[pick];
        r.sight = {other.number, static_cast<int>(pick), n.possible, n.changesStarted};
        if (other.running && changes(other.running->op) &&
            other.running->note == static_cast<int>(pick))
            r.sight.possible.push_back(other.running->after);
        const auto &titles = titlesOfNote_[n.name];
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
        const std::string &name = noteOfTitle_[title];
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
        finishChange(lane, r, exited, code, errors);
    else
        finishRead(r, exited, code, output, errors);
}

void ConcurrencyRun::finishChange(Lane &lane, const Running &r, bool exited, int code,
                                  const std::string &errors) {
    const bool acknowledged = exited && code == 0;
    if (exited && code != 0) {
        // The one failure a change may meet while others work on the
        // collection is having to wait too long for them.
        const bool busy = errors.find("busy") != std::string::npos;
        if (r.op != Op::Add && r.op <= Op::Remove && code == kWorkerNoSuchNote)
            findings.add("a lane's live note was not found by its own change", r.what);
        else if (!busy)
            findings.add(std::string("a ") + opName(r.op) + " failed",
                         r.what + ": exit " + std::to_string(code) + ": " + shortened(errors));
    }
    if (r.note < 0)
        return;
    LaneNote &note = lane.notes[static_cast<size_t>(r.note)];
    const NoteState before = note.possible[0];
    if (acknowledged)
        note.possible = {r.after};
    else
        note.possible = {before, r.after};
}

void ConcurrencyRun::finishRead(const Running &r, bool exited, int code, const std::string &output,
                                const std::string &errors) {
    if (!exited)
        return; // a signal, reported in finish()
    const std::string failure =
        r.what + ": exit " + std::to_string(code) + ": " + shortened(errors + output);
    if (code != 0) {
        // Only a missing note is a fair answer, and never for a note that
        // no lane changes.
        const bool missing = errors.rfind("no note ", 0) == 0;
        const bool mayBeMissing =
            r.op == Op::Show || r.op == Op::Search || r.op == Op::ShowImported;
        if (!(code == 1 && missing && mayBeMissing))
            findings.add(std::string("a ") + opName(r.op) + " failed", failure);
        else if (r.mustExist)
            findings.add("a note that is always there was not found", failure);
        else if (r.sight.lane >= 0)
            checkSight(r, std::nullopt);
        return;
    }
    switch (r.op) {
    case Op::List: {
        int untouched = 0;
        for (const std::string &title : linesOf(output)) {
            const std::string *note = noteOfTitle(title);
            if (!note)
                findings.add("list showed a title that was never written",
                             r.what + ": \"" + win1250ToUtf8(title) + "\"");
            else if (*note == "untouched")
                ++untouched;
        }
        if (untouched != kUntouchedNotes)
            findings.add("list missed notes that no lane changes",
                         r.what + ": " + std::to_string(untouched) + " of " +
                             std::to_string(kUntouchedNotes));
        break;
    }
    case Op::Show: {
        const auto it = bodiesUnder_.find(r.asked);
        if (it == bodiesUnder_.end() || it->second.count(hashOf(output)) == 0)
            findings.add("show gave a body never written under its title",
                         r.what + ": " + described(output));
        else if (r.sight.lane >= 0)
            checkSight(r, output);
        break;
    }
    case Op::Search: {
        Text title = output;
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        const std::string *note = noteOfTitle(title);
        const bool right =
            r.mustExist ? title == r.untouchedTitle : note && "<" + *note + "b" == r.asked;
        if (!right)
            findings.add("search named a note whose body never held the string",
                         r.what + ": \"" + win1250ToUtf8(title) + "\"");
        else if (r.sight.lane >= 0)
            checkSight(r, title);
        break;
    }
    case Op::ListImported: {
        std::vector<std::string> titles = linesOf(output);
        std::sort(titles.begin(), titles.end());
        bool whole = false;
        for (const std::vector<Note> &set : importSets_) {
            std::vector<std::string> expected;
            for (const Note &note : set)
                expected.push_back(note.first);
            std::sort(expected.begin(), expected.end());
            whole = whole || titles == expected;
        }
        if (!whole)
            findings.add("list of the imported collection matches no imported file",
                         r.what + ": " + std::to_string(titles.size()) + " titles");
        break;
    }
    case Op::ShowImported:
        if (importedBodiesUnder_[r.asked].count(hashOf(output)) == 0)
            findings.add("show in the imported collection gave a body no file holds",
                         r.what + ": " + described(output));
        break;
    default: // check: its exit code says it all
        break;
    }
}

/// Holds a read about a lane's note to what the note was when the read
/// started (see Sight). `found` is the body shown or the title a search
/// named; nothing when the read found no note.
void ConcurrencyRun::checkSight(const Running &r, const std::optional<Text> &found) {
    const LaneNote &note =
        lanes_[static_cast<size_t>(r.sight.lane)].notes[static_cast<size_t>(r.sight.note)];
    const bool show = r.op == Op::Show;
    const std::string seen = r.what + ": " +
                             (!found ? "nothing"
                              : show ? described(*found)
                                     : "\"" + win1250ToUtf8(*found) + "\"") +
                             "; it may be " + described(r.sight.possible);
    if (note.changesStarted == r.sight.changesStarted) {
        // Nothing changed the note during the read, which must have found it
        // as it stood.
        const bool right =
            std::any_of(r.sight.possible.begin(), r.sight.possible.end(), [&](const NoteState &s) {
                if (!found)
                    return !s.present || (show && s.title != r.asked);
                return s.present &&
                       (show ? s.title == r.asked && s.body == *found : s.title == *found);
            });
        if (!right)
            findings.add(std::string("a ") + opName(r.op) +
                             " disagreed with a note that nothing changed while it ran",
                         seen);
        return;
    }
    if (!found || !show)
        return;
    // A change started while the read ran, which may show its body, but
    // never one older than what the note held when the read started.
    int oldest = -1;
    for (const NoteState &s : r.sight.possible) {
        if (s.present && (oldest < 0 || bodyNumber(s.body) < oldest))
            oldest = bodyNumber(s.body);
    }
    if (bodyNumber(*found) < oldest)
        findings.add("show gave a body older than the note held when it started", seen);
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

void ConcurrencyRun::checkNotes() {
    std::vector<IndexEntry> entries;
    std::vector<Text> bodies;
    try {
        NoteStore store(base_);
        store.open();
        InputFile body(store.txbPath());
        for (int pos = 0; pos < store.index().count(); ++pos) {
            entries.push_back(store.index().entryAt(pos));
            try {
                bodies.push_back(store.GetOneText(body, pos));
            } catch (const Failure &f) {
                findings.add("an entry reads outside the body file",
                             win1250ToUtf8(entries.back().title) + ": " + f.message());
                bodies.emplace_back();
            }
        }
    } catch (const Failure &f) {
        findings.add("the collection does not open at the end", f.message() + " " + f.path);
        return;
    }

    // No two entries share a byte: every body was written by one append,
    // and a pack lays them back to back.
    std::vector<size_t> byOffset;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].length > 0)
            byOffset.push_back(i);
    }
    std::sort(byOffset.begin(), byOffset.end(),
              [&](size_t a, size_t b) { return entries[a].offset < entries[b].offset; });
    for (size_t i = 1; i < byOffset.size(); ++i) {
        const IndexEntry &a = entries[byOffset[i - 1]];
        const IndexEntry &b = entries[byOffset[i]];
        if (a.offset + a.length > b.offset)
            findings.add("two entries share bytes of the body file",
                         "\"" + win1250ToUtf8(a.title) + "\" at " + std::to_string(a.offset) + "+" +
                             std::to_string(a.length) + " and \"" + win1250ToUtf8(b.title) +
                             "\" at " + std::to_string(b.offset));
    }

    std::map<Text, std::vector<size_t>> entriesTitled;
    for (size_t i = 0; i < entries.size(); ++i) {
        entriesTitled[entries[i].title].push_back(i);
        if (!noteOfTitle(entries[i].title))
            findings.add("an entry holds a title that was never written",
                         "\"" + win1250ToUtf8(entries[i].title) + "\" " + described(bodies[i]));
    }

    for (const Note &note : untouched_) {
        const std::vector<size_t> &found = entriesTitled[note.first];
        if (found.size() != 1 || bodies[found[0]] != note.second)
            findings.add("a note that no lane changes is not there once with its body",
                         win1250ToUtf8(note.first) + ": " + std::to_string(found.size()) +
                             " entries" +
                             (found.empty() ? "" : ", the first " + described(bodies[found[0]])));
    }

    for (const Lane &lane : lanes_) {
        for (const LaneNote &note : lane.notes) {
            std::vector<size_t> found;
            for (const Text &title : titlesOfNote_[note.name]) {
                const std::vector<size_t> &titled = entriesTitled[title];
                found.insert(found.end(), titled.begin(), titled.end());
            }
            const std::string possible = described(note.possible);
            if (found.size() > 1) {
                findings.add("a note is there more than once",
                             note.name + ": " + std::to_string(found.size()) +
                                 " entries; it may be " + possible);
                continue;
            }
            const NoteState now = found.empty()
                                      ? NoteState{}
                                      : NoteState{true, entries[found[0]].title, bodies[found[0]]};
            if (std::find(note.possible.begin(), note.possible.end(), now) != note.possible.end())
                continue;
            const bool acknowledged = note.possible.size() == 1;
            std::string kind;
            if (!now.present)
                kind = acknowledged ? "an acknowledged note is lost"
                                    : "a note is gone that no change removed";
            else if (acknowledged && !note.possible[0].present)
                kind = "a deleted or never saved note is there";
            else
                kind = "a note is there in a state no change left it in";
            findings.add(kind, note.name + ": " + described(now) + "; it may be " + possible);
        }
    }
}

void ConcurrencyRun::checkImported() {
    std::vector<Note> now;
    try {
        NoteStore store(importedBase_);
        store.open();
        now = readNotes(store);
    } catch (const Failure &f) {
        findings.add("the imported collection does not open at the end",
                     f.message() + " " + f.path);
        return;
    }
    now = sortedNotes(std::move(now));
    if (std::find(importSets_.begin(), importSets_.end(), now) == importSets_.end())
        findings.add("the imported collection equals no imported file",
                     std::to_string(now.size()) + " notes");
}

void ConcurrencyRun::checkTheEnd() {
    checkCollection(base_, "the collection");
    checkCollection(importedBase_, "the imported collection");
    checkNotes();
    checkImported();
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
} // namespace velmora::test
