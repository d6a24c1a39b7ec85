#include <cstdlib>
// Opening, reading and saving a collection of 100,000 notes, in the store
// and in the editor's window (offscreen).
//
// A deterministic collection (Polish-like titles in Windows-1250, an index
// file of about 3 MB) is generated once in a temporary folder. The peer reads
// that index with std::ifstream and sorts its titles with a plain
// case-insensitive compare; NoteStore::open() with the first note's body is
// measured against it, and the report ends with their ratio. The saves
// measure one append (saveAsNew) and one append plus a rewrite of the index
// (saveInPlace), each made durable.
#include "base/file_util.h"
#include "editor/frm_main.h"
#include "store/note_store.h"
#include "ui/note_text_area.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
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

constexpr int kNotes = 100'000;

class Collection {
public:
    Collection() {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(seed()));
        fs::create_directories(folder_);
        base_ = (folder_ / "Notes").string();
        generate();
    }
    ~Collection() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    const std::string &base() const { return base_; }
    std::string ind() const { return base_ + ".ind"; }

    /// A copy of the collection that a benchmark may change.
    std::string scratchCopy(const std::string &name) const {
        const std::string copy = (folder_ / name).string();
        for (const char *ext : {".ind", ".txb"})
            fs::copy_file(base_ + ext, copy + ext, fs::copy_options::overwrite_existing);
        return copy;
    }

private:
    void generate() {
        // Syllables with the Polish letters of Windows-1250 in both cases,
        // so that the sort meets them often.
        static const char *const syllables[] = {
            "prz",      "sz",   "cz",   "ch",    "rz",   "ka",   "to", "\xB3\xF3", "\xB9",
            "\xEA",     "\x9C", "\xBF", "\x9F",  "\xE6", "\xF1", "ma", "no",       "wie",
            "\xA3\xF3", "\x8C", "\xAF", "\xA5",  "Ka",   "Mi",   "do", "la",       "gr",
            "zy",       "wa",   "mo",   "\xB3y", "si",   "pi",   "ro", "be",       "St",
        };
        std::mt19937 rng(20261213);
        auto word = [&] {
            Text w;
            for (int n = 2 + static_cast<int>(rng() % 3); n > 0; --n)
                w += syllables[rng() % std::size(syllables)];
            return w;
        };
        Text pattern;
        for (int i = 0; i < 600; ++i)
            pattern += static_cast<char>(i % 7 == 6 ? '\r' : i % 7 == 0 ? '\n' : 'a' + i % 26);

        std::ofstream index(ind(), std::ios::binary | std::ios::trunc);
        std::ofstream body(base_ + ".txb", std::ios::binary | std::ios::trunc);
        int64_t offset = 0;
        for (int i = 0; i < kNotes; ++i) {
            Text title = word();
            for (int n = static_cast<int>(rng() % 4); n > 0; --n)
                title += ' ' + word();
            const int64_t length = 40 + static_cast<int64_t>(rng() % 400);
            index << velmora::formatIndexLine({offset, length, title});
            body.write(pattern.data() + rng() % 100, length);
            offset += length;
        }
        index.close();
        body.close();
        benchmark::AddCustomContext("notes", std::to_string(kNotes));
        benchmark::AddCustomContext("index bytes", std::to_string(fs::file_size(ind())));
        benchmark::AddCustomContext("body bytes", std::to_string(fs::file_size(base_ + ".txb")));
    }

    fs::path folder_;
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
