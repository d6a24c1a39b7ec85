// The generator over many data notes: one repeated variable merging a
// pattern with 1,000 and with 10,000 data notes of ten parameters each,
// sorted on two keys. The larger run should cost at most 12 times the
// smaller (near-linear growth), and writing its output at least a tenth of
// the speed of copying the same bytes with cp.
#include "base/file_util.h"
#include "generator/generator.h"
#include "store/run_log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace velmora;

// Aborts on any message or input box, so a generator run that stops to ask fails at once instead
// of waiting for an answer.
class SilentDialogs : public Dialogs {
public:
    DialogAnswer message(const Text &text, MessageIcon, MessageButtons, DialogAnswer,
                         const Text &) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        std::abort();
    }
    Text input(const Text &, const Text &, const Text &) override { std::abort(); }
    Text maskedInput(const Text &, const Text &, const Text &) override { std::abort(); }
    void beep() override {}
};

/// A folder with a collection of `count` data notes "d-N", the pattern "row"
/// and the generator note "site".
struct Site {
    // Each add() appends the text to the body and an index line with the body's size before the
    // append, the text's length and the title. The records therefore cover consecutive ranges:
    // "row" starts at offset 0 and d-0 right after it.
    explicit Site(int count) {
        folder = fs::temp_directory_path() / ("velmora-genbench-" + std::to_string(count));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The seed includes `count`, so each size gets the same data on every run and different
        // data from the other size.
        std::mt19937 rng(20261213 + count);
        std::string index, body;
        auto add = [&](const std::string &title, const std::string &text) {
            index += formatIndexLine(
                {static_cast<int64_t>(body.size()), static_cast<int64_t>(text.size()), title});
            body += text;
        };
        // "?\?" keeps the two question marks from forming a trigraph.
        add("row", "<tr><td>?\?%0</td><td>?\?%1</td><td>?\?%2</td><td>?\?%3(F4)</td>"
                   "<td>?\?%4</td><td>?\?%5</td><td>?\?%6</td><td>?\?%7</td><td>?\?%8</td>"
                   "<td>?\?%9</td><td>?\?%10</td></tr>");
        for (int i = 0; i < count; ++i) {
            std::string text;
            // Ten parameters separated by blank lines (CRLF CRLF). The third is a number below
            // 1000; the others are text around a random number.
            for (int p = 1; p <= 10; ++p) {
                if (p > 1)
                    text += "\r\n\r\n";
                text += p == 3 ? std::to_string(rng() % 1000)
                               : "warto\xB6\xE6 " + std::to_string(rng() % 100000) + " zupe\xB3nie";
            }
            add("d-" + std::to_string(i), text);
        }
        writeAll(folder / "Notes.ind", index);
        writeAll(folder / "Notes.txb", body);
        note = "?\?F==out.html\r\n<table>\r\n?\?=row! d- -3n4,1\r\n</table>";
    }
    ~Site() {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    static void writeAll(const fs::path &path, const std::string &data) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }

    fs::path folder;
    Text note;
};

void runGenerator(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    Site site(count);
    const fs::path previous = fs::current_path();
    // The generator works in the current folder, and out.html is read from site.folder afterwards;
    // the previous folder is restored at the end.
    fs::current_path(site.folder);
    NoteStore store((site.folder / "Notes").string());
    store.open();
    SilentDialogs dialogs;
    SystemClock clock;
    RunLog log(dialogs, clock, "bench");
    for (auto _ : state) {
        // A fresh Generator each iteration over the one opened store; each iteration rewrites
        // out.html.
        Generator generator(store, dialogs, clock, log, false);
        const GeneratorReport report = generator.SaveFileAs(site.note);
        // Anything but a finished single run marks the benchmark as failed, though iterations
        // continue.
        if (report.outcome != GeneratorReport::Outcome::Finished || report.runs != 1)
            state.SkipWithError("the runs did not settle as expected");
    }
    // The size of out.html left by the last iteration.
    state.counters["output bytes"] = static_cast<double>(fs::file_size(site.folder / "out.html"));
    // Only the larger size measures cp. It runs through the shell with single-quoted paths and
    // keeps the fastest of five copies.
    if (count == 10000) {
        // The peer: cp of the same number of bytes, measured here.
        const std::string command = "cp '" + (site.folder / "out.html").string() + "' '" +
                                    (site.folder / "copy.html").string() + "'";
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0)
                state.SkipWithError("cp failed");
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["cp seconds"] = best;
    }
    fs::current_path(previous);
}
// Both sizes report wall time in milliseconds, under names such as "runGenerator/1000/real_time",
// which printRatios looks up.
BENCHMARK(runGenerator)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // Aggregate and failed runs are skipped, so only iteration rows feed the ratios.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Real time comes in the benchmark's unit, milliseconds, so dividing by 1e3 gives
            // seconds: 240 ms becomes 0.24.
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
            if (auto cp = run.counters.find("cp seconds"); cp != run.counters.end())
                cpSeconds_ = cp->second;
        }
        // Also passes every run on to the ordinary console output.
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints nothing unless both sizes ran. The cp line appears only when a positive cp time was
    // recorded.
    void printRatios() const {
        const auto small = seconds_.find("runGenerator/1000/real_time");
        const auto large = seconds_.find("runGenerator/10000/real_time");
        if (small == seconds_.end() || large == seconds_.end())
            return;
        std::printf("\n10,000 / 1,000 data notes = %.2f (target <= 12)\n",
                    large->second / small->second);
        if (cpSeconds_ > 0)
            std::printf("generator 10,000 / cp of its output = %.1f (target <= 10)\n",
                        large->second / cpSeconds_);
    }

private:
    std::map<std::string, double> seconds_;
    double cpSeconds_ = 0;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // The custom reporter collects times while the benchmarks run; printRatios can only run after
    // that.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
