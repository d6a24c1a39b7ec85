// index_fuzz: the bytes as a collection's index file.
//
// Input: the index file's bytes, a NUL byte, then the body file's bytes (no
// NUL: all index, an empty body file). The pair is written as F.ind / F.txb
// in the scratch folder and loaded; then
// - every line (split here on its own) with two blanks is one entry, in file
//   order, its title the text after the second blank; formatIndexLine of an
//   entry reads back as the same entry;
// - the list is in title order, equal titles in file order, and the used
//   bytes are the sum of the lengths (when 64 bits hold it);
// - GetOneText of every list position gives exactly the body bytes of the
//   entry's range, or Failure 62 exactly when that range is not inside the
//   body file;
// - when every body can be read, Pack keeps every note (title and text, in
//   list order) and leaves a body file without unused bytes.
#include "base/failure.h"
#include "base/file_util.h"
#include "store/index_line.h"
#include "store/note_store.h"
#include "support/fuzz_support.h"
#include "texttools/title_order.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace velmora;
using velmora::fuzz::check;

namespace {

/// Lines as an index file has them: each ends at CR or CR LF, a lone LF
/// stays in its line, and a line end at the very end starts no other line.
std::vector<std::string_view> indexLines(std::string_view s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r')
            continue;
        lines.push_back(s.substr(start, i - start));
        if (i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < s.size())
        lines.push_back(s.substr(start));
    return lines;
}

void checkLineRoundTrip(std::string_view line, const IndexEntry &entry) {
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    check(entry.title == line.substr(second + 1), "title is not the text after the second blank");
    const Text formatted = formatIndexLine(entry);
    check(formatted.size() >= 2 && formatted.compare(formatted.size() - 2, 2, "\r\n") == 0,
          "formatted index line does not end with CR LF");
    const std::optional<IndexEntry> again =
        parseIndexLine(std::string_view(formatted).substr(0, formatted.size() - 2));
    check(again.has_value() && *again == entry, "formatted index line reads back differently");
}

struct ShownNote {
    Text title;
    Text text;
    bool operator==(const ShownNote &) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static fuzz::SandboxFileSystem sandbox;
    static ScopedFileSystem useSandbox(sandbox);

    std::string_view index, body;
    fuzz::splitAt({reinterpret_cast<const char *>(data), size}, '\0', index, body);
    const std::string base = fuzz::scratchFile("F");
    fuzz::writeBytes(base + ".ind", index);
    fuzz::writeBytes(base + ".txb", body);

    NoteStore store(base);
    store.LoadIndex();
    const NoteIndex &notes = store.index();

    // The entries, in file order.
    int n = 0;
    for (std::string_view line : indexLines(index)) {
        const std::optional<IndexEntry> entry = parseIndexLine(line);
        check(entry.has_value() == (std::count(line.begin(), line.end(), ' ') >= 2),
              "a line is read as an entry exactly when it has two blanks");
        if (!entry)
            continue;
        ++n;
        check(n <= notes.entryCount() && notes.entry(n) == *entry, "entry differs from its line");
        checkLineRoundTrip(line, *entry);
    }
    check(n == notes.entryCount() && n == notes.count(), "entry count differs from the lines");
    __int128 sum = 0;
    for (int k = 1; k <= n; ++k)
        sum += notes.entry(k).length;
    if (sum >= INT64_MIN && sum <= INT64_MAX)
        check(notes.usedBytes() == static_cast<int64_t>(sum),
              "used bytes are not the lengths' sum");

    // The list order: by title weight, equal titles in file order.
    std::vector<bool> listed(static_cast<size_t>(n) + 1);
    for (int pos = 0; pos < notes.count(); ++pos) {
        const int number = notes.entryNumberAt(pos);
        check(!listed[static_cast<size_t>(number)], "an entry is listed twice");
        listed[static_cast<size_t>(number)] = true;
        if (pos == 0)
            continue;
        const int order = compareTitles(notes.titleAt(pos - 1), notes.titleAt(pos));
        check(order < 0 || (order == 0 && notes.entryNumberAt(pos - 1) < number),
              "list out of title order");
    }

    // Every body: its exact bytes, or Failure 62 for a range outside the file.
    std::vector<ShownNote> shown;
    bool allRead = true;
    {
        InputFile bodyFile(store.txbPath());
        const auto fileSize = static_cast<int64_t>(body.size());
        for (int pos = 0; pos < notes.count(); ++pos) {
            const IndexEntry &e = notes.entryAt(pos);
            const bool inside = e.offset >= 0 && e.length >= 0 && e.offset <= fileSize &&
                                e.length <= fileSize - e.offset;
            try {
                Text text = store.GetOneText(bodyFile, pos);
                check(inside, "a body outside the file was read");
                check(text ==
                          body.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.length)),
                      "GetOneText returned other bytes than the entry's range");
                shown.push_back({e.title, std::move(text)});
            } catch (const Failure &f) {
                check(!inside, "a body inside the file was refused: " + f.message());
                check(f.number == kReadPastEndError.number, "unexpected failure " + f.message());
                allRead = false;
            }
        }
    }

    if (allRead && !shown.empty()) {
        store.Pack();
        std::vector<ShownNote> packed;
        InputFile bodyFile(store.txbPath());
        for (int pos = 0; pos < notes.count(); ++pos)
            packed.push_back({Text(notes.titleAt(pos)), store.GetOneText(bodyFile, pos)});
        check(packed == shown, "Pack changed the notes");
        check(notes.usedBytes() == store.bodyFileSize(), "Pack left unused bytes");
        // Nothing but the pair and the lock file that every opening shares.
        for (const auto &entry : std::filesystem::directory_iterator(fuzz::scratchFolder())) {
            const std::filesystem::path name = entry.path().filename();
            auto is = [&](const std::string &path) {
                return name == std::filesystem::path(path).filename();
            };
            check(is(store.indPath()) || is(store.txbPath()) || is(store.lockPath()),
                  "Pack left files behind");
        }
    }
    fuzz::emptyScratchFolder();
    return 0;
}
