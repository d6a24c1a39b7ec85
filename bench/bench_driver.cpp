// bench_driver: runs every benchmark case of bench/run against its peer and
// prints one table; exits 0 when every target holds, 1 when one is missed,
// 2 when a case could not run.
//
//   bench_driver --bin DIR --data DIR --work DIR [--runs N]
//
// --bin holds the Release programs, --data the files of bench_data, --work
// a scratch folder (emptied first). In-process cases run a Google Benchmark
// program with repetitions and JSON output and take the median of each
// benchmark. Whole commands are started as processes, ours and the peer's
// in turn (A B A B ...) after one warm-up each; the disk is flushed before
// every timed run, so that bytes written by one run are not written back
// while the next is timed. A process case reports the median wall time of
// each side and the median of the ratios pair by pair, which holds when the
// machine's speed drifts. Peak memory is the resident size that wait4
// reports for the process.
//
// Linux only, like bench/run: processes are started with posix_spawn.
#include "bench_data.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path bin;
    fs::path data;
    fs::path work;
    int runs = 9;
};

// --- processes -----------------------------------------------------------------

struct Command {
    std::vector<std::string> argv;
    std::string input;  // file for standard input; /dev/null when empty
    std::string output; // file for standard output (truncated); /dev/null when empty
    std::vector<int> exitCodes{0};
};

struct Measured {
    double seconds = 0;
    long peakKb = 0;
};

Command command(std::vector<std::string> argv, std::string input = {}, std::string output = {}) {
    Command c;
    c.argv = std::move(argv);
    c.input = std::move(input);
    c.output = std::move(output);
    return c;
}

std::string commandText(const Command &c) {
    std::string text;
    for (const std::string &a : c.argv)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

/// Runs `c` and waits for it; throws when it cannot start or exits with a
/// code it should not.
Measured runProcess(const Command &c, const fs::path &errorLog) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, c.input.empty() ? "/dev/null" : c.input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, c.output.empty() ? "/dev/null" : c.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char *> argv;
    for (const std::string &a : c.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + commandText(c) + ": " + std::strerror(spawned));
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("wait4: " + std::string(std::strerror(errno)));
    }
    const auto end = std::chrono::steady_clock::now();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::find(c.exitCodes.begin(), c.exitCodes.end(), code) == c.exitCodes.end()) {
        std::ifstream log(errorLog);
        std::string errors((std::istreambuf_iterator<char>(log)), {});
        throw std::runtime_error(commandText(c) + " exited with " + std::to_string(code) + "\n" +
                                 errors);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// One side of a process case: what is done untimed before each run, and
/// the commands timed one after another.
struct Side {
    std::function<void()> prepare = [] {};
    std::vector<Command> commands;
};

struct SideResult {
    std::vector<double> seconds;
    std::vector<double> peakKb;
};

Measured runSide(const Side &side, const fs::path &errorLog) {
    side.prepare();
    ::sync(); // what earlier runs wrote goes to disk now, not while this one is timed
    Measured total;
    for (const Command &c : side.commands) {
        const Measured m = runProcess(c, errorLog);
        total.seconds += m.seconds;
        total.peakKb = std::max(total.peakKb, m.peakKb);
    }
    return total;
}

/// Runs both sides in turn `runs` times after a warm-up of each.
std::pair<SideResult, SideResult> runPairs(const Side &ours, const Side &peer, int runs,
                                           const fs::path &errorLog) {
    runSide(ours, errorLog);
    runSide(peer, errorLog);
    SideResult a, b;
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

// --- Google Benchmark programs --------------------------------------------------

/// The median real time in milliseconds of each benchmark that `program`
/// runs with `args`, by run name.
std::map<std::string, double> benchmarkMedians(const Options &o, const std::string &program,
                                               std::vector<std::string> args) {
    const fs::path json = o.work / (program + ".json");
    Command c = command({(o.bin / program).string()}, {}, (o.work / (program + ".txt")).string());
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    c.argv.push_back("--benchmark_repetitions=" + std::to_string(o.runs));
    c.argv.push_back("--benchmark_report_aggregates_only=true");
    // A file of its own: the programs' own reports on standard output stay
    // as they are.
    c.argv.push_back("--benchmark_out=" + json.string());
    c.argv.push_back("--benchmark_out_format=json");
    runProcess(c, o.work / (program + ".stderr"));

    QFile file(QString::fromStdString(json.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + json.string());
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
        const double scale = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "ms" ? 1.0 : 1e3;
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

// --- the table -------------------------------------------------------------------

struct Row {
    std::string operation;
    std::string ours;
    std::string peer;
    std::string ratio;
    std::string target;
    bool pass = false;
};

std::string millis(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f ms" : "%.0f ms", ms);
    return text;
}

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

Row ratioRow(std::string operation, double ours, double peer, double ratio, double target) {
    return {std::move(operation), millis(ours),           millis(peer),
            number(ratio),        "<= " + number(target), ratio <= target};
}

void printTable(const std::vector<Row> &rows) {
    const char *heads[] = {"operation", "ours (median)", "peer (median)",
                           "ratio",     "target",        "result"};
    size_t widths[6];
    for (int i = 0; i < 6; ++i)
        widths[i] = std::strlen(heads[i]);
    for (const Row &r : rows) {
        const std::string cells[] = {r.operation, r.ours, r.peer, r.ratio, r.target, "pass"};
        for (int i = 0; i < 6; ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    auto line = [&](const std::string(&cells)[6]) {
        std::string text;
        for (int i = 0; i < 6; ++i) {
            std::string cell = cells[i];
            if (i > 0 && i < 5) // numbers to the right
                cell.insert(0, widths[i] - cell.size(), ' ');
            else
                cell.resize(widths[i], ' ');
            text += (i == 0 ? "| " : " | ") + cell;
        }
        std::printf("%s |\n", text.c_str());
    };
    const std::string head[6] = {heads[0], heads[1], heads[2], heads[3], heads[4], heads[5]};
    line(head);
    std::string rule;
    for (int i = 0; i < 6; ++i)
        rule += "|" + std::string(widths[i] + 2, '-');
    std::printf("%s|\n", rule.c_str());
    for (const Row &r : rows) {
        const std::string cells[6] = {r.operation, r.ours,   r.peer,
                                      r.ratio,     r.target, r.pass ? "pass" : "FAIL"};
        line(cells);
    }
}

// --- the cases -------------------------------------------------------------------

void copyFile(const fs::path &from, const fs::path &to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void removeFile(const fs::path &path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool sameBytes(const fs::path &a, const fs::path &b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() ||
            std::memcmp(p.data(), q.data(), static_cast<size_t>(x.gcount())) != 0)
            return false;
    }
    return !x && !y;
}

void check(bool ok, const std::string &what) {
    if (!ok)
        throw std::runtime_error("wrong result: " + what);
}

std::vector<Row> runCases(const Options &o) {
    std::vector<Row> rows;
    const std::string cli = (o.bin / "velmora-cli").string();
    const fs::path &d = o.data;
    const fs::path &w = o.work;
    const fs::path errors = w / "stderr.txt";
    const std::string absent(velmora::bench::kAbsentString);

    auto report = [&](const std::string &name, const std::pair<SideResult, SideResult> &r,
                      double target) {
        std::vector<double> ratios;
        for (size_t i = 0; i < r.first.seconds.size(); ++i)
            ratios.push_back(r.first.seconds[i] / r.second.seconds[i]);
        rows.push_back(ratioRow(name, median(r.first.seconds) * 1e3, median(r.second.seconds) * 1e3,
                                median(ratios), target));
        std::fprintf(stderr, "  %s: done\n", name.c_str());
    };

    // Opening, in the editor's window, against reading and sorting the
    // titles in a plain loop.
    std::fprintf(stderr, "open_bench ...\n");
    {
        const auto m = benchmarkMedians(
            o, "open_bench",
            {"--data=" + d.string(),
             "--benchmark_filter=BM_PeerReadAndSortTitles|BM_EditorOpenAndShowFirstNote"});
        const double ours = required(m, "BM_EditorOpenAndShowFirstNote/real_time");
        const double peer = required(m, "BM_PeerReadAndSortTitles/real_time");
        rows.push_back(ratioRow("open 100,000 notes, show the first (editor) / read + sort titles",
                                ours, peer, ours / peer, 3));
    }

    // The search box's full pass against grep over the body file.
    std::fprintf(stderr, "search_bench ...\n");
    {
        const auto m = benchmarkMedians(o, "search_bench", {"--data=" + d.string()});
        const double ours = required(m, "BM_SearchAllNotesFindingNone/real_time");
        // grep in the C locale reads bytes, as the search does; it exits 1
        // when it finds nothing.
        Command grep =
            command({"env", "LC_ALL=C", "grep", "-c", "-F", absent, (d / "Text.txb").string()});
        grep.exitCodes = {1};
        std::vector<double> peer;
        runProcess(grep, errors);
        for (int i = 0; i < o.runs; ++i)
            peer.push_back(runProcess(grep, errors).seconds * 1e3);
        rows.push_back(ratioRow("search 200 MB of 100,000 notes, none found / grep -c -F", ours,
                                median(peer), ours / median(peer), 1.5));
    }

    // Pack of a body file half unused against copying the live bytes in
    // its place. Like for like: Pack replaces the 200 MB body file, which
    // drops the old file's cached pages, and makes its files durable before
    // it renames them; so the copy goes over a copy of the old body file
    // (cp truncates it) and is made durable (sync FILE: fsync of the copy).
    std::fprintf(stderr, "pack ...\n");
    SideResult packRuns;
    {
        Side ours{[&] {
                      copyFile(d / "Worn.ind", w / "Worn.ind");
                      copyFile(d / "Worn.txb", w / "Worn.txb");
                  },
                  {command({cli, "pack", (w / "Worn").string()})}};
        Side peer{[&] { copyFile(d / "Worn.txb", w / "live-copy.bin"); },
                  {command({"cp", (d / "worn-live.bin").string(), (w / "live-copy.bin").string()}),
                   command({"sync", (w / "live-copy.bin").string()})}};
        const auto r = runPairs(ours, peer, o.runs, errors);
        check(sameBytes(w / "Worn.txb", d / "worn-live.bin"), "the packed body file");
        report("pack 200 MB, half unused / cp of the live 100 MB over it + sync", r, 1.5);
        packRuns = r.first;
    }

    // Export of all notes as text against cat of the body file; both write
    // a file.
    std::fprintf(stderr, "export text-all ...\n");
    {
        Side ours{[&] { removeFile(w / "all.txt"); },
                  {command({cli, "export", "text-all", (d / "Text").string(),
                            (w / "all.txt").string()})}};
        Side peer{[&] { removeFile(w / "cat.txt"); },
                  {command({"cat", (d / "Text.txb").string()}, {}, (w / "cat.txt").string())}};
        const auto r = runPairs(ours, peer, o.runs, errors);
        check(fs::file_size(w / "all.txt") > fs::file_size(d / "Text.txb"), "the text export");
        report("export text-all, 200 MB / cat of the body file > file", r, 2);
    }

    // The self-executing export, then importing it, each against cp of the
    // same bytes. Import makes both files of the pair durable, so its copy
    // is made durable too.
    std::fprintf(stderr, "export exe, import ...\n");
    {
        const fs::path exe = w / "Text.exe";
        Side ours{[&] { removeFile(exe); },
                  {command({cli, "export", "exe", (d / "Text").string(), exe.string()})}};
        Side peer{[&] { removeFile(w / "exe-copy"); },
                  {command({"cp", exe.string(), (w / "exe-copy").string()})}};
        runSide(ours, errors); // the peer copies what ours writes
        report("export exe, 200 MB / cp of the same bytes", runPairs(ours, peer, o.runs, errors),
               2);

        Side import{[&] {
                        removeFile(w / "Imported.ind");
                        removeFile(w / "Imported.txb");
                    },
                    {command({cli, "import", exe.string(), (w / "Imported").string()})}};
        Side copy{[&] { removeFile(w / "exe-copy"); },
                  {command({"cp", exe.string(), (w / "exe-copy").string()}),
                   command({"sync", (w / "exe-copy").string()})}};
        const auto r = runPairs(import, copy, o.runs, errors);
        check(sameBytes(w / "Imported.txb", d / "Text.txb"), "the imported body file");
        report("import of that file / cp + sync of the same bytes", r, 2);
    }

    // The repair of 50 MB of UTF-8 read as Windows-1250 against iconv.
    std::fprintf(stderr, "repair utf8 ...\n");
    {
        const std::string text = (d / "utf8.txt").string();
        Side ours{[] {},
                  {command({cli, "--raw", "repair", "utf8"}, text, (w / "repaired.txt").string())}};
        Side peer{
            [] {},
            {command({"iconv", "-f", "utf-8", "-t", "cp1250"}, text, (w / "iconv.txt").string())}};
        const auto r = runPairs(ours, peer, o.runs, errors);
        check(sameBytes(w / "repaired.txt", w / "iconv.txt"), "the repaired text");
        report("repair utf8 --raw, 50 MB / iconv -f utf-8 -t cp1250", r, 2);
    }

    // The generator over 10,000 data notes against the same over 1,000.
    std::fprintf(stderr, "generator_bench ...\n");
    {
        const auto m = benchmarkMedians(o, "generator_bench", {});
        const double large = required(m, "runGenerator/10000/real_time");
        const double small = required(m, "runGenerator/1000/real_time");
        rows.push_back(ratioRow("generator: 10,000 sorted data notes / 1,000", large, small,
                                large / small, 12));
    }

    // Memory: the peak resident size of searching and packing the 200 MB
    // body file, above what the program takes to list a one-note
    // collection.
    std::fprintf(stderr, "memory ...\n");
    {
        Side idle{[] {}, {command({cli, "list", (d / "Tiny").string()})}};
        Command searchCommand = command({cli, "--raw", "search", (d / "Text").string(), absent});
        searchCommand.exitCodes = {1};
        Side search{[] {}, {searchCommand}};
        const auto r = runPairs(search, idle, std::min(o.runs, 3), errors);
        const double idleMb = median(r.second.peakKb) / 1024;
        auto memoryRow = [&](const std::string &name, const std::vector<double> &peakKb) {
            const double above = median(peakKb) / 1024 - idleMb;
            char ours[32], peer[32];
            std::snprintf(ours, sizeof ours, "%.1f MB", above);
            std::snprintf(peer, sizeof peer, "idle %.1f MB", idleMb);
            rows.push_back({name, ours, peer, "-", "< 64 MB", above < 64});
        };
        memoryRow("peak memory above idle: search 200 MB", r.first.peakKb);
        memoryRow("peak memory above idle: pack 200 MB", packRuns.peakKb);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--bin")
            o.bin = argv[i + 1];
        else if (flag == "--data")
            o.data = argv[i + 1];
        else if (flag == "--work")
            o.work = argv[i + 1];
        else if (flag == "--runs")
            o.runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (o.bin.empty() || o.data.empty() || o.work.empty()) {
        std::fprintf(stderr, "usage: bench_driver --bin DIR --data DIR --work DIR [--runs N]\n");
        return 2;
    }
    try {
        fs::remove_all(o.work);
        fs::create_directories(o.work);
        const std::vector<Row> rows = runCases(o);
        std::printf("\n");
        printTable(rows);
        const bool allPass =
            std::all_of(rows.begin(), rows.end(), [](const Row &r) { return r.pass; });
        std::printf("\n%s\n", allPass ? "every target met" : "a target was missed");
        return allPass ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_driver: %s\n", e.what());
        return 2;
    }
}
