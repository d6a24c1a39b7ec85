// The two questions every program of the suite answers on its command line,
// before it opens any window: --help and --version. Any other argument that
// starts with "--" is an unknown option, so that it is never taken for a
// collection or a file.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct ProgramInfo {
    const char *name;    // "Velmora"
    const char *version; // "Velmora 5.1.27"
    const char *usage;   // the --help text, ending in "\n"
};

/// What the arguments (without the program's name) ask: to run, or an
/// answer already printed (`exitCode` set: 0 for --help and --version on
/// standard output, 2 for an unknown option, with the usage on standard
/// error).
struct InfoAnswer {
    bool answered = false;
    int exitCode = 0;
};

InfoAnswer answerInfoArguments(const std::vector<std::string> &args, const ProgramInfo &info);
/// The same for the arguments of main().
InfoAnswer answerInfoArguments(int argc, char **argv, const ProgramInfo &info);

} // namespace velmora
