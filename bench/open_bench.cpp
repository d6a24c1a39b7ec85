// Opening, reading and saving a collection, in the store and in the
// editor's window (offscreen).
//
// The collections are bench_data's Index collection (100,000 notes,
// Polish-like titles in Windows-1250, an index file of about 3 MB) and its
// Million collection (1,000,000 notes, an index of about 30 MB): read from
// the folder that --data=FOLDER names (bench/run's cache), or generated once
// in a temporary folder. The peer reads an index with std::ifstream and
// sorts its titles with a plain case-insensitive compare; NoteStore::open()
// with the first note's body, and the editor's window opening the
// collection, showing its first note and painting itself, are measured
// against it, and the report ends with their ratios. The saves measure one
// append (saveAsNew) and one append plus a rewrite of the index
// (saveInPlace), each made durable, on copies in a temporary folder.
//
//   open_bench [--data=FOLDER] [Google Benchmark options]
//   open_bench --open-once=BASE
//
// The second form is the editor's start with the collection BASE, as a
// process of its own: the window opens the collection, shows itself and
// paints, and the program ends. bench/run takes its peak memory, for the
// million notes against one note.
#include "base/file_util.h"
#include "bench_data.h"
#include "editor/frm_main.h"
#include "store/note_store.h"
#include "ui/note_text_area.h"

#include <QApplication>
#include <QStyleFactory>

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

// The folder given with --data=, empty for none.
std::string dataFolder;

class Collection {
public:
    /// The collection `name` of bench_data, written by `write` when there is
    /// no data folder.
    Collection(const std::string &name, void (*write)(const std::string &)) {
        std::random_device seed;
        scratch_ = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(seed()));
        fs::create_directories(scratch_);
        if (dataFolder.empty()) {
            base_ = (scratch_ / name).string();
            write(base_);
        } else {
            base_ = (fs::path(dataFolder) / name).string();
        }
        benchmark::AddCustomContext(name + " index bytes", std::to_string(fs::file_size(ind())));
        benchmark::AddCustomContext(name + " body bytes",
                                    std::to_string(fs::file_size(base_ + ".txb")));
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

const Collection &indexCollection() {
    static const Collection c("Index", velmora::bench::writeIndexCollection);
    return c;
}

const Collection &millionCollection() {
    static const Collection c("Million", velmora::bench::writeMillionCollection);
    return c;
}

/// The collection a benchmark's first argument names: 0 the 100,000 notes,
/// 1 the million.
const Collection &collection(const benchmark::State &state) {
    return state.range(0) == 0 ? indexCollection() : millionCollection();
}

void bothCollections(benchmark::internal::Benchmark *b) {
    b->ArgName("million")->Arg(0)->Arg(1);
}

bool plainCaseInsensitiveLess(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

void BM_PeerReadAndSortTitles(benchmark::State &state) {
    const std::string path = collection(state).ind();
    const size_t notes =
        state.range(0) == 0 ? velmora::bench::kNotes : velmora::bench::kMillionNotes;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> titles;
        titles.reserve(notes);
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
BENCHMARK(BM_PeerReadAndSortTitles)
    ->Apply(bothCollections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenAndReadFirstNote(benchmark::State &state) {
    const std::string base = collection(state).base();
    for (auto _ : state) {
        NoteStore store(base);
        store.open();
        velmora::InputFile body(store.txbPath());
        Text text = store.GetOneText(body, 0);
        benchmark::DoNotOptimize(text.data());
        state.counters["notes"] = store.index().count();
    }
}
BENCHMARK(BM_OpenAndReadFirstNote)
    ->Apply(bothCollections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

/// What the editor does from its start to its first picture: opens the
/// collection `base`, shows the first note, shows the window and paints it
/// (the list lays out its rows then). Returns the number of notes listed.
int openInEditor(velmora::Dialogs &dialogs, const QString &base) {
    velmora::editor::FrmMain window(dialogs, QString("/nonexistent"));
    if (!window.Form_Load(base))
        return -1;
    window.show();
    QApplication::processEvents(); // the posted layout of the list
    window.repaint();
    return window.store()->index().count();
}

void BM_EditorOpenAndShowFirstNote(benchmark::State &state) {
    const QString base = QString::fromStdString(collection(state).base());
    NoDialogs dialogs;
    for (auto _ : state)
        state.counters["notes"] = openInEditor(dialogs, base);
}
BENCHMARK(BM_EditorOpenAndShowFirstNote)
    ->Apply(bothCollections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveAsNew(benchmark::State &state) {
    NoteStore store(indexCollection().scratchCopy("SaveAsNew"));
    store.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.saveAsNew("A new note\r\nwith two lines.", "Nowa \xB3\xB9ka"));
}
BENCHMARK(BM_SaveAsNew)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInPlace(benchmark::State &state) {
    NoteStore store(indexCollection().scratchCopy("SaveInPlace"));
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
                millis_[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime() * 1e3 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        // The targets of bench/run: the editor's window within 3 times the
        // peer on 100,000 notes, and within the peer's time on a million.
        for (const auto &[args, target] : {std::pair{"million:0", 3.0}, {"million:1", 1.0}}) {
            const auto peer = millis_.find(std::string("BM_PeerReadAndSortTitles/") + args);
            if (peer == millis_.end())
                continue;
            for (const char *name : {"BM_OpenAndReadFirstNote", "BM_EditorOpenAndShowFirstNote"}) {
                const auto open = millis_.find(std::string(name) + "/" + args);
                if (open == millis_.end())
                    continue;
                std::printf("%s/%s / peer read + sort = %.2f (%.1f ms / %.1f ms; target <= %.0f)\n",
                            name, args, open->second / peer->second, open->second, peer->second,
                            target);
            }
        }
    }

private:
    std::map<std::string, double> millis_;
};

/// The editor's start with the collection `base`, to its first picture.
int openOnce(int argc, char **argv, const char *base) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion")); // as the suite's programs draw
    NoDialogs dialogs;
    const int notes = openInEditor(dialogs, QString::fromLocal8Bit(base));
    std::printf("%d notes\n", notes);
    return notes < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    // --data=FOLDER and --open-once=BASE are ours; every other argument is
    // Google Benchmark's.
    int kept = 1;
    const char *openOnceBase = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            dataFolder = argv[i] + 7;
        else if (std::strncmp(argv[i], "--open-once=", 12) == 0)
            openOnceBase = argv[i] + 12;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (openOnceBase)
        return openOnce(argc, argv, openOnceBase);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generated once, before any measurement.
    indexCollection();
    millionCollection();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
