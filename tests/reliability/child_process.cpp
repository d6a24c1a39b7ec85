// Child processes started with posix_spawn, which opens the redirected files
// in the child before the program runs.
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Declared here so that the child starts with the test's own environment, passed to posix_spawn
// below.
extern char **environ;

namespace velmora::test {

pid_t spawnProcess(const std::string &program, const std::vector<std::string> &args,
                   const std::string &input, const std::string &output, const std::string &errors,
                   int *error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens run in the child in the order added and take descriptors 0, 1 and 2 before the
    // program starts; the mode 0644 matters only when the file is created.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // posix_spawn takes non-const strings, but it only reads them; argv[0] is the program path
    // itself, and the strings stay alive because the caller holds them for the whole call.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn, not posix_spawnp, so `program` must be a path and is not looked up in PATH.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        *error = rc;
    // `pid` means something only when rc is 0.
    return rc == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    // Waits again only when a signal interrupted the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string shortened(const std::string &report) {
    size_t end = 0;
    // Moves `end` past at most four line ends: for "1\n2\n3\n4\n5\n" it stops at 8, just after
    // "4\n".
    for (int line = 0; line < 4 && end < report.size(); ++line) {
        const size_t lineEnd = report.find('\n', end);
        end = lineEnd == std::string::npos ? report.size() : lineEnd + 1;
    }
    // The 400-byte cap applies after the line cap, so one 500-byte line keeps only its first 400
    // bytes.
    const std::string kept = report.substr(0, std::min<size_t>(end, 400));
    // "..." is added only when something was dropped: "1\n2\n3\n4\n" is kept whole, with no dots.
    return kept.size() < report.size() ? kept + "..." : kept;
}

} // namespace velmora::test
