// Generator: the S/F command. The note is expanded in runs over two work
// files until a run changes nothing, then split into its output files.
#include "generator/generator.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "generator/text_split.h"
#include "store/progress_pacer.h"
#include "texttools/win1250.h"

#include <memory>
#include <new>

namespace velmora {
namespace {

constexpr std::string_view kFileDirective = "??F=";
constexpr std::string_view kFirstLineMarker = "Velmora";
constexpr int kOutOfMemory = 7;

// Output is gathered into pieces of about this size before each write.
constexpr size_t kWriteChunk = size_t{1} << 20;

/// An output file written in large pieces.
class LineWriter {
public:
    explicit LineWriter(const std::string &path) : file_(path, FileSystem::OpenMode::Truncate) {}

    void writeLine(std::string_view line) {
        buffer_ += line;
        buffer_ += kCrLf;
        if (buffer_.size() >= kWriteChunk) {
            file_.write(buffer_);
            buffer_.clear();
        }
    }
    void close() {
        file_.write(buffer_);
        buffer_.clear();
        file_.close();
    }

private:
    OutputFile file_;
    Text buffer_;
};

std::string_view trimmed(std::string_view s) {
    return trimBlanks(s);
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

int Generator::expand(std::string_view input, std::string &stage, std::string &workFile,
                      Progress &progress) {
    stage = "Set temp files";
    workFile = kWorkFile1;
    {
        OutputFile first(kWorkFile1, FileSystem::OpenMode::Truncate);
        first.write(input);
        first.close();
    }
    Text inputText;
    for (int run = 1; run <= kMaxRuns; ++run) {
        stage = "Run " + std::to_string(run);
        const char *from = run % 2 == 1 ? kWorkFile1 : kWorkFile0;
        const char *to = run % 2 == 1 ? kWorkFile0 : kWorkFile1;
        workFile = to;
        inputText = readWholeFile(from);
        LineWriter out(to);
        bool settled = true;
        const std::vector<std::string_view> lines = splitLines(inputText);
        ProgressPacer pacer(progress, static_cast<int64_t>(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            // Asked before each line but the first: a repeated variable
            // can take long, so every one of them is reported at once.
            if (i > 0 && !pacer.passed(static_cast<int64_t>(i), 0))
                throw Cancelled{};
            std::string_view line = lines[i];
            if (line.empty()) {
                out.writeLine(line);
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
                out.writeLine(result);
                if (!pacer.now(static_cast<int64_t>(i + 1)))
                    throw Cancelled{};
            } else if (head == "!!:") {
                out.writeLine(line);
            } else {
                const Text result = ReplaceVariables(line);
                if (result != line && result.find("??") != Text::npos)
                    settled = false;
                out.writeLine(result);
            }
        }
        out.close();
        if (settled)
            return run;
    }
    return kMaxRuns + 1;
}

int Generator::writeOutputs(const std::string &finalWorkFile, std::string &stage,
                            Progress &progress) {
    stage = "Last run";
    const Text text = readWholeFile(finalWorkFile);
    std::unique_ptr<LineWriter> out;
    int missed = 0;
    const std::vector<std::string_view> lines = splitLines(text);
    ProgressPacer pacer(progress, static_cast<int64_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && !pacer.passed(static_cast<int64_t>(i), 0))
            throw Cancelled{};
        const std::string_view line = lines[i];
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
            out = std::make_unique<LineWriter>(win1250ToUtf8(name));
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
    try {
        try {
            report.runs = expand(input, stage, workFile, progress);
            const std::string finalWorkFile =
                report.runs > kMaxRuns || report.runs % 2 == 0 ? kWorkFile1 : kWorkFile0;
            workFile = finalWorkFile;
            report.missedLines = writeOutputs(finalWorkFile, stage, progress);
        } catch (const std::bad_alloc &) {
            throw Failure(kOutOfMemory, "Out of memory");
        }
    } catch (const Failure &f) {
        runLog_.ShowErrorAndLog(f, stage, workFile);
        report.outcome = GeneratorReport::Outcome::Stopped;
        report.errorCount = errorCount_;
        return report;
    } catch (const Cancelled &) {
        // Left as a failure leaves it, without a word: the user asked.
        report.outcome = GeneratorReport::Outcome::Cancelled;
        report.errorCount = errorCount_;
        return report;
    }

    report.outcome = GeneratorReport::Outcome::Finished;
    report.errorCount = errorCount_;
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
        dialogs_.message(f.message() + "\n" + f.path, MessageIcon::Exclamation);
    }
    return report;
}

} // namespace velmora
