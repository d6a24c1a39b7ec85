// generator_fuzz: a collection built from the bytes, its first note run
// through the generator.
//
// Input: fields separated by "|", taken in pairs as the title and body of
// up to 20 notes. The first note is the generator note; when its first line
// would not qualify, "??F=" is put in front of it so that the runs are
// reached. The collection is written into the scratch folder, which is also
// the current folder where the work and output files go, and emptied after
// each input. The Dialogs fake answers No to every question (so existing
// files are not overwritten), the clock stands still.
//
// The generator's own limits (ten runs, ten repeated variables a line) bound
// the number of steps but not the size of the text: a note that pulls itself
// in k times grows k-fold with each run, a pattern that holds its own "??="
// line multiplies those lines with each run (the limit of ten holds per
// line), and a zero-fill width may ask for two billion digits. Such inputs
// are held to a small machine instead: inputs over 4 KB are skipped; the
// work may write 2 MB in all and open 50 files for writing (then the disk is
// full: on ext4 each output file emptied again costs a flush, and a note
// that names one file in thousands of "??F==" lines takes seconds), and hold
// 8 MB of memory, 2 MB in one piece (then memory runs out, which the
// generator must report as failure 7). Work that churns through more than
// 20,000 pieces of memory or 16 MB in all is cut off, and its outcome is not
// looked at.
// VELMORA_FUZZ_REPORT=1 prints what each input cost.
//
// Checks: no crash, leak or undefined behaviour; nothing escapes SaveFileAs
// (unless the work was cut off); the report is a finished run of 1 to 11
// runs or a stopped one, and a run that ran out of memory is reported as
// stopped.
#include "generator/generator.h"
#include "store/run_log.h"
#include "store/self_exec.h"
#include "support/allocation_cap.h"
#include "support/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

using namespace velmora;
using velmora::fuzz::check;

namespace {

constexpr size_t kMaxInput = 4096;
constexpr size_t kMaxNotes = 20;
// Every seed holds less than 100 KB of memory and makes at most 310
// requests; the limits leave room for some sixty times as much.
constexpr int64_t kWriteBudget = int64_t{2} << 20;
constexpr int64_t kWriteOpens = 50;
constexpr fuzz::AllocationLimits kLimits = {
    .memory = size_t{8} << 20,
    .piece = size_t{2} << 20,
    .requests = 20000,
    .bytes = size_t{16} << 20,
};

std::vector<NoteRecord> notesOf(std::string_view data) {
    std::vector<NoteRecord> notes;
    while (!data.empty() && notes.size() < kMaxNotes) {
        std::string_view title, body;
        fuzz::splitAt(data, '|', title, data);
        fuzz::splitAt(data, '|', body, data);
        notes.push_back({Text(title), Text(body)});
    }
    return notes;
}

bool qualifies(std::string_view body) {
    const std::string_view first = trimBlanks(body.substr(0, body.find("\r\n")));
    return first.starts_with("?\?F=") || first.starts_with("Velmora");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static fuzz::SandboxFileSystem sandbox;
    static ScopedFileSystem useSandbox(sandbox);
    if (size > kMaxInput)
        return 0;

    std::vector<NoteRecord> notes = notesOf({reinterpret_cast<const char *>(data), size});
    if (notes.empty())
        return 0;
    if (!qualifies(notes[0].body))
        notes[0].body.insert(0, "?\?F=");

    const std::string base = fuzz::scratchFile("Notes");
    writeCollectionPair(base, notes);
    NoteStore store(base);
    store.open();
    fuzz::NoDialogs dialogs;
    fuzz::StillClock clock;
    RunLog runLog(dialogs, clock, "Velmora 5.1.27");
    Generator generator(store, dialogs, clock, runLog, false);

    // The work and output files go to the current folder; libFuzzer's own
    // paths may be relative to the one it was started in.
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::scratchFolder());
    sandbox.setBudget(kWriteBudget, kWriteOpens);
    fuzz::armAllocationLimits(kLimits);
    GeneratorReport report;
    bool escaped = false;
    try {
        report = generator.SaveFileAs(notes[0].body);
    } catch (const std::bad_alloc &) {
        escaped = true;
    }
    fuzz::disarmAllocationLimits();
    sandbox.clearBudget();
    std::filesystem::current_path(startFolder);

    static const bool verbose = std::getenv("VELMORA_FUZZ_REPORT") != nullptr;
    if (verbose)
        std::fprintf(stderr,
                     "outcome %d, runs %d, errors %d, missed %d; %zu bytes in %zu requests, "
                     "%zu at once%s%s\n",
                     static_cast<int>(report.outcome), report.runs, report.errorCount,
                     report.missedLines, fuzz::allocatedBytes(), fuzz::allocationCount(),
                     fuzz::peakBytes(), fuzz::outOfMemory() ? "; out of memory" : "",
                     fuzz::workCutOff() ? "; cut off" : "");
    if (!fuzz::workCutOff()) {
        check(!escaped, "running out of memory escaped SaveFileAs");
        check(report.outcome != GeneratorReport::Outcome::NotGeneratorNote,
              "a qualifying note was refused");
        check(report.outcome != GeneratorReport::Outcome::Finished ||
                  (report.runs >= 1 && report.runs <= Generator::kMaxRuns + 1),
              "runs out of range: " + std::to_string(report.runs));
        check(!fuzz::outOfMemory() || report.outcome == GeneratorReport::Outcome::Stopped,
              "a run that ran out of memory was not stopped");
    }
    fuzz::emptyScratchFolder();
    return 0;
}
