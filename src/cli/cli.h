// velmora-cli: the editor's text tools as a filter from standard input to
// standard output, and the commands on collections and self-executing notes
// files (list, show, export, import, pack, check, add).
//
// The program itself (main.cpp) only moves bytes between the streams and
// runCli; everything else, from reading the arguments to building the
// messages, lives here so that tests drive it without a process.
#pragma once

#include "base/clock.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// The exit codes of velmora-cli.
inline constexpr int kCliSuccess = 0;
inline constexpr int kCliFailure = 1;
inline constexpr int kCliUsageError = 2;

/// What the commands take from outside their arguments: the clock that
/// stamps export headers, the folder where the default stub of "export exe"
/// lies, the terminal that is asked for an access word, and the one that
/// shows the progress of long commands. The program uses
/// systemCliEnvironment(); tests give a fixed clock and a scripted terminal.
struct CliEnvironment {
    const Clock *clock = nullptr;
    /// The folder of the running velmora-cli.
    std::string programFolder;
    /// Whether standard input is a terminal; only then is the access word
    /// asked for (with readSecretLine).
    bool inputIsTerminal = false;
    /// Shows the prompt and reads one line unseen; nothing when it cannot.
    std::function<std::optional<std::string>(const std::string &prompt)> readSecretLine;
    /// Whether standard error is a terminal; only then do pack, search, the
    /// exports, import and generate show their progress (TerminalProgress)
    /// through showProgress, which writes to it at once.
    bool errorIsTerminal = false;
    std::function<void(std::string_view text)> showProgress;
};

/// The machine's clock, the folder of the running program and its terminal.
CliEnvironment systemCliEnvironment();

/// The usage text that --help prints: every command and option, ending in "\n".
std::string cliUsage();

/// Runs one velmora-cli command. `args` are the arguments without the
/// program's name: options (--raw, --access-word-file FILE, --help/-h), then
/// the command and its arguments. `input` is all of standard input (read only
/// for the text tools and "add", see cliReadsInput).
///
/// A text tool puts the new text in `output` and the editor's message for it
/// (followed by "\n"; empty for the tools that show none) in `errors`. The
/// collection commands put what they list or show in `output` and their
/// reports in `errors`. Without --raw, arguments, `input`, `output` and
/// `errors` are UTF-8, converted to Windows-1250 and back at this edge (a
/// character that Windows-1250 lacks becomes "?"); with --raw they are the
/// Windows-1250 bytes as stored. File names and paths are never converted.
///
/// Returns kCliSuccess; kCliFailure when a command fails (a Failure is
/// reported as "velmora-cli: description (number)" and the file on the next
/// line); kCliUsageError for an unknown option, command or tool, a wrong
/// number of arguments (with the usage) or a collection name with a wrong
/// extension. --help puts the usage in `output`. `output` and `errors` are
/// replaced, never appended to.
int runCli(const std::vector<std::string> &args, std::string_view input, std::string &output,
           std::string &errors, const CliEnvironment &env);

/// Whether runCli with `args` would run a command that reads standard input
/// (a text tool or "add"); false for the other commands, for --help and for
/// usage errors, which answer without reading it.
bool cliReadsInput(const std::vector<std::string> &args);

} // namespace velmora
