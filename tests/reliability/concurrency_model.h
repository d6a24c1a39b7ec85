// The model of the concurrency test: what its lanes of processes do and what
// the two collections may hold because of it. A lane's note may stand in a
// few states (one after an acknowledged change, two after one that was
// killed or failed); a read sees the states its note was in when it started;
// every title and body any change wrote or was about to write is recorded,
// so that each read, and both collections at the end, are judged against
// them. Faults go into Findings, grouped by kind.
//
// Kept apart from the run that starts and kills the processes, which only
// tells the model what each process is about to do and how it ended. The
// names are common, so they live in a namespace of their own.
#pragma once

#include "base/text.h"
#include "support/collection_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::test::concurrency {

using SteadyClock = std::chrono::steady_clock;

inline constexpr int kUntouchedNotes = 1200; // notes that no lane ever changes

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

/// The operation as messages name it ("save in place").
const char *opName(Op op);

/// Whether `op` changes a collection, rather than reads one.
inline bool changes(Op op) {
    return op <= Op::Import;
}

/// One way a lane's note may stand in the collection.
struct NoteState {
    bool present = false;
    Text title;
    Text body;

    bool operator==(const NoteState &) const = default;
};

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

/// The process a lane runs: what it was asked, for judging it, and when to
/// kill it.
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

/// One process after another, each changing only the notes the lane made.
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

    /// Counts a fault of `kind`; the first few examples are kept.
    void add(const std::string &kind, const std::string &example);
    /// The number of kinds of fault found.
    int count() const { return static_cast<int>(kinds_.size()); }
    /// Fails the test once per kind, with the seed, the count and the examples.
    void report() const;

private:
    struct Kind {
        int count = 0;
        std::vector<std::string> examples;
    };
    uint64_t seed_;
    std::map<std::string, Kind> kinds_;
};

/// What the collection the lanes change and the imported one may hold:
/// every title and body a change wrote or was about to write, the notes that
/// no lane changes and the files that an import copies. Judges each process
/// as it ends and both collections at the end, adding what is wrong to the
/// findings it was given.
class CollectionModel {
public:
    explicit CollectionModel(Findings &findings) : findings_(findings) {}

    /// Records a note that the collection holds from the start and that no
    /// lane changes.
    void addUntouched(Note note);
    /// The notes recorded by addUntouched(), in that order.
    const std::vector<Note> &untouched() const { return untouched_; }
    /// Records the notes of a file that an import may copy, all of them.
    void addImportSet(std::vector<Note> notes);

    /// Records what a change of `note` is about to write, before it is
    /// started: from then on a read may see it. Nothing for a removal.
    void wrote(const LaneNote &note, const NoteState &state);
    /// The name of the lane note ("w1n5") that `title` was written for, or
    /// "untouched"; null for a title never written.
    const std::string *noteOfTitle(const Text &title) const;
    /// Every title written for the lane note `name`; none for a name never
    /// written.
    const std::set<Text> &titlesOf(const std::string &name) { return titlesOfNote_[name]; }

    /// A change `r` of `lane` has ended, by exit `code` when `exited`, else
    /// by a signal; `errors` is what it wrote to standard error. Judges a
    /// failure, and leaves its note in the state after the change when
    /// acknowledged, else in the state before or after.
    void changeEnded(Lane &lane, const Running &r, bool exited, int code,
                     const std::string &errors);
    /// A read `r` has ended (see changeEnded); judges what it printed against
    /// what was written, and a read about a lane note of `lanes` against the
    /// note's states when it started (see Sight).
    void readEnded(const std::vector<Lane> &lanes, const Running &r, bool exited, int code,
                   const std::string &output, const std::string &errors);

    /// Once every process has ended: the collection at `base` opens, no two
    /// entries share a byte, no entry has a title that was never written,
    /// every untouched note is there once as it was, and every note of
    /// `lanes` is there at most once, in one of its possible states.
    void checkNotes(const std::string &base, const std::vector<Lane> &lanes);
    /// Once every process has ended: the imported collection at `base` opens
    /// and holds the notes of one imported file exactly.
    void checkImported(const std::string &base);

private:
    void checkSight(const std::vector<Lane> &lanes, const Running &r,
                    const std::optional<Text> &found);

    Findings &findings_;
    std::vector<Note> untouched_;
    std::vector<std::vector<Note>> importSets_; // each sorted

    // Everything any change wrote or was about to write, for judging reads.
    std::map<Text, std::set<size_t>> bodiesUnder_; // title -> hashes of bodies
    std::map<Text, std::string> noteOfTitle_;      // title -> lane note name or "untouched"
    std::map<std::string, std::set<Text>> titlesOfNote_;
    std::map<Text, std::set<size_t>> importedBodiesUnder_;
};

} // namespace velmora::test::concurrency
