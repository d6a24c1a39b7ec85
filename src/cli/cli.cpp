// velmora-cli: reading the arguments, running one text tool with the
// messages the editor shows for it, or handing a collection command its
// operands.
#include "cli/cli.h"

#include "base/failure.h"
#include "base/platform.h"
#include "base/version.h"
#include "cli/collection_commands.h"
#include "texttools/code_pages.h"
#include "texttools/find_replace.h"
#include "texttools/line_tools.h"
#include "texttools/repair.h"
#include "texttools/repair_auto.h"
#include "texttools/tool_messages.h"
#include "texttools/win1250.h"
#include "ui/qt_clock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace velmora {
namespace {

// Starts every error line and the version line, so the messages name the program however it was
// called.
constexpr std::string_view kProgram = "velmora-cli";

// What a tool gives back: the new text and the message for standard error.
struct Outcome {
    Text text;
    // Empty when the tool reports nothing; otherwise it ends in a line feed, because runCli
    // appends it to errors as it is.
    Text message;
};

// Wraps the tool's count in the editor's wording through countMessage and ends the line.
Outcome counted(TextResult result, std::string_view what) {
    return {std::move(result.text), countMessage(result.count, what) + "\n"};
}

// For tools whose editor action shows no message.
Outcome silent(Text text) {
    return {std::move(text), {}};
}

using Operands = std::span<const Text>;

// A command of the table below: a text tool (`run`, a filter from standard
// input to standard output) or a collection command (`act`).
struct Tool {
    std::string_view command;
    std::string_view name; // empty for a command without tools of its own
    std::string_view operands;
    // The number of operands that must follow the command and name, such as 2 for "replace"; parse
    // checks the count against it.
    size_t operandCount;
    std::string_view summary;
    // In every entry of kTools exactly one of run and act is set, and runCli chooses the path by
    // which one it is.
    Outcome (*run)(std::string_view text, Operands operands) = nullptr;
    int (*act)(cli::CliCall &call) = nullptr;
    // Only "add" among the collection commands sets it; cliReadsInput returns it for the parsed
    // command.
    bool readsInput = true;
    // Set only for "export exe".
    bool takesStub = false; // may end in "--stub PATH"
    /// Flags that may follow the operands, in any order, each at most once.
    std::array<std::string_view, 2> flags{};
    /// A flag among them that takes the next argument as its value.
    std::string_view valueFlag{};
};

// The empty check matters: unused slots in flags are empty views, and without it an empty argument
// would count as a flag.
bool isFlagOf(const Tool &tool, std::string_view arg) {
    return !arg.empty() && std::find(tool.flags.begin(), tool.flags.end(), arg) != tool.flags.end();
}

// The order here is the order of the usage text: the text tools, then the
// commands on collections.
constexpr Tool kTools[] = {
    {"convert", "win-iso", "", 0, "Polish letters from the Windows to the ISO code page",
     [](std::string_view t, Operands) { return counted(convertWinToIso(t), kCharactersReplaced); }},
    {"convert", "iso-win", "", 0, "Polish letters from the ISO to the Windows code page",
     [](std::string_view t, Operands) { return counted(convertIsoToWin(t), kCharactersReplaced); }},
    {"convert", "fix-aa", "", 0, "the \"Aa\" garble: 154 becomes 185 and 188 becomes 165",
     [](std::string_view t, Operands) { return counted(fixAa(t), kCharactersReplaced); }},
    {"convert", "lcase", "", 0, "the whole text in lower case",
     [](std::string_view t, Operands) { return silent(ConvertCase(t, 0, 0, t.size())); }},
    {"convert", "ucase", "", 0, "the whole text in upper case",
     [](std::string_view t, Operands) { return silent(ConvertCase(t, 1, 0, t.size())); }},
    {"repair", "entities", "", 0, "numeric character entities such as &#261; to characters",
     [](std::string_view t, Operands) { return counted(repairEntities(t), kCharactersConverted); }},
    {"repair", "utf7", "", 0, "UTF-7 runs such as +AQU- to characters",
     [](std::string_view t, Operands) { return counted(repairUtf7(t), kStringsConverted); }},
    {"repair", "utf8", "", 0, "Polish letters written in UTF-8 but read as Windows-1250",
     [](std::string_view t, Operands) { return counted(repairUtf8(t), kCharactersConverted); }},
    {"repair", "auto", "", 0, "the garbling, whichever it is, found out and undone",
     [](std::string_view t, Operands) {
         // The message is the description of what was undone, not a count.
         AutoRepair r = RepairAuto(t);
         return Outcome{std::move(r.text), describeRepair(r.undone) + "\n"};
     }},
    {"lines", "trim", "", 0, "every line without leading and trailing spaces",
     [](std::string_view t, Operands) { return silent(trimLines(t)); }},
    {"lines", "strip", "", 0, "every line without its leading \">\" quote marks",
     [](std::string_view t, Operands) { return silent(stripQuoteMarks(t)); }},
    {"lines", "parg", "", 0, "every paragraph re-flowed into one line",
     [](std::string_view t, Operands) { return silent(reflowParagraphs(t)); }},
    {"lines", "1313", "", 0, "every CR CR LF turned into CR LF",
     [](std::string_view t, Operands) { return counted(fixDoubleCr(t), kDoubleCrConverted); }},
    {"replace", "", "FROM TO", 2, "every FROM (exact, case-sensitive) replaced by TO",
     [](std::string_view t, Operands ops) {
         // ops holds exactly two entries here: "replace" has no flags and no stub, so parse
         // accepts only a count of 2.
         TextResult r = replaceAll(t, ops[0], ops[1]);
         return Outcome{std::move(r.text), replacedMessage(r.count, ops[0], ops[1]) + "\n"};
     }},
    {"list", "", "COLLECTION", 1, "the titles in list order, one a line", nullptr, cli::listNotes,
     false},
    {"show", "", "COLLECTION TITLE", 2, "the text of the first note titled TITLE", nullptr,
     cli::showNote, false},
    {"search", "", "COLLECTION STRING", 2,
     "the title of the first note whose text holds STRING (exact case)", nullptr, cli::searchNotes,
     false},
    {"export", "text-all", "COLLECTION OUT", 2, "all notes to the file OUT as 8-bit text", nullptr,
     cli::exportTextAll, false},
    {"export", "utf16-all", "COLLECTION OUT", 2, "all notes to the file OUT as UTF-16 text",
     nullptr, cli::exportUtf16All, false},
    {"export", "exe", "COLLECTION OUT [--stub PATH]", 2,
     "all notes as the self-executing notes file OUT", nullptr, cli::exportExe, false, true},
    {"import",
     "",
     "FILE BASE [--replace]",
     2,
     "the notes of a self-executing notes file as BASE.ind/.txb",
     nullptr,
     cli::importNotes,
     false,
     false,
     {"--replace"}},
    {"pack", "", "COLLECTION", 1, "drop the unused bytes of the body file", nullptr,
     cli::packCollection, false},
    {"check", "", "COLLECTION", 1, "count notes and bytes; list entries outside the body file",
     nullptr, cli::checkCollection, false},
    {"add", "", "COLLECTION TITLE", 2, "standard input saved as a new note titled TITLE", nullptr,
     cli::addNote, true},
    {"generate",
     "",
     "COLLECTION TITLE [--overwrite] [--keep-work-files] [--max-output-mb N]",
     2,
     "run the note TITLE through the generator in the current folder",
     nullptr,
     cli::generatePages,
     false,
     false,
     {"--overwrite", "--keep-work-files"},
     "--max-output-mb"},
};

// For example "export exe COLLECTION OUT [--stub PATH]"; it is used both for the usage column and
// for the wrong-count error.
std::string toolSignature(const Tool &tool) {
    std::string s(tool.command);
    if (!tool.name.empty())
        s += " " + std::string(tool.name);
    if (!tool.operands.empty())
        s += " " + std::string(tool.operands);
    return s;
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// For "convert" this gives "win-iso|iso-win|fix-aa|lcase|ucase", in the table's order.
std::string toolNames(std::string_view command) {
    std::string names;
    for (const Tool &tool : kTools) {
        if (tool.command != command)
            continue;
        if (!names.empty())
            names += "|";
        names += tool.name;
    }
    return names;
}

// The arguments read: either help, a tool with its operands, or an error.
struct Invocation {
    bool help = false;
    bool version = false;
    bool raw = false;
    std::optional<std::string> accessWordFile;
    // Points into kTools, and stays null after help, version or an error.
    const Tool *tool = nullptr;
    // Everything after the command and its name, including flags, flag values and a "--stub PATH".
    std::vector<std::string> operands;
    std::string error; // when neither help nor a tool
};

// Options are read only before the command; then the command, its name and the shape of what
// follows are checked in that order, and the first problem returns with error set.
Invocation parse(const std::vector<std::string> &args) {
    Invocation call;
    size_t next = 0;
    // The loop stops at the first argument that does not start with "-", so options after the
    // command are left to the command; a lone "-" is an unknown option.
    for (; next < args.size() && args[next].starts_with("-"); ++next) {
        const std::string &option = args[next];
        if (option == "--raw") {
            call.raw = true;
        } else if (option == "--access-word-file") {
            // Moving past the option here also consumes the file name, so the loop's own step
            // lands on the next argument.
            if (++next == args.size()) {
                call.error = "option '--access-word-file' needs a file name";
                return call;
            }
            call.accessWordFile = args[next];
        } else if (option == "--help" || option == "-h") {
            call.help = true;
            return call;
        } else if (option == "--version" || option == "-v" || option == "-V") {
            call.version = true;
            return call;
        } else if (option == "--") {
            ++next; // the command follows, even one that starts with "-"
            break;
        } else {
            call.error = "unknown option " + quoted(option);
            return call;
        }
    }
    if (next == args.size()) {
        call.error = "missing command";
        return call;
    }

    // The first argument after the options, even one such as "--raw" when it follows "--".
    const std::string &command = args[next++];
    const Tool *tool = nullptr;
    bool commandKnown = false;
    for (const Tool &candidate : kTools) {
        if (candidate.command != command)
            continue;
        commandKnown = true;
        if (candidate.name.empty() || (next < args.size() && candidate.name == args[next])) {
            tool = &candidate;
            break;
        }
    }
    if (!commandKnown) {
        call.error = "unknown command " + quoted(command);
        return call;
    }
    // The command is known but no name matched: for example, "convert" alone gives "'convert'
    // needs one of win-iso|...", and "convert x" gives "unknown subcommand 'x' of 'convert'".
    if (!tool) {
        call.error = next == args.size()
                         ? quoted(command) + " needs one of " + toolNames(command)
                         : "unknown subcommand " + quoted(args[next]) + " of " + quoted(command);
        return call;
    }
    // The name is consumed only for commands that have one, so the operands of "list" start right
    // after "list".
    if (!tool->name.empty())
        ++next;
    // Counts the operands plus any trailing stub or flags.
    const size_t given = args.size() - next;
    // Accepts exactly "export exe COLLECTION OUT --stub PATH": two extra arguments, the first of
    // them "--stub".
    const bool withStub = tool->takesStub && given == tool->operandCount + 2 &&
                          args[next + tool->operandCount] == "--stub";
    // This stays true only while every extra argument is a known flag, or the value flag with an
    // argument after it, and does not appear again later. "generate C T --overwrite
    // --max-output-mb 5" passes, and the 5 is skipped; "--overwrite --overwrite" fails on the
    // first one.
    bool withFlags = given > tool->operandCount;
    for (size_t i = next + tool->operandCount; withFlags && i < args.size(); ++i) {
        const bool valued = !tool->valueFlag.empty() && args[i] == tool->valueFlag;
        withFlags = (isFlagOf(*tool, args[i]) || (valued && i + 1 < args.size())) &&
                    std::find(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end(),
                              args[i]) == args.end();
        if (valued)
            ++i; // its value, which the command reads
    }
    // For example, "replace a" gives "wrong number of arguments for 'replace FROM TO': expected
    // FROM TO, got 1".
    if (given != tool->operandCount && !withStub && !withFlags) {
        call.error = "wrong number of arguments for " + quoted(toolSignature(*tool)) +
                     ": expected " +
                     (tool->operandCount == 0 ? std::string("none") : std::string(tool->operands)) +
                     ", got " + std::to_string(given);
        return call;
    }
    call.tool = tool;
    // Flags and the stub stay among the operands for the command to read.
    call.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return call;
}

} // namespace

// The clock is static so that the pointer stored in env stays valid after this returns.
CliEnvironment systemCliEnvironment() {
    // The windows' clock, so that run logs and export headers carry the
    // date in one form whichever program wrote them.
    static const ui::QtClock clock;
    CliEnvironment env;
    env.clock = &clock;
    try {
        env.programFolder = platform::programFolder();
    } catch (const Failure &) {
        // Left empty: the default stub is then looked for in the current
        // folder and reported missing there.
    }
    // Both terminal tests are taken once, here, rather than by each command.
    env.inputIsTerminal = platform::inputIsTerminal();
    env.readSecretLine = platform::readSecretLine;
    env.errorIsTerminal = platform::errorIsTerminal();
    env.showProgress = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    };
    return env;
}

// Each entry of kTools becomes one line: the signature padded to a shared column, then the
// summary.
std::string cliUsage() {
    std::string usage =
        "Usage: velmora-cli [--raw] [--access-word-file FILE] COMMAND ARGS\n"
        "       velmora-cli --help\n"
        "\n"
        "The text tools read a text on standard input and write the changed text to\n"
        "standard output and the command's message, if it has one, to standard error.\n"
        "The collection commands take COLLECTION as the editor does: a name or path,\n"
        "with or without .ind or .txb; a name without a folder lies in the current\n"
        "folder. Only \"add\" creates a collection that is not there. \"export exe\"\n"
        "copies the viewer Dravik from velmora-cli's own folder unless --stub names one.\n"
        "\"import\" refuses a BASE whose .ind or .txb exists unless --replace is given,\n"
        "and replaces nothing with a file it cannot read whole.\n";
    // A signature longer than this puts its summary on the next line.
    constexpr size_t kColumn = 24;
    // Any signature longer than kColumn, such as that of "export exe", caps width at 24; shorter
    // ones pad up to it.
    size_t width = 0;
    for (const Tool &tool : kTools)
        width = std::max(width, std::min(kColumn, toolSignature(tool).size()));
    // Each heading appears once, before the first entry of its kind, so the table must keep every
    // text tool ahead of every collection command.
    bool inTools = false;
    bool inCollections = false;
    for (const Tool &tool : kTools) {
        if (tool.run && !inTools) {
            usage += "\nText tools:\n";
            inTools = true;
        } else if (tool.act && !inCollections) {
            usage += "\nCollection commands:\n";
            inCollections = true;
        }
        std::string signature = toolSignature(tool);
        // In both branches the summary starts 2 + width + 2 characters in, because a long
        // signature's next line is indented by 2 + width.
        if (signature.size() > width)
            signature += "\n" + std::string(2 + width, ' ');
        else
            signature.resize(width, ' ');
        usage += "  " + signature + "  " + std::string(tool.summary) + "\n";
    }
    usage += "\n"
             "Options:\n"
             "  --raw                    text, arguments and messages are Windows-1250 bytes\n"
             "                           as stored, passed unchanged (without it, UTF-8)\n"
             "  --access-word-file FILE  the access word of a locked collection is the first\n"
             "                           line of FILE (without it, it is asked for at the\n"
             "                           terminal)\n"
             "  -h, --help               print this help and exit\n"
             "  -v, -V, --version        print the version and exit\n"
             "  --                       end the options: the command follows\n"
             "\n"
             "Pack, search, the exports, import and generate show how far they got on\n"
             "standard error while it is a terminal.\n"
             "\n"
             "Without --raw, a character that Windows-1250 lacks (or a byte that is not\n"
             "UTF-8) becomes \"?\"; the text tools and add say on standard error how many.\n"
             "\n"
             "generate stops a run that would write more than --max-output-mb megabytes\n"
             "(1024 without it) and keeps its work files.\n"
             "\n"
             "Exit status: 0 done, 1 the command failed, 2 wrong arguments. generate exits\n"
             "with 0 when its runs settled without errors or missed lines, 1 when they did\n"
             "not, and 2 also when a failure stopped the generator (a work file that cannot\n"
             "be written, a run past --max-output-mb, an error in a parameter).\n";
    return usage;
}

// Both outputs are cleared first. Help and version go to output with success, and a parse error
// goes to errors followed by the usage, with kCliUsageError.
int runCli(const std::vector<std::string> &args, std::string_view input, std::string &output,
           std::string &errors, const CliEnvironment &env) {
    output.clear();
    errors.clear();
    Invocation call = parse(args);
    if (call.help) {
        output = cliUsage();
        return kCliSuccess;
    }
    if (call.version) {
        output = std::string(kProgram) + " " + kSuiteVersion + "\n";
        return kCliSuccess;
    }
    if (!call.tool) {
        errors = std::string(kProgram) + ": " + call.error + "\n" + cliUsage();
        return kCliUsageError;
    }

    // The operands move into the call unconverted, and output and errors go in by pointer for the
    // command to fill.
    if (call.tool->act) {
        cli::CliCall command{
            call.raw, call.accessWordFile, std::move(call.operands), input, &env, &output, &errors};
        return cli::runCollection(call.tool->act, command);
    }

    // The core works on Windows-1250 bytes only; UTF-8 is turned into them
    // here and back on the way out, and what that loses is told.
    int64_t replaced = 0;
    // replaced adds up over every operand and the input, so a single report counts all the
    // characters lost.
    std::vector<Text> operands;
    for (const std::string &operand : call.operands)
        operands.push_back(call.raw ? operand : cli::fromUtf8Counting(operand, replaced));
    Text converted;
    std::string_view text = input; // used as it is with --raw: no copy of a large input
    if (!call.raw) {
        converted = cli::fromUtf8Counting(input, replaced);
        text = converted;
    }

    // The tool sees only Windows-1250 bytes here, whether they came through --raw or were
    // converted.
    Outcome outcome = call.tool->run(text, operands);
    output = call.raw ? std::move(outcome.text) : win1250ToUtf8(outcome.text);
    // The report of lost characters comes before the tool's own message.
    errors = cli::replacedReport(replaced) +
             (call.raw ? std::move(outcome.message) : win1250ToUtf8(outcome.message));
    return kCliSuccess;
}

// Parses the arguments again; help, version and any argument error give false, so nothing is read
// from standard input for them.
bool cliReadsInput(const std::vector<std::string> &args) {
    const Tool *tool = parse(args).tool;
    return tool != nullptr && tool->readsInput;
}

} // namespace velmora
