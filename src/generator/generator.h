// Generator: turns a note into output files through the template language.
//
// A generator note names its output files in "??F=" lines and pulls in other
// notes ("??-" title "!"), the date and time ("??D", "??T"), and repeated
// variables ("?\?=": a pattern note merged with every data note of a group).
// SaveFileAs expands the note in runs over two work files in the current
// folder until nothing changes (at most maxRuns), then splits the result
// into the files that its "??F=" lines name. Notes are read through the
// store, the user is asked through the Dialogs port, warnings and errors go
// to the run log, and the date and time come from the Clock port.
//
// A note can grow a hundredfold in each run (a note that includes itself a
// hundred times), so what one run may write is bounded: a run that would
// write more stops the command as a failure does, before the disk or the
// memory is full. Runs read their work file a piece at a time.
#pragma once

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/progress.h"
#include "generator/parameters.h"
#include "store/note_store.h"
#include "store/run_log.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

/// What a generator command ended with, for the status label and the command
/// line's exit code. It is no way to fail: SaveFileAs is the command's edge,
/// which reports a Failure (through the run log) or the user's stop itself,
/// and the runs reached must reach the label either way.
struct GeneratorReport {
    enum class Outcome {
        NotGeneratorNote, // the first line qualified not; nothing was done
        Stopped,          // a failure stopped the command; reported already
        Cancelled,        // the user stopped it between two lines; reported already
        Finished,         // the runs ended and the output files were written
    };
    Outcome outcome = Outcome::NotGeneratorNote;
    int runs = 0;       // runs made; maxRuns + 1 when they never settled
    int errorCount = 0; // missing notes
    int missedLines = 0;

    /// The status label's caption: the runs, and "/" errors when there are any.
    Text caption() const;
    /// The status label's colour as 0xRRGGBB: red-pink also for a command
    /// the user stopped.
    unsigned color() const;
};

class Generator {
public:
    /// The first work file; the other ends in "1" in place of "0".
    static constexpr const char *kWorkFile0 = "Velmora0.tmp";
    static constexpr const char *kWorkFile1 = "Velmora1.tmp";
    static constexpr int kMaxRuns = 10;
    static constexpr int kMaxRepDepth = 10;
    /// The most bytes one run may write to its work file: 1024 MB.
    static constexpr int64_t kDefaultMaxOutputBytes = int64_t{1024} << 20;

    Generator(const NoteStore &store, Dialogs &dialogs, const Clock &clock, RunLog &runLog,
              bool keepWorkFiles);

    /// The warning of a command the user stopped; its detail is the stage.
    static constexpr const char *kStoppedByTheUser = "Stopped by the user.";

    /// Runs the note text `noteText` (the S/F command). `progress` hears the
    /// lines of each run done (after every repeated variable and every few
    /// thousand lines); when it asks to stop, the command stops between two
    /// lines: the outcome is Cancelled with the run it reached, the run log
    /// warns "Stopped by the user." with the stage, the output file being
    /// written and the work files (unless kept) are removed, and the output
    /// files written whole before it stay.
    GeneratorReport SaveFileAs(std::string_view noteText, Progress &progress = noProgress());

    /// Called with the report of a command that finished or was stopped by
    /// the user, before any message box tells of it: the status label shows
    /// the result behind the boxes that explain it.
    void setOnReport(std::function<void(const GeneratorReport &)> onReport) {
        onReport_ = std::move(onReport);
    }

    // The routines of a run, public for tests.

    /// True when file `name` exists and the user declines to overwrite it.
    bool OverwriteRefused(const Text &name);
    /// The line with its "??-", "??D" and "??T" directives replaced.
    Text ReplaceVariables(std::string_view RecIn);
    /// `X` before its first "!", or all of it.
    static std::string_view GetVariableName(std::string_view X);
    /// The body of the note titled `V` without comments, or the error line.
    Text GetThisVariable(std::string_view V);
    /// The expansion of a repeated-variable line's argument text.
    Text GetRepVariable(std::string_view RX);

    /// Bounds what one run may write to `bytes` (at least 1). A run that
    /// would write more stops the command as a failure does: the run log's
    /// error "Output too large: more than N MB in run K (27)" (the bound in
    /// bytes when it is no whole number of megabytes; 27 is the system's
    /// "File too large"), the stage and the work file, which stays with
    /// what fitted, as the other one does.
    void setMaxOutputBytes(int64_t bytes);
    int64_t maxOutputBytes() const { return maxOutputBytes_; }

    int errorCount() const { return errorCount_; }
    void setRepDepth(int depth) { repDepth_ = depth; }

private:
    struct RepArguments;
    /// Thrown where a line being built would not fit in what the run may
    /// still write; the run turns it into its Failure.
    struct BoundReached {};
    /// Throws BoundReached when a line of `size` bytes would not fit.
    void checkLineSize(size_t size) const {
        if (static_cast<int64_t>(size) > lineRoom_)
            throw BoundReached{};
    }
    Failure outputTooLarge(int run) const;
    /// ReplaceVariables, giving its result piece by piece to `put`.
    void replaceVariablesInto(std::string_view RecIn,
                              const std::function<void(std::string_view)> &put);

    static RepArguments parseRepArguments(std::string_view RX);
    struct RepTemplate;
    /// `pattern` with its nested repeated variables expanded, up to the
    /// depth limit.
    Text expandNested(Text pattern);
    /// `pattern` cut at the insert note that `args` names.
    RepTemplate cutTemplate(const Text &pattern, const RepArguments &args);
    /// The template merged with each data note of the stem, from list
    /// position `firstSearch` on; sorted when `args` names sort keys.
    Text mergeDataNotes(const RepTemplate &t, const RepArguments &args, int firstSearch);
    /// The parts of `result` in the order of their keys (stable).
    Text sortedParts(const Text &result, const std::vector<Text> &keys,
                     const std::vector<std::pair<size_t, size_t>> &parts);
    /// Cuts a data note's body into parameters 1.. after `paramValues[0]`.
    void cutParameters(std::string_view body, const RepArguments &args,
                       std::vector<Text> &paramValues) const;
    Text sortKey(const RepArguments &args, const std::vector<Text> &paramValues) const;
    /// The stored body of the note at list position `pos`, comments removed.
    Text noteWithoutComments(int pos);

    /// Runs the note in work files; returns the number of runs made and
    /// sets `finalLines` to the lines of the final work file. Throws
    /// Cancelled when `progress` asks to stop, and Failure when a run would
    /// write more than maxOutputBytes().
    int expand(std::string_view input, std::string &stage, std::string &workFile,
               int64_t &finalLines, Progress &progress);
    /// One run from work file `from` of `lines` lines to work file `to`;
    /// returns whether it settled and sets `lines` to what `to` holds.
    bool runOnce(int run, const char *from, const char *to, int64_t &lines, Progress &progress);
    /// Splits the final work file of `lines` lines into the output files;
    /// returns the lines that reached none. Throws Cancelled when `progress`
    /// asks to stop.
    int writeOutputs(const std::string &finalWorkFile, int64_t lines, std::string &stage,
                     Progress &progress);

    const NoteStore &store_;
    Dialogs &dialogs_;
    const Clock &clock_;
    RunLog &runLog_;
    bool keepWorkFiles_;
    std::function<void(const GeneratorReport &)> onReport_;
    int runsBegun_ = 0; // the run being made, for a command the user stops
    int errorCount_ = 0;
    int repDepth_ = 0;
    int64_t maxOutputBytes_ = kDefaultMaxOutputBytes;
    /// What the line being built may still grow to; unbounded outside a run.
    int64_t lineRoom_ = INT64_MAX;
};

} // namespace velmora
