// Opening, reading and saving a collection of 100,000 notes, in the store
// and in the editor's window (offscreen).
//
// The collection (Polish-like titles in Windows-1250, an index file of about
// 3 MB) is bench_data's Index collection: read from the folder that
// --data=FOLDER names (bench/run's cache), or generated once in a temporary
// folder. The peer reads that index with std::ifstream and sorts its titles
// with a plain case-insensitive compare; NoteStore::open() with the first
// note's body is measured against it, and the report ends with their ratio.
// The saves measure one append (saveAsNew) and one append plus a rewrite of
// the index (saveInPlace), each made durable, on copies in a temporary
// folder.
#include "base/file_util.h"
#include "bench_data.h"
#include "editor/frm_main.h"
#include "store/note_store.h"
#include "ui/note_text_area.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmora::IndexEntry;
using velmora::NoteStore;
using velmora::Text;

constexpr int kNotes = velmora::bench::kNotes;

// The folder given with --data=, empty for none.
std::string dataFolder;

class Collection {
public:
    Collection() {
        std::random_device seed;
        scratch_ = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(seed()));
        fs::create_directories(scratch_);
        if (dataFolder.empty()) {
            base_ = (scratch_ / "Index").string();
            velmora::bench::writeIndexCollection(base_);
        } else {
            base_ = (fs::path(dataFolder) / "Index").string();
        }
        benchmark::AddCustomContext("notes", std::to_string(kNotes));
        benchmark::AddCustomContext("index bytes", std::to_string(fs::file_size(ind())));
        benchmark::AddCustomContext("body bytes", std::to_string(fs::file_size(base_ + ".txb")));
    }
    ~Collection() {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }

    const std::string &base() const { return base_; }
    std::string ind() const { return base_ + ".ind"; }

    /// A copy of the collection that a benchmark may change.
    std::string scratchCopy(const std::string &name) const {
        const std::string copy = (scratch_ / name).string();
        for (const char *ext : {".ind", ".txb"})
            fs::copy_file(base_ + ext, copy + ext, fs::copy_options::overwrite_existing);
        return copy;
    }

private:
    fs::path scratch_;
    std::string base_;
};

const Collection &collection() {
    static const Collection c;
    return c;
}

bool plainCaseInsensitiveLess(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

void BM_PeerReadAndSortTitles(benchmark::State &state) {
    const std::string path = collection().ind();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> titles;
        titles.reserve(kNotes);
        std::string line;
        while (std::getline(in, line, '\n')) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t first = line.find(' ');
            if (first == std::string::npos)
                continue;
            const size_t second = line.find(' ', first + 1);
            if (second == std::string::npos)
                continue;
            titles.push_back(line.substr(second + 1));
        }
        std::sort(titles.begin(), titles.end(), plainCaseInsensitiveLess);
        benchmark::DoNotOptimize(titles.data());
    }
}
BENCHMARK(BM_PeerReadAndSortTitles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndReadFirstNote(benchmark::State &state) {
    const std::string base = collection().base();
    for (auto _ : state) {
        NoteStore store(base);
        store.open();
        velmora::InputFile body(store.txbPath());
        Text text = store.GetOneText(body, 0);
        benchmark::DoNotOptimize(text.data());
        state.counters["notes"] = store.index().count();
    }
}
BENCHMARK(BM_OpenAndReadFirstNote)->Unit(benchmark::kMillisecond)->UseRealTime();

// Answers no dialog: opening the benchmark's collection asks nothing.
class NoDialogs : public velmora::Dialogs {
public:
    velmora::DialogAnswer message(const Text &text, velmora::MessageIcon, velmora::MessageButtons,
                                  velmora::DialogAnswer, const Text &) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        std::abort();
    }
    Text input(const Text &, const Text &, const Text &) override { std::abort(); }
    Text maskedInput(const Text &, const Text &, const Text &) override { std::abort(); }
    void beep() override {}
};

void BM_EditorOpenAndShowFirstNote(benchmark::State &state) {
    const QString base = QString::fromStdString(collection().base());
    NoDialogs dialogs;
    for (auto _ : state) {
        velmora::editor::FrmMain window(dialogs, QString("/nonexistent"));
        window.Form_Load(base);
        benchmark::DoNotOptimize(window.activeTextArea()->document());
        state.counters["notes"] = window.store()->index().count();
    }
}
BENCHMARK(BM_EditorOpenAndShowFirstNote)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAsNew(benchmark::State &state) {
    NoteStore store(collection().scratchCopy("SaveAsNew"));
    store.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.saveAsNew("A new note\r\nwith two lines.", "Nowa \xB3\xB9ka"));
}
BENCHMARK(BM_SaveAsNew)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInPlace(benchmark::State &state) {
    NoteStore store(collection().scratchCopy("SaveInPlace"));
    store.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.saveInPlace(0, "The first note, saved again."));
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the wall time of one iteration of each benchmark, to print the ratio
// of opening to the peer after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // One run's time, or the mean of repeated runs when there is one.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || mean))
                millis_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e3 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        const auto peer = millis_.find("BM_PeerReadAndSortTitles");
        if (peer == millis_.end())
            return;
        for (const char *name : {"BM_OpenAndReadFirstNote", "BM_EditorOpenAndShowFirstNote"}) {
            const auto open = millis_.find(name);
            if (open == millis_.end())
                continue;
            std::printf("%s / peer read + sort = %.2f (%.1f ms / %.1f ms; target <= 3)\n", name,
                        open->second / peer->second, open->second, peer->second);
        }
    }

private:
    std::map<std::string, double> millis_;
};

} // namespace

int main(int argc, char **argv) {
    // --data=FOLDER is ours; every other argument is Google Benchmark's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            dataFolder = argv[i] + 7;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    collection(); // generated once, before any measurement
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
