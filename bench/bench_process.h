// The measuring plumbing of bench_driver: starting a command and timing it,
// the two sides of a case run in turn, and the medians of a Google
// Benchmark program.
//
// Fairness, busy or quiet: before a timed run, what the side's set-up wrote
// is made durable (each file fsynced, then sync for everything else), so
// that no side's own fsync writes the other's set-up; the sides alternate
// (A B A B ...) so that a machine whose load changes slows both alike; and
// the driver runs in the real-time class with the highest disk priority
// (children inherit both), so that other programs' work on the machine
// takes as little of either side's time as it can. Linux only: processes
// are started with posix_spawn.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora::bench {

namespace fs = std::filesystem;

struct Command {
    std::vector<std::string> argv;
    std::string input;  // file for standard input; /dev/null when empty
    std::string output; // file for standard output (truncated); /dev/null when empty
    std::vector<int> exitCodes{0};
};

Command command(std::vector<std::string> argv, std::string input = {}, std::string output = {});

struct Measured {
    double seconds = 0;
    long peakKb = 0; // the resident peak that wait4 reports
};

/// Runs `c` and waits for it, its standard error into `errorLog`; throws
/// std::runtime_error when it cannot start or exits with a code it should
/// not (the message quotes the log).
Measured runProcess(const Command &c, const fs::path &errorLog);

double median(std::vector<double> v);

/// Raises the priority of this process, and so of every process it starts:
/// the real-time class for the CPU (or, where that is not allowed, the
/// highest ordinary priority) and the real-time class for the disk. Returns
/// what could not be raised (empty when both were), for a note on standard
/// error.
std::string raisePriority();

/// fsyncs each of `files` and the folders holding them.
void makeDurable(const std::vector<fs::path> &files);

/// One side of a process case: what is done untimed before each run, if
/// anything (it returns the files it wrote, which are made durable), and the
/// commands timed one after another.
struct Side {
    std::function<std::vector<fs::path>()> prepare;
    std::vector<Command> commands;
};

struct SideResult {
    std::vector<double> seconds;
    std::vector<double> peakKb;
};

/// One run of `side`: its set-up, made durable with everything written
/// before it, then its commands timed.
Measured runSide(const Side &side, const fs::path &errorLog);

/// Runs both sides in turn `runs` times after a warm-up of each.
std::pair<SideResult, SideResult> runPairs(const Side &ours, const Side &peer, int runs,
                                           const fs::path &errorLog);

/// The median real time in milliseconds of each benchmark that `program`
/// (in `bin`) runs with `args`, by run name, over `runs` repetitions whose
/// order is shuffled among the benchmarks (so that a change of the
/// machine's load meets every benchmark alike). Scratch files go to `work`.
std::map<std::string, double> benchmarkMedians(const fs::path &bin, const fs::path &work,
                                               const std::string &program,
                                               std::vector<std::string> args, int runs);

/// The median named `name`; throws when the program reported none.
double required(const std::map<std::string, double> &medians, const std::string &name);

} // namespace velmora::bench
