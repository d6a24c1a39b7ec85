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

#include "base/errors.h"
#include "base/failure.h"
#include "base/progress.h"
#include "base/text.h"
#include "store/note_store.h"
#include "store/record_table.h"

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

/// The line that tells the user what was cut: "Bytes above 32000 ignored."
/// or "Title bytes above 32767 ignored."
inline const char *recordCutText(RecordCut cut) {
    return cut == RecordCut::Body ? "Bytes above 32000 ignored."
                                  : "Title bytes above 32767 ignored.";
}

/// Writes `outPath`: the file `stubPath` whole, then a record for each note of
/// `store` in list order (bodies read with BodyReader), then the trailer. A
/// body longer than kMaxRecordBody bytes (or a title longer than
/// kMaxRecordTitle) is cut, and `onCut` is told the note's title. An existing
/// output is replaced; the output gets the stub's permissions, so that it
/// starts as a program. An output that is the stub itself is refused with
/// Failure(kOutputIsStubError) naming the output, and neither file is
/// touched. Throws Failure, which names the note being written (its title;
/// none before the first record, the last one once all are written). Memory
/// holds the stub and one body at most. `progress` hears the notes written
/// every few thousand notes or few megabytes; when it asks to stop, the
/// partial output is removed and Cancelled is thrown.
void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const NoteStore &store,
                         const std::function<void(const Text &title, RecordCut cut)> &onCut,
                         Progress &progress = noProgress());

/// The same records, from a list of notes (for tests and converters).
void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const std::vector<NoteRecord> &notes,
                         const std::function<void(const Text &title, RecordCut cut)> &onCut,
                         Progress &progress = noProgress());

struct SelfExecContents {
    int64_t fileSize = 0;
    /// The four bytes at fileSize - 8 (fewer when the file is shorter).
    Text magic;
    /// Whether the file ends with the "qoex" trailer.
    bool hasTrailer = false;
    /// The notes read, in file order (up to a failure).
    std::vector<NoteRecord> notes;
    /// What stopped the reading before the records' end, if anything. A
    /// failure here comes with the notes read before it rather than thrown:
    /// those notes are what a cut or damaged file still holds, and the
    /// programs show them (Dravik) or offer to save them (Fenwold) beside
    /// the failure's message.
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

/// What readSelfExecutableTable found: `found` as readSelfExecutable reports
/// it, but for its notes, which are in `records`.
struct SelfExecTable {
    SelfExecContents found;
    RecordTable records;
};

/// readSelfExecutable with the notes kept as a RecordTable over the records'
/// bytes rather than as a string a title and a body: for files of millions
/// of notes, whose memory then grows with the file alone.
SelfExecTable readSelfExecutableTable(const std::string &path, bool allowOldLayout,
                                      Progress &progress = noProgress());

/// Writes `notes` as the collection pair `base`.ind / `base`.txb: bodies back
/// to back from offset 0 in the given order, one index line each. An index
/// line ends at a CR or LF, so a title holding either is written with each
/// of those bytes replaced by a blank (rather than splitting its line into
/// entries of its own); returns the number of titles so changed. The pair
/// is replaced as Pack replaces it (NoteStore::replacePair), so that a
/// failure or a crash never leaves an index over bodies it does not
/// describe: opened again, the collection holds its old notes or the new
/// ones. Throws Failure. `progress` hears the notes written; when it asks to
/// stop (only before the renames), the new files are removed, the old pair
/// stays, and Cancelled is thrown.
int writeCollectionPair(const std::string &base, const std::vector<NoteRecord> &notes,
                        Progress &progress = noProgress());

/// writeCollectionPair of the records of `notes`, in their order.
int writeCollectionPair(const std::string &base, const RecordTable &notes,
                        Progress &progress = noProgress());

/// The report of `count` titles whose CR or LF bytes became blanks in the
/// index, as the converter and the command line show it.
std::string changedTitlesReport(int count);

/// What importSelfExecutable found and did. Filled as the import goes, so
/// that a caller told of a failure to write the pair can still say what the
/// file held (the layout, a failure to read it) before that failure.
struct SelfExecImport {
    /// Whether `path` was opened (and `found` tells what it holds).
    bool opened = false;
    /// What readSelfExecutable reports, but for the notes, which are
    /// written rather than kept.
    SelfExecContents found;
    /// The notes read; all of them were written when `written`.
    int notes = 0;
    /// The titles written with blanks for their CR and LF bytes.
    int titlesChanged = 0;
    /// Whether the pair was replaced.
    bool written = false;
    /// Why the file was refused and the pair left as it was, when it was
    /// (a failure that stopped the reading is in `found.failure` as well).
    std::string refusal;
};

/// readSelfExecutable of `path` followed by writeCollectionPair of its notes
/// to `base`, in one pass: the bodies go from one file to the other in
/// pieces of about a megabyte and are never held in memory together.
///
/// Only a file read whole replaces the pair. It is refused, the pair left as
/// it was and `result.refusal` set (with `written` false), when:
/// - the reading fails (the failure is in `result.found.failure`), after
///   any number of notes;
/// - it has no trailer and yields no notes (it is shorter than the older
///   layout's stub, or `allowOldLayout` is false);
/// - it has no trailer and the older layout, which would be assumed, shows
///   itself to be a guess from a file that is not one: "qoex" stands near the
///   end but not 8 bytes before it (a file cut short or lengthened), the
///   file is a program of this platform (which is never an older layout's
///   stub), or a record holds a body longer than kMaxRecordBody or a title
///   with control characters, which no export writes.
/// A file with a trailer and no records gives an empty pair.
///
/// Throws Failure when `path` cannot be opened or the pair cannot be
/// written; `result` then holds what was read. `progress` hears the bytes of
/// records read; when it asks to stop (only before the renames), the pair
/// stays as it was and Cancelled is thrown.
/// With `target` NewOnly, a pair already at `base` (or one that another
/// program creates while the file is read) is never replaced: Failure
/// kCollectionExistsError.
void importSelfExecutable(const std::string &path, bool allowOldLayout, const std::string &base,
                          SelfExecImport &result, Progress &progress = noProgress(),
                          NoteStore::PairTarget target = NoteStore::PairTarget::AnyPair);

} // namespace velmora
