/*
 * Prints the answer for the first "--help", "-h", "--version" or other "--" argument and returns
 * its exit code; with none of them, the default InfoAnswer leaves the program to run.
 */
#include "base/program_info.h"

#include <cstdio>

namespace velmora {

InfoAnswer answerInfoArguments(const std::vector<std::string> &args, const ProgramInfo &info) {
    for (const std::string &arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(info.usage, stdout);
            return {true, 0};
        }
        if (arg == "--version") {
            std::printf("%s\n", info.version);
            return {true, 0};
        }
        if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "%s: unknown option '%s'\n%s", info.name, arg.c_str(), info.usage);
            return {true, 2};
        }
    }
    return {};
}

InfoAnswer answerInfoArguments(int argc, char **argv, const ProgramInfo &info) {
    // argv[0] is skipped, and an argc of 0 gives an empty range.
    return answerInfoArguments({argv + (argc > 0 ? 1 : 0), argv + argc}, info);
}

} // namespace velmora
