// bench_driver: runs every benchmark case of bench/run against its peer and
// prints one table; exits 0 when every target holds, 1 when one is missed,
// 2 when a case could not run.
//
//   bench_driver --bin DIR --data DIR --work DIR [--runs N] [--only CASE]
//
// --bin holds the Release programs, --data the files of bench_data, --work
// a scratch folder (emptied first); --only runs the one case named (open,
// editor-memory, search, pack, export, import, repair, generator, memory).
// In-process cases run a Google Benchmark program with repetitions, in an
// order shuffled among its benchmarks, and take the median of each. Whole
// commands are started as processes, ours and the peer's in turn (A B A B
// ...) after one warm-up each, every set-up made durable before either side
// is timed (bench_process.h). A process case reports the median wall time
// of each side and the median of the ratios pair by pair, which holds when
// the machine's speed drifts. Peak memory is the resident size that wait4
// reports for the process.
#include "bench_data.h"
#include "bench_process.h"
#include "bench_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velmora::bench;

struct Options {
    fs::path bin;
    fs::path data;
    fs::path work;
    int runs = 9;
    std::string only;
};

fs::path copyFile(const fs::path &from, const fs::path &to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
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

/// What every case needs: the options, the programs, the rows so far.
class Cases {
public:
    explicit Cases(const Options &o)
        : o_(o), cli_((o.bin / "velmora-cli").string()), d_(o.data), w_(o.work),
          errors_(o.work / "stderr.txt") {}

    std::vector<Row> run() {
        const std::pair<const char *, void (Cases::*)()> cases[] = {
            {"open", &Cases::open},
            {"editor-memory", &Cases::editorMemory},
            {"search", &Cases::search},
            {"pack", &Cases::pack},
            {"export", &Cases::exportText},
            {"import", &Cases::exportAndImport},
            {"repair", &Cases::repair},
            {"generator", &Cases::generator},
            {"memory", &Cases::memory},
            {"viewer", &Cases::viewer},
            {"dravik-memory", &Cases::dravikMemory},
            {"repair-auto", &Cases::repairAuto},
        };
        bool ran = false;
        for (const auto &[name, run] : cases) {
            if (!o_.only.empty() && o_.only != name)
                continue;
            std::fprintf(stderr, "%s ...\n", name);
            (this->*run)();
            ran = true;
        }
        if (!ran)
            throw std::runtime_error("no case named " + o_.only);
        return rows_;
    }

private:
    void report(const std::string &name, const std::pair<SideResult, SideResult> &r,
                double target) {
        std::vector<double> ratios;
        for (size_t i = 0; i < r.first.seconds.size(); ++i)
            ratios.push_back(r.first.seconds[i] / r.second.seconds[i]);
        rows_.push_back(ratioRow(name, median(r.first.seconds) * 1e3,
                                 median(r.second.seconds) * 1e3, median(ratios), target));
    }

    // Opening, in the editor's window (the collection read and sorted, the
    // first note shown, the window shown and painted), against reading and
    // sorting the titles in a plain loop: 100,000 notes, and a million.
    void open() {
        const auto m = benchmarkMedians(
            o_.bin, w_, "open_bench",
            {"--data=" + d_.string(),
             "--benchmark_filter=BM_PeerReadAndSortTitles|BM_EditorOpenAndShowFirstNote"},
            o_.runs);
        struct Size {
            const char *arg;
            const char *name;
            double target;
        };
        for (const Size &s : {Size{"million:0", "open 100,000 notes", 3},
                              Size{"million:1", "open 1,000,000 notes", 1}}) {
            const double ours =
                required(m, std::string("BM_EditorOpenAndShowFirstNote/") + s.arg + "/real_time");
            const double peer =
                required(m, std::string("BM_PeerReadAndSortTitles/") + s.arg + "/real_time");
            rows_.push_back(
                ratioRow(std::string(s.name) + ", show the first (editor) / read + sort titles",
                         ours, peer, ours / peer, s.target));
        }
    }

    // The editor's peak memory opening a million notes (the window shown and
    // painted), above the same program opening one note.
    void editorMemory() {
        const fs::path program = o_.bin / "open_bench";
        auto opening = [&](const char *collection) {
            return Side{{},
                        {command({program.string(), "--open-once=" + (d_ / collection).string()})}};
        };
        const auto r = runPairs(opening("Million"), opening("Tiny"), std::min(o_.runs, 3), errors_);
        const double idleKb = median(r.second.peakKb);
        const double aboveBytes = (median(r.first.peakKb) - idleKb) * 1024;
        const double perNote = aboveBytes / kMillionNotes;
        char ours[64], peer[32];
        std::snprintf(ours, sizeof ours, "%.1f B a note (%.1f MB)", perNote, aboveBytes / 1048576);
        std::snprintf(peer, sizeof peer, "idle %.1f MB", idleKb / 1024);
        rows_.push_back({"peak memory above idle: editor opening 1,000,000 notes", ours, peer, "-",
                         "<= 64 B a note", perNote <= 64});
    }

    // The search box's full pass against grep over the body file.
    void search() {
        const auto m =
            benchmarkMedians(o_.bin, w_, "search_bench", {"--data=" + d_.string()}, o_.runs);
        const double ours = required(m, "BM_SearchAllNotesFindingNone/real_time");
        // grep in the C locale reads bytes, as the search does; it exits 1
        // when it finds nothing.
        Command grep =
            command({"env", "LC_ALL=C", "grep", "-c", "-F", absent(), (d_ / "Text.txb").string()});
        grep.exitCodes = {1};
        std::vector<double> peer;
        runProcess(grep, errors_);
        for (int i = 0; i < o_.runs; ++i)
            peer.push_back(runProcess(grep, errors_).seconds * 1e3);
        rows_.push_back(ratioRow("search 200 MB of 100,000 notes, none found / grep -c -F", ours,
                                 median(peer), ours / median(peer), 1.5));
    }

    // Pack of a body file half unused against copying the live bytes in
    // its place. Like for like: Pack replaces the 200 MB body file, which
    // drops the old file's cached pages, and makes its files durable before
    // it renames them; so the copy goes over a copy of the old body file
    // (cp truncates it) and is made durable (sync FILE: fsync of the copy).
    void pack() {
        Side ours{[&] {
                      return std::vector<fs::path>{copyFile(d_ / "Worn.ind", w_ / "Worn.ind"),
                                                   copyFile(d_ / "Worn.txb", w_ / "Worn.txb")};
                  },
                  {command({cli_, "pack", (w_ / "Worn").string()})}};
        Side peer{
            [&] { return std::vector<fs::path>{copyFile(d_ / "Worn.txb", w_ / "live-copy.bin")}; },
            {command({"cp", (d_ / "worn-live.bin").string(), (w_ / "live-copy.bin").string()}),
             command({"sync", (w_ / "live-copy.bin").string()})}};
        const auto r = runPairs(ours, peer, o_.runs, errors_);
        check(sameBytes(w_ / "Worn.txb", d_ / "worn-live.bin"), "the packed body file");
        report("pack 200 MB, half unused / cp of the live 100 MB over it + sync", r, 1.5);
        packPeakKb_ = r.first.peakKb;
    }

    // Export of all notes as text against cat of the body file; both write
    // a file.
    void exportText() {
        Side ours{[&] {
                      removeFile(w_ / "all.txt");
                      return std::vector<fs::path>{};
                  },
                  {command({cli_, "export", "text-all", (d_ / "Text").string(),
                            (w_ / "all.txt").string()})}};
        Side peer{[&] {
                      removeFile(w_ / "cat.txt");
                      return std::vector<fs::path>{};
                  },
                  {command({"cat", (d_ / "Text.txb").string()}, {}, (w_ / "cat.txt").string())}};
        const auto r = runPairs(ours, peer, o_.runs, errors_);
        check(fs::file_size(w_ / "all.txt") > fs::file_size(d_ / "Text.txb"), "the text export");
        report("export text-all, 200 MB / cat of the body file > file", r, 2);
    }

    // The self-executing export, then importing it, each against cp of the
    // same bytes. Import makes both files of the pair durable, so its copy
    // is made durable too.
    void exportAndImport() {
        const fs::path exe = w_ / "Text.exe";
        Side ours{[&] {
                      removeFile(exe);
                      return std::vector<fs::path>{};
                  },
                  {command({cli_, "export", "exe", (d_ / "Text").string(), exe.string()})}};
        Side peer{[&] {
                      removeFile(w_ / "exe-copy");
                      return std::vector<fs::path>{exe}; // what it copies
                  },
                  {command({"cp", exe.string(), (w_ / "exe-copy").string()})}};
        runSide(ours, errors_); // the peer copies what ours writes
        report("export exe, 200 MB / cp of the same bytes", runPairs(ours, peer, o_.runs, errors_),
               2);

        Side import{[&] {
                        removeFile(w_ / "Imported.ind");
                        removeFile(w_ / "Imported.txb");
                        return std::vector<fs::path>{exe};
                    },
                    {command({cli_, "import", exe.string(), (w_ / "Imported").string()})}};
        Side copy{[&] {
                      removeFile(w_ / "exe-copy");
                      return std::vector<fs::path>{exe};
                  },
                  {command({"cp", exe.string(), (w_ / "exe-copy").string()}),
                   command({"sync", (w_ / "exe-copy").string()})}};
        const auto r = runPairs(import, copy, o_.runs, errors_);
        check(sameBytes(w_ / "Imported.txb", d_ / "Text.txb"), "the imported body file");
        report("import of that file / cp + sync of the same bytes", r, 2);
    }

    // The repair of 50 MB of UTF-8 read as Windows-1250 against iconv.
    void repair() {
        const std::string text = (d_ / "utf8.txt").string();
        Side ours{
            {}, {command({cli_, "--raw", "repair", "utf8"}, text, (w_ / "repaired.txt").string())}};
        Side peer{
            {},
            {command({"iconv", "-f", "utf-8", "-t", "cp1250"}, text, (w_ / "iconv.txt").string())}};
        const auto r = runPairs(ours, peer, o_.runs, errors_);
        check(sameBytes(w_ / "repaired.txt", w_ / "iconv.txt"), "the repaired text");
        report("repair utf8 --raw, 50 MB / iconv -f utf-8 -t cp1250", r, 2);
    }

    // The generator over 10,000 data notes against the same over 1,000.
    void generator() {
        const auto m = benchmarkMedians(o_.bin, w_, "generator_bench", {}, o_.runs);
        const double large = required(m, "runGenerator/10000/real_time");
        const double small = required(m, "runGenerator/1000/real_time");
        rows_.push_back(ratioRow("generator: 10,000 sorted data notes / 1,000", large, small,
                                 large / small, 12));
    }

    // Memory: the peak resident size of searching and packing the 200 MB
    // body file, above what the program takes to list a one-note
    // collection.
    void memory() {
        Side idle{{}, {command({cli_, "list", (d_ / "Tiny").string()})}};
        Command searchCommand =
            command({cli_, "--raw", "search", (d_ / "Text").string(), absent()});
        searchCommand.exitCodes = {1};
        Side search{{}, {searchCommand}};
        const auto r = runPairs(search, idle, std::min(o_.runs, 3), errors_);
        const double idleMb = median(r.second.peakKb) / 1024;
        auto memoryRow = [&](const std::string &name, const std::vector<double> &peakKb) {
            const double above = median(peakKb) / 1024 - idleMb;
            char ours[32], peer[32];
            std::snprintf(ours, sizeof ours, "%.1f MB", above);
            std::snprintf(peer, sizeof peer, "idle %.1f MB", idleMb);
            rows_.push_back({name, ours, peer, "-", "< 64 MB", above < 64});
        };
        memoryRow("peak memory above idle: search 200 MB", r.first.peakKb);
        if (packPeakKb_.empty())
            pack(); // run alone (--only memory): pack's peaks come from its runs
        memoryRow("peak memory above idle: pack 200 MB", packPeakKb_);
    }

    // Ostrak on a 10 MB note: wrapping all of it and one scroll step near
    // its end, against laying out the same text with QTextLayout in the
    // same font and width, measured by viewer_bench in one run.
    void viewer() {
        const fs::path out = w_ / "viewer.txt";
        runProcess(command({"env", "QT_QPA_PLATFORM=offscreen", (o_.bin / "viewer_bench").string(),
                            "--runs", std::to_string(std::max(o_.runs, 3))},
                           {}, out.string()),
                   errors_);
        const std::map<std::string, double> m = namedNumbers(readText(out));
        const double wrap = requiredNumber(m, "wrap_ms");
        const double layout = requiredNumber(m, "layout_ms");
        const double scroll = requiredNumber(m, "scroll_ms");
        rows_.push_back(ratioRow("Ostrak: wrap a 10 MB note / QTextLayout of it", wrap, layout,
                                 wrap / layout, 1.0));
        rows_.push_back(ratioRow("Ostrak: one scroll step near its end / QTextLayout of the note",
                                 scroll, layout, scroll / layout, 0.1));
    }

    // The peak memory of Dravik's and Fenwold's windows on a file of five
    // million empty records: at most three times the file and 64 MB.
    void dravikMemory() {
        const fs::path program = o_.bin / "dravik_memory_bench";
        const fs::path file = w_ / "Empty5M";
        runProcess(command({program.string(), "make", "5000000", file.string()}), errors_);
        const double fileMb = static_cast<double>(fs::file_size(file)) / 1048576;
        const double limitMb = 3 * fileMb + 64;
        auto peakMb = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"env", "QT_QPA_PLATFORM=offscreen", program.string()});
            std::vector<double> peaks;
            for (int i = 0; i < std::min(o_.runs, 3); ++i)
                peaks.push_back(static_cast<double>(runProcess(command(args), errors_).peakKb) /
                                1024);
            return median(peaks);
        };
        auto row = [&](const std::string &name, double mb) {
            char ours[32], peer[48], target[32];
            std::snprintf(ours, sizeof ours, "%.1f MB", mb);
            std::snprintf(peer, sizeof peer, "file %.1f MB", fileMb);
            std::snprintf(target, sizeof target, "<= %.0f MB", limitMb);
            rows_.push_back({name, ours, peer, "-", target, mb <= limitMb});
        };
        row("peak memory: Dravik showing 5,000,000 records", peakMb({"dravik", file.string()}));
        row("peak memory: Fenwold loading them", peakMb({"fenwold", file.string()}));
        row("peak memory: Fenwold loading and saving them",
            peakMb({"fenwold", file.string(), (w_ / "Saved5M").string()}));
    }

    // The automatic repair on the unseen half of fortunes-pl: the worst
    // exact-repair share over the kinds of garbling, ours against enca's and
    // uchardet's on the same 300 paragraphs and snippets, and its speed.
    void repairAuto() {
        const fs::path out = w_ / "repair.txt";
        Command c =
            command({(o_.bin / "repair_bench").string(), "--paragraphs", "300"}, {}, out.string());
        c.exitCodes = {0, 1}; // 1: a goal missed, which the rows show
        runProcess(c, errors_);
        const std::string text = readText(out);
        // Columns of a kind's row: kind, samples, then paragraphs and
        // snippets for us, enca and uchardet.
        double worst[3] = {100, 100, 100};
        std::istringstream lines(text);
        std::string line;
        int kinds = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("| ", 0) != 0 || line.find(" %") == std::string::npos)
                continue;
            std::vector<std::string> cells;
            std::istringstream row(line.substr(1));
            std::string cell;
            while (std::getline(row, cell, '|'))
                cells.push_back(cell);
            if (cells.size() < 8)
                continue;
            for (int side = 0; side < 3; ++side)
                for (int part = 0; part < 2; ++part)
                    worst[side] =
                        std::min(worst[side], std::atof(cells[2 + 2 * side + part].c_str()));
            ++kinds;
        }
        const size_t at = text.find("speed: ");
        if (kinds == 0 || at == std::string::npos)
            throw std::runtime_error("repair_bench printed no table or no speed");
        const double speed = std::atof(text.c_str() + at + 7);
        char ours[32], peer[48], speedText[32];
        std::snprintf(ours, sizeof ours, "%.1f %%", worst[0]);
        std::snprintf(peer, sizeof peer, "enca %.1f %%, uchardet %.1f %%", worst[1], worst[2]);
        std::snprintf(speedText, sizeof speedText, "%.1f MB/s", speed);
        rows_.push_back({"repair auto: worst kind, exact repairs of 300 paragraphs + snippets",
                         ours, peer, "-", ">= 99.5 %", worst[0] >= 99.5});
        rows_.push_back({"repair auto: speed", speedText, "-", "-", ">= 20 MB/s", speed >= 20});
    }

    static std::string readText(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// The numbers of a line of "name value" pairs.
    static std::map<std::string, double> namedNumbers(const std::string &text) {
        std::istringstream in(text);
        std::map<std::string, double> m;
        std::string name;
        double value = 0;
        while (in >> name >> value)
            m[name] = value;
        return m;
    }

    static double requiredNumber(const std::map<std::string, double> &m, const std::string &name) {
        const auto it = m.find(name);
        if (it == m.end())
            throw std::runtime_error("no " + name + " in a benchmark's output");
        return it->second;
    }

    static std::string absent() { return std::string(kAbsentString); }

    const Options &o_;
    const std::string cli_;
    const fs::path d_;
    const fs::path w_;
    const fs::path errors_;
    std::vector<Row> rows_;
    std::vector<double> packPeakKb_; // pack's peak memory, from its runs
};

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
        else if (flag == "--only")
            o.only = argv[i + 1];
    }
    if (o.bin.empty() || o.data.empty() || o.work.empty()) {
        std::fprintf(stderr, "usage: bench_driver --bin DIR --data DIR --work DIR [--runs N] "
                             "[--only CASE]\n");
        return 2;
    }
    try {
        const std::string missed = raisePriority();
        if (!missed.empty())
            std::fprintf(stderr,
                         "bench_driver: could not raise the %s; other work on the machine "
                         "weighs on the times\n",
                         missed.c_str());
        fs::remove_all(o.work);
        fs::create_directories(o.work);
        const std::vector<Row> rows = Cases(o).run();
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
