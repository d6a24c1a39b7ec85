// velmora-cli's commands on collections: opening a collection by the
// editor's name rules, the access word, and each command's report.
#include "cli/collection_commands.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "base/platform.h"
#include "cli/terminal_progress.h"
#include "generator/exports.h"
#include "generator/generator.h"
#include "store/collection_name.h"
#include "store/note_search.h"
#include "store/note_store.h"
#include "store/run_log.h"
#include "store/self_exec.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <string>
#include <utility>

namespace velmora::cli {
namespace {

#ifdef _WIN32
constexpr const char *kStubName = "Dravik.exe";
#else
constexpr const char *kStubName = "Dravik";
#endif

constexpr const char *kAccessWordPrompt = "Access word: ";

/// A command that stops with its own message (already ending in "\n") and
/// exit code: a usage the command refuses (2) or an answer it cannot give,
/// such as a title no note has (1). Kept apart from Failure, which is a
/// numbered error reported as "velmora-cli: description (number)" with exit
/// code 1: these messages carry no number, only some begin with
/// "velmora-cli: ", and the usage refusals end with another code.
struct Refusal {
    int code;
    std::string message;
};

/// `core` (Windows-1250) as the user reads it: UTF-8 unless --raw.
std::string forUser(const CliCall &call, std::string_view core) {
    return call.raw ? std::string(core) : win1250ToUtf8(core);
}

/// `given` (UTF-8 unless --raw) as core text.
Text fromUser(const CliCall &call, std::string_view given) {
    return call.raw ? Text(given) : utf8ToWin1250(given);
}

/// The collection that `arg` names by the editor's rules: quotes stripped,
/// ".ind" or ".txb" cut off, a name without a folder in the current folder.
CollectionName collectionNamed(const std::string &arg) {
    const std::string x = stripQuotes(arg);
    if (x.empty())
        throw Refusal{kCliUsageError, "velmora-cli: empty collection name\n"};
    std::optional<CollectionName> name = parseCollectionName(x, platform::currentFolder());
    if (!name)
        throw Refusal{kCliUsageError, "velmora-cli: " + x + " " + kNotIndOrTxb + "\n"};
    return std::move(*name);
}

/// The word the user gives for a locked collection: the first line of the
/// --access-word-file, else one read unseen at the terminal; nothing when
/// there is neither. Never taken from the command line, where other users
/// of the machine would see it.
std::optional<std::string> givenAccessWord(const CliCall &call) {
    if (call.accessWordFile) {
        const Text data = readWholeFile(*call.accessWordFile);
        return data.substr(0, data.find_first_of("\r\n"));
    }
    if (call.env->inputIsTerminal && call.env->readSecretLine)
        return call.env->readSecretLine(kAccessWordPrompt);
    return std::nullopt;
}

/// Refuses a locked collection unless the right access word is given. The
/// lock is the note at list position 0 reading "*" and the word; a first
/// note that cannot be read locks nothing, as in the editor, which then
/// shows no text to test.
void unlock(const CliCall &call, NoteStore &store, platform::FileLock &held) {
    if (store.index().empty())
        return;
    Text first;
    try {
        InputFile body(store.txbPath());
        first = store.GetOneText(body, 0);
    } catch (const Failure &) {
        return;
    }
    if (!asksAccessWord(first))
        return;
    // Nobody waits for a person typing: the lock goes while the word is
    // asked for, and the list is brought up to date when it is taken again.
    held.release();
    const std::optional<std::string> word = givenAccessWord(call);
    if (!word || !accessWordMatches(first, fromUser(call, *word)))
        throw Refusal{kCliFailure, "wrong access word\n"};
    held = store.lockForReading();
}

/// What a command does with the collection it opens.
enum class Access {
    Read,   // holds the shared lock until the command ends
    Change, // holds nothing: each change takes the exclusive lock itself
};

struct OpenCollection {
    CollectionName name;
    NoteStore store;
    /// For Access::Read, the shared lock: no other program changes the
    /// pair between the list and the bodies read at its offsets.
    platform::FileLock readLock;
};

/// Opens and unlocks the collection named by the first operand. Only "add"
/// creates a missing pair; the others refuse a collection whose two files
/// are not both there, rather than leave an empty pair behind.
OpenCollection openCollection(const CliCall &call, bool createMissing, Access access) {
    CollectionName name = collectionNamed(call.operands.at(0));
    NoteStore store(name.base);
    if (!createMissing && !(fileExists(store.indPath()) && fileExists(store.txbPath())))
        throw Refusal{kCliFailure, "no collection " + name.base + "\n"};
    store.open();
    platform::FileLock held = store.lockForReading();
    unlock(call, store, held);
    if (access == Access::Change)
        held.release(); // a change in this process would wait for it
    return {std::move(name), std::move(store), std::move(held)};
}

/// The progress of a long command: a line on standard error while it is a
/// terminal, else nothing.
std::unique_ptr<Progress> progressFor(const CliCall &call, std::string label) {
    if (call.env->errorIsTerminal && call.env->showProgress)
        return std::make_unique<TerminalProgress>(std::move(label), call.env->showProgress);
    return std::make_unique<NoProgress>();
}

/// Whether `flag` follows the first two operands.
bool hasFlag(const CliCall &call, std::string_view flag) {
    return std::find(call.operands.begin() + 2, call.operands.end(), flag) != call.operands.end();
}

/// The export header's date: the clock's general date and time.
Text exportDate(const CliCall &call) {
    assert(call.env->clock && "an export needs the clock of its header");
    const Clock &clock = *call.env->clock;
    return clock.generalDateTime(clock.now());
}

} // namespace

std::string crLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

Text fromUtf8Counting(std::string_view utf8, int64_t &replaced) {
    Text text = utf8ToWin1250(utf8);
    // A "?" of the input is one byte and stays one; every other "?" of the
    // result stands for a character or a byte that had no code.
    replaced +=
        std::count(text.begin(), text.end(), '?') - std::count(utf8.begin(), utf8.end(), '?');
    return text;
}

std::string replacedReport(int64_t replaced) {
    if (replaced == 0)
        return {};
    return "velmora-cli: " + std::to_string(replaced) +
           " characters outside Windows-1250 (or bytes not UTF-8) replaced by \"?\"\n";
}

int runCollection(int (*command)(CliCall &), CliCall &call) {
    try {
        return command(call);
    } catch (const Refusal &r) {
        *call.errors += r.message;
        return r.code;
    } catch (const Failure &f) {
        *call.errors += failureCliText(f, call.raw);
        return kCliFailure;
    }
}

int listNotes(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    Text titles;
    for (int pos = 0; pos < c.store.index().count(); ++pos)
        titles.append(c.store.index().titleAt(pos)).append("\n");
    *call.output = forUser(call, titles);
    return kCliSuccess;
}

int showNote(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    const Text title = fromUser(call, call.operands.at(1));
    const NoteIndex &index = c.store.index();
    for (int pos = 0; pos < index.count(); ++pos) {
        if (index.titleAt(pos) != title)
            continue;
        InputFile body(c.store.txbPath());
        *call.output = forUser(call, c.store.GetOneText(body, pos));
        return kCliSuccess;
    }
    throw Refusal{kCliFailure, "no note titled " + call.operands.at(1) + "\n"};
}

int searchNotes(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    const Text s = fromUser(call, call.operands.at(1));
    InputFile body(c.store.txbPath());
    const std::optional<SearchHit> hit =
        searchBodies(c.store, body, s, 0, *progressFor(call, "search"));
    if (!hit)
        throw Refusal{kCliFailure, "no note holds " + call.operands.at(1) + "\n"};
    *call.output = forUser(call, Text(c.store.index().titleAt(hit->position)) + "\n");
    return kCliSuccess;
}

int exportTextAll(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    // The header is Windows-1250 text like the rest of the file; the base
    // name comes from the file system as UTF-8, as in the editor's caption.
    SaveFileTextAll(call.operands.at(1), c.store, utf8ToWin1250(c.name.name), exportDate(call),
                    *progressFor(call, "export"));
    return kCliSuccess;
}

int exportUtf16All(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    saveUnicodeAll(call.operands.at(1), c.store, utf8ToWin1250(c.name.name), exportDate(call),
                   *progressFor(call, "export"));
    return kCliSuccess;
}

int exportExe(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    const std::string &out = call.operands.at(1);
    const std::string stub = call.operands.size() > 2
                                 ? call.operands.at(3)
                                 : joinPath(call.env->programFolder, kStubName);
    // Checked before the output is touched, so an old output survives.
    if (!fileExists(stub))
        throw Refusal{kCliFailure, stub + "\nmissing\n"};
    // A failure names the note being written, as the editor shows it.
    writeSelfExecutable(
        stub, out, c.store,
        [&](const Text &title, RecordCut cut) {
            *call.errors += forUser(call, title) + "\n" + recordCutText(cut) + "\n";
        },
        *progressFor(call, "export"));
    return kCliSuccess;
}

int importNotes(CliCall &call) {
    const std::string &file = call.operands.at(0);
    const std::string &base = call.operands.at(1);
    if (!fileExists(file))
        throw Refusal{kCliFailure, "No such file:\n" + file + "\n"};
    const int64_t size = fileSizeOf(file);
    // Too short to hold the trailer; the older layout needs far more.
    if (size <= 7)
        throw Refusal{kCliFailure,
                      "File length " + std::to_string(size) + " bytes:\n" + file + "\n"};
    // An import replaces the whole pair: a collection already there (even
    // one file of it) is replaced only when the user says so.
    if (!hasFlag(call, "--replace")) {
        for (const char *ext : {".ind", ".txb"}) {
            if (fileExists(base + ext))
                throw Refusal{kCliFailure, "velmora-cli: " + base + ext +
                                               " exists; --replace replaces the collection\n"};
        }
    }

    SelfExecImport imported;
    const SelfExecContents &found = imported.found;
    std::string &errors = *call.errors;
    auto reportFound = [&] {
        errors += found.hasTrailer ? "qoex\n" : "older layout\n";
        if (found.failure)
            errors += failureCliText(*found.failure, call.raw);
    };
    try {
        // Checked again under the collection's lock: a pair that another
        // program creates meanwhile is not replaced either.
        importSelfExecutable(file, true, base, imported, *progressFor(call, "import"),
                             hasFlag(call, "--replace") ? NoteStore::PairTarget::AnyPair
                                                        : NoteStore::PairTarget::NewOnly);
    } catch (const Failure &) {
        if (imported.opened)
            reportFound(); // what was read comes before the failure to write it
        throw;
    }
    reportFound();
    // Only a file read whole replaces a collection: a part of one, or what
    // the older layout makes of a file that is not one, replaces nothing.
    if (!imported.written) {
        errors += "not imported: " + imported.refusal + "\n";
        return kCliFailure;
    }
    errors += std::to_string(imported.notes) + " notes\n";
    if (imported.titlesChanged != 0)
        errors += changedTitlesReport(imported.titlesChanged) + "\n";
    return kCliSuccess;
}

int packCollection(CliCall &call) {
    OpenCollection c = openCollection(call, false, Access::Change);
    c.store.Pack(*progressFor(call, "pack"));
    return kCliSuccess;
}

int checkCollection(CliCall &call) {
    const OpenCollection c = openCollection(call, false, Access::Read);
    const NoteIndex &index = c.store.index();
    InputFile body(c.store.txbPath());
    const int64_t size = body.size();
    std::string problems;
    for (int pos = 0; pos < index.count(); ++pos) {
        const IndexEntry &entry = index.entryAt(pos);
        // Compared without adding offset and length, which may overflow.
        const bool negative = entry.offset < 0 || entry.length < 0;
        if (negative || entry.offset > size || entry.length > size - entry.offset) {
            problems += "entry at list position " + std::to_string(pos) + ", title " +
                        forUser(call, entry.title) + ": offset " + std::to_string(entry.offset) +
                        " length " + std::to_string(entry.length) +
                        (negative ? " outside the file (" : " past the end (") +
                        std::to_string(size) + " bytes)\n";
            continue;
        }
        c.store.GetOneText(body, pos);
    }
    *call.output = std::to_string(index.count()) + " notes  " + std::to_string(size) + " bytes  " +
                   std::to_string(size - index.usedBytes()) + " unused\n" + problems;
    return problems.empty() ? kCliSuccess : kCliFailure;
}

int addNote(CliCall &call) {
    int64_t replaced = 0;
    // The title box of the editor: one line, trimmed of blanks.
    const Text title(trimBlanks(call.raw ? Text(call.operands.at(1))
                                         : fromUtf8Counting(call.operands.at(1), replaced)));
    if (title.find_first_of("\r\n") != Text::npos)
        throw Refusal{kCliUsageError, "velmora-cli: a title cannot hold a line break\n"};
    if (title.empty())
        throw Refusal{kCliUsageError, "velmora-cli: a note needs a title\n"};
    OpenCollection c = openCollection(call, true, Access::Change);
    const Text body =
        call.raw ? Text(call.input) : crLfLineEnds(fromUtf8Counting(call.input, replaced));
    c.store.saveAsNew(body, title);
    *call.errors += replacedReport(replaced);
    return kCliSuccess;
}

namespace {

/// The generator's questions and messages on a terminal: every message goes
/// to standard error, the question whether to overwrite a file is answered
/// by --overwrite, and nothing else is asked.
class StreamDialogs : public Dialogs {
public:
    StreamDialogs(const CliCall &call, bool overwrite) : call_(call), overwrite_(overwrite) {}

    DialogAnswer message(const Text &text, MessageIcon, MessageButtons buttons, DialogAnswer,
                         const Text &) override {
        *call_.errors += forUser(call_, text) + "\n";
        if (buttons == MessageButtons::YesNo) {
            *call_.errors += overwrite_ ? "(yes: --overwrite)\n" : "(no: without --overwrite)\n";
            return overwrite_ ? DialogAnswer::Yes : DialogAnswer::No;
        }
        return buttons == MessageButtons::Ok ? DialogAnswer::Ok : DialogAnswer::Cancel;
    }
    Text input(const Text &, const Text &, const Text &) override { return {}; }
    Text maskedInput(const Text &, const Text &, const Text &) override { return {}; }
    void beep() override {}

private:
    const CliCall &call_;
    bool overwrite_;
};

} // namespace

namespace {

struct GenerateOptions {
    bool overwrite = false;
    bool keepWorkFiles = false;
    int64_t maxOutputBytes = Generator::kDefaultMaxOutputBytes;
};

/// The flags after the two operands, which the argument check let through.
GenerateOptions generateOptions(const CliCall &call) {
    GenerateOptions options;
    for (size_t i = 2; i < call.operands.size(); ++i) {
        const std::string &flag = call.operands[i];
        if (flag == "--overwrite") {
            options.overwrite = true;
        } else if (flag == "--keep-work-files") {
            options.keepWorkFiles = true;
        } else if (flag == "--max-output-mb" && i + 1 < call.operands.size()) {
            const std::string &value = call.operands[++i];
            int64_t megabytes = 0;
            const bool digits = !value.empty() && value.size() <= 7 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            if (digits)
                megabytes = std::stoll(value);
            if (megabytes < 1 || megabytes > kMaxOutputMegabytes)
                throw Refusal{kCliUsageError,
                              "velmora-cli: --max-output-mb takes a whole number of megabytes "
                              "from 1 to " +
                                  std::to_string(kMaxOutputMegabytes) + ", not '" + value + "'\n"};
            options.maxOutputBytes = megabytes << 20;
        }
    }
    return options;
}

} // namespace

int generatePages(CliCall &call) {
    const GenerateOptions options = generateOptions(call);
    const OpenCollection c = openCollection(call, false, Access::Read);
    const Text title = fromUser(call, call.operands.at(1));
    const NoteIndex &index = c.store.index();
    int pos = 0;
    while (pos < index.count() && index.titleAt(pos) != title)
        ++pos;
    if (pos == index.count())
        throw Refusal{kCliFailure, "no note titled " + call.operands.at(1) + "\n"};
    Text note;
    {
        InputFile body(c.store.txbPath());
        note = c.store.GetOneText(body, pos);
    }
    StreamDialogs dialogs(call, options.overwrite);
    assert(call.env->clock && "the generator needs a clock");
    RunLog log(dialogs, *call.env->clock, "Velmora 5.1.27");
    Generator generator(c.store, dialogs, *call.env->clock, log, options.keepWorkFiles);
    generator.setMaxOutputBytes(options.maxOutputBytes);
    const GeneratorReport report = generator.SaveFileAs(note, *progressFor(call, "generate"));
    switch (report.outcome) {
    case GeneratorReport::Outcome::NotGeneratorNote:
        return kCliFailure;
    case GeneratorReport::Outcome::Stopped:
    case GeneratorReport::Outcome::Cancelled: // the terminal's progress never cancels
        return kCliUsageError;
    case GeneratorReport::Outcome::Finished:
        break;
    }
    *call.output = "runs: " + std::to_string(report.runs) + "\n";
    if (report.errorCount != 0)
        *call.output += "errors: " + std::to_string(report.errorCount) + "\n";
    if (report.missedLines != 0)
        *call.output += "missed lines: " + std::to_string(report.missedLines) + "\n";
    const bool clean =
        report.runs <= Generator::kMaxRuns && report.errorCount == 0 && report.missedLines == 0;
    return clean ? kCliSuccess : kCliFailure;
}

} // namespace velmora::cli
