// repair_bench: how often the automatic repair gives back the exact text, by
// kind of garbling, against enca and uchardet on the same samples, and how
// fast it repairs.
//
//   repair_bench [--paragraphs N] [--no-peers] [--fortunes DIR] [--show KIND]
//
// The samples are the prose paragraphs of the testing half of fortunes-pl
// (the model was counted from the other half), every k-th one so that N
// remain (300 by default, 0 for all), and a 40-byte snippet of each, garbled
// in every way of repair_samples.h. A peer's output counts as exact when it
// is the clean text byte for byte:
//   enca:      enca -L polish -x CP1250 < sample
//   uchardet:  uchardet < sample names the encoding; iconv(3) converts from
//              it to CP1250 (the sample unchanged when it names none).
// --show KIND prints the samples of row KIND (1-based) that we do not repair.
//
// Output: a Markdown table, one row a kind: samples, then the exact share of
// paragraphs and of snippets for us, enca and uchardet; then the line
//   speed: <MB/s> MB/s over <MB> MB (<MB/s> MB/s of wall time)
// the median of 5 timed repairs of the samples' garbled paragraphs, all kinds
// put together into one text per kind, by the thread's processor time (and
// by the clock on the wall, which other work on the machine slows). Exits 1 when a kind stays
// below 99.5 % or a clean text changed, or the speed is below 20 MB/s.
//
// Linux only: the peers are started with popen, and iconv is glibc's.
#include "base/file_util.h"
#include "texttools/polish_corpus.h"
#include "texttools/repair_auto.h"
#include "texttools/repair_samples.h"
#include "texttools/win1250.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iconv.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace velmora;

namespace {

struct Options {
    size_t paragraphs = 300;
    bool peers = true;
    std::string fortunes{kFortunesPlFolder};
    int show = 0;
};

std::optional<Options> parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--paragraphs" && i + 1 < argc)
            o.paragraphs = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--no-peers")
            o.peers = false;
        else if (a == "--fortunes" && i + 1 < argc)
            o.fortunes = argv[++i];
        else if (a == "--show" && i + 1 < argc)
            o.show = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    return o;
}

// Runs `command` with `input` on standard input (through a file) and returns
// what it writes, or nothing when it fails.
std::optional<std::string> runFilter(const std::string &command, const std::string &input,
                                     const std::string &scratch) {
    {
        std::FILE *f = std::fopen(scratch.c_str(), "wb");
        if (!f)
            return std::nullopt;
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
    std::FILE *p = popen((command + " < '" + scratch + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return std::nullopt;
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    if (pclose(p) != 0)
        return std::nullopt;
    return out;
}

std::string enca(const std::string &sample, const std::string &scratch) {
    return runFilter("enca -L polish -x CP1250", sample, scratch).value_or(sample);
}

// The sample converted from the encoding uchardet names to CP1250.
std::string uchardet(const std::string &sample, const std::string &scratch) {
    std::string name = runFilter("uchardet", sample, scratch).value_or("");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    if (name.empty() || name == "unknown" || name == "ascii/unknown")
        return sample;
    iconv_t cd = iconv_open("CP1250", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return sample;
    std::string out(sample.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(sample.data());
    size_t inLeft = sample.size();
    char *o = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return sample;
    out.resize(out.size() - outLeft);
    return out;
}

struct Tally {
    size_t samples = 0;
    size_t ours = 0, enca = 0, uchardet = 0;
};

double share(size_t part, size_t whole) {
    return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The processor time of this thread: the speed of the repair itself,
// whatever else the machine runs meanwhile.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string visible(const std::string &text) {
    return win1250ToUtf8(text);
}

} // namespace

int main(int argc, char **argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: repair_bench [--paragraphs N] [--no-peers] [--fortunes DIR] "
                             "[--show KIND]\n");
        return 2;
    }
    const FortuneFiles files = fortuneFiles(options->fortunes);
    std::vector<Text> prose = proseOf(files.testing);
    if (prose.empty()) {
        std::fprintf(stderr, "repair_bench: no fortunes in %s (install fortunes-pl)\n",
                     options->fortunes.c_str());
        return 2;
    }
    if (options->paragraphs != 0 && prose.size() > options->paragraphs) {
        std::vector<Text> every;
        for (size_t i = 0; i < options->paragraphs; ++i)
            every.push_back(prose[i * prose.size() / options->paragraphs]);
        prose.swap(every);
    }
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("repair_bench." + std::to_string(getpid())))
            .string();

    bool missed = false;
    std::printf("| garbling | samples | ours: paragraphs | ours: snippets | enca: paragraphs | "
                "enca: snippets | uchardet: paragraphs | uchardet: snippets |\n"
                "|---|---|---|---|---|---|---|---|\n");
    std::vector<Text> timed; // the garbled paragraphs of each kind, joined
    for (size_t k = 0; k < kSampleKinds.size(); ++k) {
        const SampleKind kind = kSampleKinds[k];
        Tally tally[2]; // paragraphs, snippets
        Text joined;
        for (const Text &paragraph : prose) {
            for (int snippet = 0; snippet < 2; ++snippet) {
                const RepairSample s =
                    makeSample(kind, snippet ? snippetOf(paragraph) : Text(paragraph));
                Tally &t = tally[snippet];
                ++t.samples;
                const AutoRepair r = RepairAuto(s.garbled);
                if (r.text == s.clean) {
                    ++t.ours;
                } else if (options->show == static_cast<int>(k + 1)) {
                    std::fprintf(stderr, "--- %s\nclean:    %s\ngarbled:  %s\nrepaired: %s\n",
                                 describeRepair(r.undone).c_str(), visible(s.clean).c_str(),
                                 visible(s.garbled).c_str(), visible(r.text).c_str());
                }
                if (options->peers) {
                    t.enca += enca(s.garbled, scratch) == s.clean;
                    t.uchardet += uchardet(s.garbled, scratch) == s.clean;
                }
                if (!snippet)
                    joined += s.garbled + "\r\n\r\n";
            }
        }
        timed.push_back(std::move(joined));
        auto ours = [](size_t part, size_t whole) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f %%", share(part, whole));
            return std::string(text);
        };
        auto peer = [&](size_t part, size_t whole) {
            return options->peers ? ours(part, whole) : std::string("-");
        };
        std::printf("| %s | %zu + %zu | %s | %s | %s | %s | %s | %s |\n",
                    Text(sampleKindName(kind)).c_str(), tally[0].samples, tally[1].samples,
                    ours(tally[0].ours, tally[0].samples).c_str(),
                    ours(tally[1].ours, tally[1].samples).c_str(),
                    peer(tally[0].enca, tally[0].samples).c_str(),
                    peer(tally[1].enca, tally[1].samples).c_str(),
                    peer(tally[0].uchardet, tally[0].samples).c_str(),
                    peer(tally[1].uchardet, tally[1].samples).c_str());
        for (const Tally &t : tally) {
            const bool clean = kind == SampleKind::Clean || kind == SampleKind::CleanTypographic;
            if (clean ? t.ours != t.samples : share(t.ours, t.samples) < 99.5)
                missed = true;
        }
    }
    std::remove(scratch.c_str());

    // Speed: every kind's paragraphs as one text, repaired whole.
    size_t bytes = 0;
    for (const Text &t : timed)
        bytes += t.size();
    std::vector<double> seconds, wall;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        size_t sink = 0;
        for (const Text &t : timed)
            sink += RepairAuto(t).text.size();
        seconds.push_back(cpuSeconds() - cpuStart);
        wall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (sink == 0)
            std::printf("(nothing repaired)\n");
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(wall.begin(), wall.end());
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const double mbPerSecond = megabytes / seconds[2];
    std::printf("\nspeed: %.1f MB/s over %.1f MB (%.1f MB/s of wall time)\n", mbPerSecond,
                megabytes, megabytes / wall[2]);
    if (mbPerSecond < 20)
        missed = true;
    return missed ? 1 : 0;
}
