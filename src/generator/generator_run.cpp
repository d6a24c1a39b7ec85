// Generator: the S/F command. The note is expanded in runs over two work
// files until a run changes nothing, then split into its output files.
#include "generator/generator.h"

#include "base/errors.h"
#include "base/failure.h"
#include "base/file_util.h"
#include "generator/text_split.h"
#include "generator/work_file_reader.h"
#include "store/progress_pacer.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace velmora {
namespace {

constexpr std::string_view kFileDirective = "??F=";
constexpr std::string_view kFirstLineMarker = "Velmora";

// Output is gathered into pieces of about this size before each write.
constexpr size_t kWriteChunk = size_t{1} << 20;
constexpr int64_t kMegabyte = int64_t{1} << 20;

/// A work or output file written in large pieces. It counts the lines it
/// writes as the next run will read them (every CR ends one) and, given a
/// bound, refuses a piece that would take the file past it.
class LineWriter {
public:
    explicit LineWriter(const std::string &path, int64_t bound = INT64_MAX)
        : file_(path, FileSystem::OpenMode::Truncate), bound_(bound) {}

    /// What the line being written may still grow by, its CR LF kept aside.
    int64_t room() const { return bound_ - written_ - 2; }
    /// Adds `piece` to the line being written; false, adding nothing, when
    /// the line and its CR LF would not fit.
    [[nodiscard]] bool put(std::string_view piece) {
        if (static_cast<int64_t>(piece.size()) > room())
            return false;
        append(piece);
        return true;
    }
    /// Ends the line being written; false when its CR LF does not fit.
    [[nodiscard]] bool endLine() {
        if (room() < 0)
            return false;
        append(kCrLf);
        return true;
    }
    void writeLine(std::string_view line) {
        append(line);
        append(kCrLf);
    }
    int64_t lines() const { return lines_; }
    void close() {
        file_.write(buffer_);
        buffer_.clear();
        file_.close();
    }

private:
    void append(std::string_view data) {
        written_ += static_cast<int64_t>(data.size());
        lines_ += std::count(data.begin(), data.end(), '\r');
        if (data.size() >= kWriteChunk) {
            // A large piece goes out as it is rather than through a copy.
            file_.write(buffer_);
            buffer_.clear();
            file_.write(data);
            return;
        }
        buffer_ += data;
        if (buffer_.size() >= kWriteChunk) {
            file_.write(buffer_);
            buffer_.clear();
        }
    }

    OutputFile file_;
    int64_t bound_;
    int64_t written_ = 0;
    int64_t lines_ = 0;
    Text buffer_;
};

/// Follows a line's replacement piece by piece without keeping it: whether
/// it differs from the line and whether it holds "??".
class ChangeWatch {
public:
    explicit ChangeWatch(std::string_view line) : line_(line) {}

    void see(std::string_view piece) {
        if (piece.empty())
            return;
        if (!differs_)
            differs_ = at_ > line_.size() || line_.substr(at_, piece.size()) != piece;
        at_ += piece.size();
        if (!holdsDirective_)
            holdsDirective_ = (last_ == '?' && piece.front() == '?') || piece.find("??") != npos;
        last_ = piece.back();
    }
    bool changed() const { return differs_ || at_ != line_.size(); }
    bool holdsDirective() const { return holdsDirective_; }

private:
    static constexpr size_t npos = std::string_view::npos;
    std::string_view line_;
    size_t at_ = 0;
    bool differs_ = false;
    bool holdsDirective_ = false;
    char last_ = '\0';
};

std::string_view trimmed(std::string_view s) {
    return trimBlanks(s);
}

/// Removes `path` when it is there, on the way out of a command that stops:
/// a file that cannot be removed stays, and the stop is reported as it is.
void removeQuietly(const std::string &path) {
    try {
        if (fileExists(path))
            fileSystem().remove(path);
    } catch (const Failure &) {
    }
}

/// Removes `path` when it is there; a Failure names it, so that the message
/// says which work file stayed behind.
void removeIfExists(const std::string &path) {
    namingFile(path, [&] {
        if (fileExists(path))
            fileSystem().remove(path);
    });
}

} // namespace

void Generator::setMaxOutputBytes(int64_t bytes) {
    maxOutputBytes_ = std::max<int64_t>(bytes, 1);
}

Failure Generator::outputTooLarge(int run) const {
    const std::string bound = maxOutputBytes_ % kMegabyte == 0
                                  ? std::to_string(maxOutputBytes_ / kMegabyte) + " MB"
                                  : std::to_string(maxOutputBytes_) + " bytes";
    return Failure(kFileTooLargeError.number,
                   "Output too large: more than " + bound + " in run " + std::to_string(run));
}

bool Generator::runOnce(int run, const char *from, const char *to, int64_t &lines,
                        Progress &progress) {
    WorkFileReader in(from);
    LineWriter out(to, maxOutputBytes_);
    ProgressPacer pacer(progress, lines);
    bool settled = true;
    auto put = [&out](std::string_view piece) {
        if (!out.put(piece))
            throw BoundReached{};
    };
    auto endLine = [&out] {
        if (!out.endLine())
            throw BoundReached{};
    };
    // Only a line built within a run is bounded.
    struct RoomReset {
        int64_t &room;
        ~RoomReset() { room = INT64_MAX; }
    } roomReset{lineRoom_};
    int64_t grownSinceStep = 0;
    try {
        std::string_view line;
        for (int64_t i = 0; in.next(line); ++i) {
            // Asked before each line but the first: a repeated variable
            // can take long, so every one of them is reported at once.
            if (i > 0 && !pacer.passed(i, 0))
                throw Cancelled{};
            lineRoom_ = out.room();
            if (line.empty()) {
                endLine();
                continue;
            }
            line = StripComment(line);
            if (line.empty())
                continue;
            const std::string_view head = trimmed(line).substr(0, 3);
            if (head == "?\?=") {
                repDepth_ = 0;
                const Text result = GetRepVariable(trimmed(trimmed(line).substr(3)));
                if (result.find("??") != Text::npos)
                    settled = false;
                put(result);
                endLine();
                if (!pacer.now(i + 1))
                    throw Cancelled{};
            } else if (head == "!!:") {
                put(line);
                endLine();
            } else {
                // Written as it is made, so that a line that grows a
                // hundredfold is never held whole.
                ChangeWatch watch(line);
                replaceVariablesInto(line, [&](std::string_view piece) {
                    watch.see(piece);
                    put(piece);
                    // A line that grows to megabytes is reported as it
                    // grows, so that its run can be watched and stopped.
                    grownSinceStep += static_cast<int64_t>(piece.size());
                    if (grownSinceStep >= ProgressPacer::kEveryBytes) {
                        grownSinceStep = 0;
                        if (!pacer.now(i))
                            throw Cancelled{};
                    }
                });
                if (watch.changed() && watch.holdsDirective())
                    settled = false;
                endLine();
            }
        }
    } catch (const BoundReached &) {
        out.close(); // what fitted stays for the user to see
        throw outputTooLarge(run);
    }
    out.close();
    lines = out.lines();
    return settled;
}

int Generator::expand(std::string_view input, std::string &stage, std::string &workFile,
                      int64_t &finalLines, Progress &progress) {
    stage = "Set temp files";
    workFile = kWorkFile1;
    {
        OutputFile first(kWorkFile1, FileSystem::OpenMode::Truncate);
        first.write(input);
        first.close();
    }
    int64_t lines = countLines(input);
    for (int run = 1; run <= kMaxRuns; ++run) {
        stage = "Run " + std::to_string(run);
        runsBegun_ = run;
        const char *from = run % 2 == 1 ? kWorkFile1 : kWorkFile0;
        const char *to = run % 2 == 1 ? kWorkFile0 : kWorkFile1;
        workFile = to;
        const bool settled = runOnce(run, from, to, lines, progress);
        finalLines = lines;
        if (settled)
            return run;
    }
    return kMaxRuns + 1;
}

int Generator::writeOutputs(const std::string &finalWorkFile, int64_t lines, std::string &stage,
                            Progress &progress) {
    stage = "Last run";
    WorkFileReader in(finalWorkFile);
    std::unique_ptr<LineWriter> out;
    std::string outPath; // of the output file being written
    int missed = 0;
    ProgressPacer pacer(progress, lines);
    std::string_view line;
    for (int64_t i = 0; in.next(line); ++i) {
        if (i > 0 && !pacer.passed(i, 0)) {
            // The file being written would stay half done: it goes. The
            // files before it are whole and stay.
            if (out) {
                out.reset();
                removeQuietly(outPath);
            }
            throw Cancelled{};
        }
        const std::string_view directive = trimmed(line);
        if (directive.substr(0, 4) != kFileDirective) {
            if (out)
                out->writeLine(line);
            else
                ++missed;
            continue;
        }
        if (out) {
            out->close();
            out.reset();
        }
        const bool ask = directive.size() < 5 || directive[4] != '=';
        const Text name(directive.substr(ask ? 4 : 5));
        stage = "Writing " + name;
        if (ask && OverwriteRefused(name))
            continue;
        try {
            outPath = win1250ToUtf8(name);
            out = std::make_unique<LineWriter>(outPath);
        } catch (const Failure &f) {
            runLog_.ShowErrorAndLog(f, "Problem with file: " + name, "See also: " + finalWorkFile);
        }
    }
    if (out)
        out->close();
    return missed;
}

GeneratorReport Generator::SaveFileAs(std::string_view noteText, Progress &progress) {
    GeneratorReport report;
    errorCount_ = 0;

    std::string_view lineBuffer = noteText;
    const std::string_view firstLine = trimmed(TakeNextLine(lineBuffer));
    std::string_view input;
    if (firstLine.substr(0, 4) == kFileDirective) {
        input = noteText;
    } else if (firstLine.substr(0, kFirstLineMarker.size()) == kFirstLineMarker) {
        input = lineBuffer;
    } else {
        dialogs_.message(
            "First line must start with:\n\"??F=\" or \"Velmora\"\n" +
                (firstLine.empty() ? Text("It is empty") : "It is: \"" + Text(firstLine) + "\""),
            MessageIcon::Exclamation);
        return report;
    }

    std::string stage;
    std::string workFile;
    runsBegun_ = 0;
    try {
        try {
            int64_t finalLines = 0;
            report.runs = expand(input, stage, workFile, finalLines, progress);
            const std::string finalWorkFile =
                report.runs > kMaxRuns || report.runs % 2 == 0 ? kWorkFile1 : kWorkFile0;
            workFile = finalWorkFile;
            report.missedLines = writeOutputs(finalWorkFile, finalLines, stage, progress);
        } catch (const std::bad_alloc &) {
            throw Failure(kOutOfMemoryError);
        }
    } catch (const Failure &f) {
        runLog_.ShowErrorAndLog(f, stage, workFile);
        report.outcome = GeneratorReport::Outcome::Stopped;
        report.errorCount = errorCount_;
        return report;
    } catch (const Cancelled &) {
        // The user asked: the label and a warning say where it stopped, and
        // the work files, which hold a run half done, go.
        report.outcome = GeneratorReport::Outcome::Cancelled;
        if (report.runs == 0) // stopped before the runs ended
            report.runs = runsBegun_;
        report.errorCount = errorCount_;
        if (onReport_)
            onReport_(report);
        runLog_.ShowWarningAndLog(kStoppedByTheUser, stage);
        if (!keepWorkFiles_) {
            removeQuietly(kWorkFile0);
            removeQuietly(kWorkFile1);
        }
        return report;
    }

    report.outcome = GeneratorReport::Outcome::Finished;
    report.errorCount = errorCount_;
    // The label shows the result before the boxes that explain it come up.
    if (onReport_)
        onReport_(report);
    Text message;
    if (errorCount_ != 0)
        message = std::to_string(errorCount_) + " errors";
    if (report.runs > kMaxRuns)
        message = "Possible loop\n(" + std::to_string(report.runs) + " recursions)\n" + message;
    if (!message.empty())
        dialogs_.message(message, MessageIcon::Exclamation);

    const std::string finalWorkFile = workFile;
    const std::string otherWorkFile = finalWorkFile == kWorkFile0 ? kWorkFile1 : kWorkFile0;
    try {
        if (report.missedLines != 0)
            runLog_.ShowWarningAndLog(std::to_string(report.missedLines) + " lines missed.",
                                      "See file \"" + finalWorkFile + "\"");
        else if (!keepWorkFiles_)
            removeIfExists(finalWorkFile);
        if (!keepWorkFiles_)
            removeIfExists(otherWorkFile);
    } catch (const Failure &f) {
        // The outputs are written; a work file that stays behind is harmless.
        dialogs_.message(failureBoxText(f), MessageIcon::Exclamation);
    }
    return report;
}

} // namespace velmora
