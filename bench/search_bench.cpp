// The search box's full pass: searchBodies over every note of bench_data's
// Text collection (100,000 notes, a body file of 200 MB in list order) for
// a string that no note holds, so that every body is read and scanned.
// bench/run sets it against grep -c -F over the same body file.
//
//   search_bench --data=FOLDER [Google Benchmark options]
#include "base/file_util.h"
#include "bench_data.h"
#include "store/note_search.h"
#include "store/note_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velmora;

std::string dataFolder;

const NoteStore &textCollection() {
    static const std::unique_ptr<NoteStore> store = [] {
        auto s = std::make_unique<NoteStore>(dataFolder + "/Text");
        s->open();
        return s;
    }();
    return *store;
}

void BM_SearchAllNotesFindingNone(benchmark::State &state) {
    const NoteStore &store = textCollection();
    int64_t bytes = 0;
    for (auto _ : state) {
        InputFile body(store.txbPath());
        const std::optional<SearchHit> hit = searchBodies(store, body, bench::kAbsentString, 0);
        if (hit)
            state.SkipWithError("the string that no note holds was found");
        bytes += body.size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["notes"] = store.index().count();
}
BENCHMARK(BM_SearchAllNotesFindingNone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            dataFolder = argv[i] + 7;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (dataFolder.empty()) {
        std::fprintf(stderr, "usage: search_bench --data=FOLDER (made by bench_data)\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    textCollection(); // opened before any measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
