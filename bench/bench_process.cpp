/*
 * Starts benchmark commands as child processes with their standard streams redirected to files. It
 * times each one with a steady clock and reads its peak resident size from wait4. runSide makes a
 * side's set-up output durable and syncs before it times the side's commands one after another.
 * runPairs warms both sides up once, then alternates them `runs` times and keeps each run's
 * seconds and peak for median(). benchmarkMedians runs a Google Benchmark program with flags that
 * make it write a JSON report, then reads the median rows back in milliseconds. Every failure is
 * thrown as std::runtime_error.
 */
#include "bench_process.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so that each child gets the driver's environment.
extern char **environ;

namespace velmora::bench {
namespace {

// Joins argv with single spaces, for error messages only: {"cp", "a", "b"} gives "cp a b". No
// quoting is added.
std::string commandText(const Command &c) {
    std::string text;
    for (const std::string &a : c.argv)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

// Opens `path` only to fsync it; `flags` lets a caller add O_DIRECTORY for folders.
void fsyncPath(const fs::path &path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    const int synced = ::fsync(fd);
    // Saved before close(), which may overwrite errno, so that the message gives the fsync error.
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throw std::runtime_error("cannot sync " + path.string() + ": " + std::strerror(error));
}

} // namespace

Command command(std::vector<std::string> argv, std::string input, std::string output) {
    Command c;
    c.argv = std::move(argv);
    c.input = std::move(input);
    c.output = std::move(output);
    return c;
}

Measured runProcess(const Command &c, const fs::path &errorLog) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before exec and replace descriptors 0, 1 and 2. An empty
    // input or output means /dev/null, and the output and error log are truncated so that each
    // holds only this run.
    posix_spawn_file_actions_addopen(&actions, 0, c.input.empty() ? "/dev/null" : c.input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, c.output.empty() ? "/dev/null" : c.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The pointers point into c.argv's strings and stay valid while `c` lives. The const_cast only
    // fits the exec-style char * signature.
    std::vector<char *> argv;
    for (const std::string &a : c.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // Taken before the spawn, so the time includes process start-up.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // posix_spawnp searches PATH when argv[0] has no slash. It returns an error number instead of
    // setting errno, hence strerror(spawned).
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Destroyed before the check, so a failed start does not leak the actions.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + commandText(c) + ": " + std::strerror(spawned));
    int status = 0;
    struct rusage usage {};
    // Retried on EINTR. `usage` receives the child's resources, whose ru_maxrss Linux gives in
    // kilobytes.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("wait4: " + std::string(std::strerror(errno)));
    }
    const auto end = std::chrono::steady_clock::now();
    // A death by signal becomes 128 plus the signal, as shells report it: SIGKILL (9) gives 137,
    // which fails unless exitCodes lists it.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::find(c.exitCodes.begin(), c.exitCodes.end(), code) == c.exitCodes.end()) {
        std::ifstream log(errorLog);
        std::string errors((std::istreambuf_iterator<char>(log)), {});
        throw std::runtime_error(commandText(c) + " exited with " + std::to_string(code) + "\n" +
                                 errors);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

// Takes a copy to sort and returns 0 for an empty vector. For example, {3, 1, 2} gives 2 and {4,
// 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string raisePriority() {
    std::string missed;
    // The real-time class, at its lowest level: above every ordinary
    // process, so that none takes the CPU from a timed run, and below the
    // system's own real-time threads. The system keeps a twentieth of each
    // second for the others, so nothing stops them for good.
    const sched_param realTime{1};
    // Falls back to nice -20 only when SCHED_FIFO is refused. When both fail, the errno reported
    // comes from setpriority.
    if (::sched_setscheduler(0, SCHED_FIFO, &realTime) != 0 &&
        ::setpriority(PRIO_PROCESS, 0, -20) != 0)
        missed += std::string("CPU priority (") + std::strerror(errno) + ")";
    // The real-time class of the disk scheduler, at its highest level
    // (linux/ioprio.h: IOPRIO_PRIO_VALUE(IOPRIO_CLASS_RT, 0) of the calling
    // process), for the schedulers that weigh it.
    constexpr int kWhoProcess = 1;
    constexpr int kClassRealTime = 1;
    constexpr int kClassShift = 13;
    // Made as a raw syscall. The class sits above bit 13 and the level 0 in the low bits, so the
    // value is 1 << 13 = 8192.
    if (::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassRealTime << kClassShift) != 0)
        missed += std::string(missed.empty() ? "" : ", ") + "disk priority (" +
                  std::strerror(errno) + ")";
    // Empty when both priorities were raised.
    return missed;
}

// A set keeps each folder synced once. absolute() gives a bare name such as "a.txt" a real parent
// in place of an empty path. Syncing the folder makes the file's directory entry durable too.
void makeDurable(const std::vector<fs::path> &files) {
    std::set<fs::path> folders;
    for (const fs::path &file : files) {
        fsyncPath(file, O_RDONLY);
        folders.insert(fs::absolute(file).parent_path());
    }
    for (const fs::path &folder : folders)
        fsyncPath(folder, O_RDONLY | O_DIRECTORY);
}

Measured runSide(const Side &side, const fs::path &errorLog) {
    if (side.prepare)
        makeDurable(side.prepare());
    // What earlier runs (and other programs) wrote goes to disk now, not
    // while this one is timed.
    ::sync();
    // Seconds add up across commands. The peak is the largest single one, since the commands run
    // one after another and never together.
    Measured total;
    for (const Command &c : side.commands) {
        // Each command truncates the same errorLog, so after a side only the last command's
        // standard error remains.
        const Measured m = runProcess(c, errorLog);
        total.seconds += m.seconds;
        total.peakKb = std::max(total.peakKb, m.peakKb);
    }
    return total;
}

std::pair<SideResult, SideResult> runPairs(const Side &ours, const Side &peer, int runs,
                                           const fs::path &errorLog) {
    // Untimed warm-ups, whose results are dropped.
    runSide(ours, errorLog);
    runSide(peer, errorLog);
    SideResult a, b;
    // Ours then peer in every round, so a change of load between rounds reaches both. Peaks become
    // doubles so that median() takes them.
    for (int i = 0; i < runs; ++i) {
        const Measured x = runSide(ours, errorLog);
        const Measured y = runSide(peer, errorLog);
        a.seconds.push_back(x.seconds);
        a.peakKb.push_back(static_cast<double>(x.peakKb));
        b.seconds.push_back(y.seconds);
        b.peakKb.push_back(static_cast<double>(y.peakKb));
    }
    return {a, b};
}

std::map<std::string, double> benchmarkMedians(const fs::path &bin, const fs::path &work,
                                               const std::string &program,
                                               std::vector<std::string> args, int runs) {
    const fs::path json = work / (program + ".json");
    // Standard input is /dev/null, and the program's own console report goes to
    // work/<program>.txt.
    Command c = command({(bin / program).string()}, {}, (work / (program + ".txt")).string());
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    // The library repeats each benchmark `runs` times, shuffles the repetitions and reports only
    // the aggregate rows (median among them).
    c.argv.push_back("--benchmark_repetitions=" + std::to_string(runs));
    c.argv.push_back("--benchmark_enable_random_interleaving=true");
    c.argv.push_back("--benchmark_report_aggregates_only=true");
    // A file of its own: the programs' own reports on standard output stay
    // as they are.
    c.argv.push_back("--benchmark_out=" + json.string());
    c.argv.push_back("--benchmark_out_format=json");
    runProcess(c, work / (program + ".stderr"));

    QFile file(QString::fromStdString(json.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + json.string());
    // A report that does not parse gives an empty object and so an empty map; required() then
    // throws for each name asked for.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    std::map<std::string, double> medians;
    for (const QJsonValue &v : root.value("benchmarks").toArray()) {
        const QJsonObject b = v.toObject();
        if (b.value("aggregate_name").toString() != "median")
            continue;
        if (b.value("error_occurred").toBool())
            throw std::runtime_error(program + ": " +
                                     b.value("error_message").toString().toStdString());
        const QString unit = b.value("time_unit").toString();
        // Converts to milliseconds: ns times 1e-6, us times 1e-3, ms unchanged, and any other unit
        // taken as seconds times 1e3. For example, 2500 us gives 2.5 ms.
        const double scale = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "ms" ? 1.0 : 1e3;
        // Keyed by run_name, the name the benchmark ran under.
        medians[b.value("run_name").toString().toStdString()] =
            b.value("real_time").toDouble() * scale;
    }
    return medians;
}

double required(const std::map<std::string, double> &medians, const std::string &name) {
    const auto it = medians.find(name);
    if (it == medians.end())
        throw std::runtime_error("no median for " + name);
    return it->second;
}

} // namespace velmora::bench
