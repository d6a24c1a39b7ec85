// The commands of velmora-cli that work on collections and self-executing
// notes files. cli.cpp reads the arguments and calls one of these with the
// operands checked for number; they stand apart from the text tools because
// they open files, ask for access words and report file failures.
#pragma once

#include "base/text.h"
#include "cli/cli.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

/// One run of a collection command: the options, the operands after the
/// command (and its tool name), standard input and the two outputs.
struct CliCall {
    bool raw = false;
    std::optional<std::string> accessWordFile;
    std::vector<std::string> operands;
    std::string_view input;
    const CliEnvironment *env = nullptr;
    std::string *output = nullptr;
    std::string *errors = nullptr;
};

/// Each returns the exit code. A Failure from the core and a refusal of the
/// command itself are reported in `errors` by the caller (see runCollection).
int listNotes(CliCall &call); // list COLLECTION
int showNote(CliCall &call);  // show COLLECTION TITLE
/// search COLLECTION STRING: the title of the first note in list order
/// whose body holds STRING; exits 1 when none does.
int searchNotes(CliCall &call);
int exportTextAll(CliCall &call);   // export text-all COLLECTION OUT
int exportUtf16All(CliCall &call);  // export utf16-all COLLECTION OUT
int exportExe(CliCall &call);       // export exe COLLECTION OUT [--stub PATH]
int importNotes(CliCall &call);     // import FILE BASE
int packCollection(CliCall &call);  // pack COLLECTION
int checkCollection(CliCall &call); // check COLLECTION
int addNote(CliCall &call);         // add COLLECTION TITLE
/// generate COLLECTION TITLE [--overwrite] [--keep-work-files]
/// [--max-output-mb N]: exits 0 when the runs settled without errors or
/// missed lines, 1 otherwise, 2 when a failure stopped the generator (a run
/// that would write more than N megabytes, 1024 without the flag, among
/// them) or N is no whole number from 1 to kMaxOutputMegabytes.
int generatePages(CliCall &call);
inline constexpr int64_t kMaxOutputMegabytes = int64_t{1} << 20;

/// Runs `command` and turns what stops it into the exit code and a message
/// appended to `*call.errors`: a Failure into "velmora-cli: description
/// (number)", its file and its note (failureCliText), a refusal into its own
/// text.
int runCollection(int (*command)(CliCall &), CliCall &call);

/// `text` with every LF that no CR precedes turned into CR LF.
std::string crLfLineEnds(std::string_view text);

/// `utf8` as Windows-1250 text; adds to `replaced` how many of its
/// characters (and bytes that are no UTF-8) became "?" for want of a
/// Windows-1250 code.
Text fromUtf8Counting(std::string_view utf8, int64_t &replaced);

/// The line on standard error that tells how many characters became "?";
/// empty when none did.
std::string replacedReport(int64_t replaced);

} // namespace velmora::cli
