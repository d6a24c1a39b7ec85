// The self-executing notes file: a viewer program (the stub) with a
// collection's notes appended behind it and a trailer at the very end.
//
// Layout: the stub, copied whole; one record per note (16-bit title length,
// title, 16-bit body length, body; lengths signed little-endian); the four
// characters "qoex"; the 32-bit signed little-endian length of all records.
// Readers find the records through the last eight bytes and never need the
// stub's size. An older layout without a trailer kept its records from byte
// 9216 to the end of the file.
//
// Reading never trusts a length: a records length beyond the file or below
// zero, or a record reaching past the records' end, stops the reading with a
// Failure, and the notes read before it are kept.
#pragma once

#include "base/failure.h"
#include "base/progress.h"
#include "base/text.h"
#include "store/note_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kMaxRecordBody = 32000;
inline constexpr int kMaxRecordTitle = 32767;
inline constexpr int64_t kOldLayoutStart = 9216;
inline constexpr const char *kSelfExecMagic = "qoex";

struct NoteRecord {
    Text title;
    Text body;

    bool operator==(const NoteRecord &) const = default;
};

/// What a writer had to cut to fit a record.
enum class RecordCut { Title, Body };

/// Writes `outPath`: the file `stubPath` whole, then a record for each note of
/// `store` in list order (bodies read with BodyReader), then the trailer. A
/// body longer than kMaxRecordBody bytes (or a title longer than
/// kMaxRecordTitle) is cut, and `onCut` is told the note's title. An existing
/// output is replaced; the output gets the stub's permissions, so that it
/// starts as a program. Throws Failure; `*current` then holds the title of the
/// note being written (empty before the first record). Memory holds the stub
/// and one body at most. `progress` hears the notes written every few
/// thousand notes or few megabytes; when it asks to stop, the partial output
/// is removed and Cancelled is thrown.
void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const NoteStore &store,
                         const std::function<void(const Text &title, RecordCut cut)> &onCut,
                         Text *current, Progress &progress = noProgress());

/// The same records, from a list of notes (for tests and converters).
void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const std::vector<NoteRecord> &notes,
                         const std::function<void(const Text &title, RecordCut cut)> &onCut,
                         Text *current, Progress &progress = noProgress());

struct SelfExecContents {
    int64_t fileSize = 0;
    /// The four bytes at fileSize - 8 (fewer when the file is shorter).
    Text magic;
    /// Whether the file ends with the "qoex" trailer.
    bool hasTrailer = false;
    /// The notes read, in file order (up to a failure).
    std::vector<NoteRecord> notes;
    /// What stopped the reading before the records' end, if anything.
    std::optional<Failure> failure;
};

/// Reads the notes of the file `path`. With a trailer, the records run from
/// fileSize - 8 - L to fileSize - 8. Without one, the records are read from
/// kOldLayoutStart to the end when `allowOldLayout`, else none are read.
/// Throws Failure only when the file cannot be opened. `progress` hears the
/// bytes of records read every few thousand notes or few megabytes; when it
/// asks to stop, the reading stops and Cancelled is thrown: a cancelled read
/// gives no notes at all, so that no caller mistakes a part for the whole.
SelfExecContents readSelfExecutable(const std::string &path, bool allowOldLayout,
                                    Progress &progress = noProgress());

/// Writes `notes` as the collection pair `base`.ind / `base`.txb: bodies back
/// to back from offset 0 in the given order, one index line each. The pair
/// is replaced as Pack replaces it (NoteStore::replacePair), so that a
/// failure or a crash never leaves an index over bodies it does not
/// describe: opened again, the collection holds its old notes or the new
/// ones. Throws Failure. `progress` hears the notes written; when it asks to
/// stop (only before the renames), the new files are removed, the old pair
/// stays, and Cancelled is thrown.
void writeCollectionPair(const std::string &base, const std::vector<NoteRecord> &notes,
                         Progress &progress = noProgress());

/// What importSelfExecutable found and did.
struct SelfExecImport {
    /// Whether `path` was opened (and `found` tells what it holds).
    bool opened = false;
    /// What readSelfExecutable reports, but for the notes, which are
    /// written rather than kept.
    SelfExecContents found;
    /// The notes written.
    int notes = 0;
    /// False when the file yielded no note and a failure stopped it: the
    /// pair was then left as it was.
    bool written = false;
};

/// readSelfExecutable of `path` followed by writeCollectionPair of its notes
/// to `base`, in one pass: the bodies go from one file to the other in
/// pieces of about a megabyte and are never held in memory together. As
/// there, a failure while reading keeps the notes read before it (they are
/// written) and is reported in `result.found.failure`; a file that yields no
/// note before a failure replaces nothing. Throws Failure when `path` cannot
/// be opened or the pair cannot be written; `result` then holds what was
/// read. `progress` hears the bytes of records read; when it asks to stop
/// (only before the renames), the pair stays as it was and Cancelled is
/// thrown.
void importSelfExecutable(const std::string &path, bool allowOldLayout, const std::string &base,
                          SelfExecImport &result, Progress &progress = noProgress());

} // namespace velmora
