// velmora-cli: the text tools of the editor's Convert menu and tool buttons
// as a filter from standard input to standard output.
//
// The program itself (main.cpp) only moves bytes between the streams and
// runCli; everything else, from reading the arguments to building the
// messages, lives here so that tests drive it without a process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// The exit codes of velmora-cli.
inline constexpr int kCliSuccess = 0;
inline constexpr int kCliUsageError = 2;

/// The usage text that --help prints, one line per command, ending in "\n".
std::string cliUsage();

/// Runs one velmora-cli command. `args` are the arguments without the
/// program's name: options (--raw, --help/-h), then the command and its
/// arguments. `input` is all of standard input.
///
/// On success `output` holds the new text and `errors` the command's message
/// (the one the editor shows, followed by "\n"; empty for the commands that
/// show none) and the result is kCliSuccess. Without --raw the arguments,
/// `input`, `output` and `errors` are UTF-8 and the text is converted to
/// Windows-1250 and back at this edge; a character that Windows-1250 lacks
/// becomes "?". With --raw they are Windows-1250 bytes, passed unchanged.
///
/// --help puts the usage in `output` and returns kCliSuccess. An unknown
/// option, command or tool, or a wrong number of arguments, leaves `output`
/// empty, puts a one-line error and the usage in `errors` and returns
/// kCliUsageError. `output` and `errors` are replaced, never appended to.
int runCli(const std::vector<std::string> &args, std::string_view input, std::string &output,
           std::string &errors);

/// Whether runCli with `args` would run a tool and so needs standard input;
/// false for --help and for usage errors, which answer without reading it.
bool cliReadsInput(const std::vector<std::string> &args);

} // namespace velmora
