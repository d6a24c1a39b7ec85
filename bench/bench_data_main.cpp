// bench_data FOLDER: makes the benchmarks' files in FOLDER unless they are
// there already (a stamp file names what made them), so that bench/run
// generates them once.
//
//   Index.ind/.txb   100,000 notes, short bodies: opening
//   Million.ind/.txb 1,000,000 notes, a 30 MB index: opening a large one
//   Text.ind/.txb    100,000 notes, a 200 MB body file in list order:
//                    searching, the exports, import
//   Worn.ind/.txb    a 200 MB body file, half of it unused: pack
//   worn-live.bin    the live bytes of Worn.txb alone: what a pack moves
//   utf8.txt         50 MB of Polish text in UTF-8: the repair
//   Tiny.ind/.txb    one note: the command line's idle size
#include "bench_data.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Change it whenever a generator changes, so that old files are made anew.
constexpr const char *kStamp =
    "velmora bench data 4: 200 MiB text, 200 MiB worn, 50 MiB utf8, a million notes\n";
constexpr int64_t kMiB = int64_t{1} << 20;

bool upToDate(const fs::path &stamp) {
    std::ifstream in(stamp, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text == kStamp;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_data FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path stamp = folder / "stamp";
    try {
        if (upToDate(stamp))
            return 0;
        fs::create_directories(folder);
        fs::remove(stamp);
        using namespace velmora::bench;
        std::fprintf(stderr, "making the benchmark files in %s\n", folder.c_str());
        writeIndexCollection((folder / "Index").string());
        writeMillionCollection((folder / "Million").string());
        writeTextCollection((folder / "Text").string(), 200 * kMiB);
        writeWornCollection((folder / "Worn").string(), 200 * kMiB,
                            (folder / "worn-live.bin").string());
        writeUtf8Text((folder / "utf8.txt").string(), 50 * kMiB);
        writeTinyCollection((folder / "Tiny").string());
        std::ofstream(stamp, std::ios::binary) << kStamp;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
