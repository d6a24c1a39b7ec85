// Child processes for the reliability tests: a program started with its
// standard input read from a file and its two outputs written into files, so
// that a test may kill it at any moment and still read what it said; the wait
// for its end; and its report cut short for a failure message.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::test {

/// Starts `program` with `args`, standard input from the file `input` and
/// standard output and error into the files `output` and `errors`, each
/// created or emptied ("/dev/null" drops one). Returns the process id, or -1
/// when it cannot be started; `error`, when given, gets posix_spawn's error
/// number (0 when it started).
pid_t spawnProcess(const std::string &program, const std::vector<std::string> &args,
                   const std::string &input, const std::string &output, const std::string &errors,
                   int *error = nullptr);

/// The wait status of `pid` once it has ended, waiting on through signals.
int waitFor(pid_t pid);

/// The first lines of a program's report, enough to tell what it says: at
/// most four lines and 400 bytes, with "..." when more was cut off.
std::string shortened(const std::string &report);

} // namespace velmora::test
