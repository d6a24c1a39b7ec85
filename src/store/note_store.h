// NoteStore: an open collection, its two files and its in-memory index.
//
// The body file <base>.txb holds the bodies back to back; the index file
// <base>.ind holds one line per note (index_line.h). Bodies are only ever
// appended. Every file is opened for one operation and closed at its end.
//
// Crash safety: a body is appended and made durable before any index line
// points at it; the index file is only ever appended to or replaced whole
// (replaceFileSafely); a failed append is cut back to the old size; Pack
// writes both new files beside the collection before it renames them into
// place, and open() finishes or undoes a pack that a crash interrupted. A
// failed operation throws Failure after loading the index again from the
// files, so the list never disagrees with them.
//
// Sharing: several programs open one collection at once. Each takes the
// lock file <base>.lock (lockPath()) beside the pair: shared while it reads
// an index and its bodies, exclusive for every change and for the recovery
// of an interrupted pack. The changing operations below take the exclusive
// lock themselves; under it they first read the index again when another
// program changed the files, find their note again in it, and take the
// offset of an appended body from the body file as it then is. Readers
// hold lockShared(), lockForReading() or lockUnchanged() around their reads
// of bodies. Nothing here holds a lock between two calls, and no call may
// be made that takes the exclusive lock while the same process holds a
// shared one (the two would wait for each other).
#pragma once

#include "base/errors.h"
#include "base/file_util.h"
#include "base/platform.h"
#include "base/progress.h"
#include "store/note_index.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class NoteStoreSteps;

class NoteStore {
public:
    /// `base` is the collection's path without extension.
    explicit NoteStore(std::string base);

    const std::string &base() const { return base_; }
    const std::string &indPath() const { return indPath_; }
    const std::string &txbPath() const { return txbPath_; }
    /// The temporary files of Pack, beside the collection. Their names end
    /// in neither ".ind" nor ".txb", so they can never be the files of
    /// another collection (base "X.pack" would own "X.pack.ind") that
    /// recovering an interrupted pack then removes, and no list of
    /// collections shows them.
    std::string packedBodyPath() const { return base_ + ".txb.pack~"; }
    std::string packedIndexPath() const { return base_ + ".ind.pack~"; }
    /// The lock file that every program opening the collection shares. Its
    /// name ends in neither ".ind" nor ".txb" either; it is never removed.
    std::string lockPath() const { return base_ + ".lock"; }

    /// How long a request for the lock waits for another program before it
    /// gives up with kCollectionBusyError (a few seconds; tests shorten it).
    static std::chrono::milliseconds lockPatience();

    /// Takes the shared lock: while it is held, no other program changes
    /// the pair. Throws Failure (kCollectionBusyError after lockPatience()).
    platform::FileLock lockShared() const;

    /// Takes the shared lock and brings the list up to date first: when
    /// another program changed the files since this store read them, the
    /// index is read again (and `*reloaded` is set). Throws Failure.
    platform::FileLock lockForReading(bool *reloaded = nullptr);

    /// Takes the shared lock for a reader that holds the store const and
    /// cannot read the index again: throws Failure(kCollectionChangedError)
    /// when another program changed the files since this store read them,
    /// so that no body is ever read at an offset of an older list.
    platform::FileLock lockUnchanged() const;

    /// Finishes or undoes an interrupted pack, creates the index file and
    /// then the body file when missing, and loads the index. Throws Failure.
    void open();

    /// Reads the index file into the index under the shared lock, skipping
    /// lines without two blanks. While a pack is half done (its body file
    /// swapped in, its index not yet) it reads the packed index, the one
    /// that matches the body file, when that index describes the body file.
    /// Throws Failure (the index is then empty).
    void LoadIndex();

    /// What finds a note again after the index was read anew: its entry,
    /// and whether no other note had its title.
    struct NoteMark {
        IndexEntry entry;
        bool titleWasUnique = false;
    };
    /// The mark of the note at list position `pos`; nothing when `pos` is
    /// no position of the list.
    std::optional<NoteMark> markAt(int pos) const;

    /// The list position, in the list as it is now, of the note that `mark`
    /// marked in an older list: the entry with the same body and title,
    /// else, when its title was unique, the only note with that title now
    /// (a pack moved its body). -1 if none, or when there is no mark.
    int findAgain(const std::optional<NoteMark> &mark) const;

    const NoteIndex &index() const { return index_; }

    /// The body of the note at list position `pos`, read from `body` (the
    /// body file, opened by the caller for one or many reads). Throws
    /// Failure(62, ...) when the body lies outside the file.
    Text GetOneText(InputFile &body, int pos) const;

    /// The changing operations. Each takes the exclusive lock, finishes an
    /// interrupted pack, and reads the index again when another program
    /// changed the files; a note given by its list position is then found
    /// again (findAgain), and Failure(kCollectionChangedError) is thrown
    /// when it is gone.

    /// Saves `text` over the note at `pos`: appends the body, points the
    /// entry at it and rewrites the index. Returns the note's list position.
    int saveInPlace(int pos, std::string_view text);

    /// Saves `text` as a new note titled `title`: appends the body, adds the
    /// entry and appends its index line. When the index line cannot be
    /// written, the body is cut off again. Returns the new list position.
    int saveAsNew(std::string_view text, Text title);

    /// Gives the note at `pos` the title `title`, rewrites the index and
    /// loads it again. Returns the note's new list position (found by its
    /// body offset), -1 if none.
    int rename(int pos, Text title);

    /// Removes the note at `pos` from the index file (its body stays as
    /// unused bytes) and loads the index again.
    void remove(int pos);

    /// Writes the live bodies in list order to a new body file and the index
    /// to match, then swaps both into place; the list is then what the new
    /// index file says (taken from memory unless a title holds a CR).
    /// `progress` hears the notes copied every few thousand notes or few
    /// megabytes. When it asks to stop (only while the bodies are copied,
    /// before anything is renamed), the packed files are removed, the pair
    /// and the list stay as they were, and Cancelled is thrown.
    void Pack(Progress &progress = noProgress());

    /// Replaces both files by `body` and `index` as Pack swaps its files in,
    /// so that after a failure or a crash at any step the collection opens
    /// with its old notes or with the new ones. Leaves the in-memory index
    /// alone. Throws Failure.
    void replacePair(std::string_view body, std::string_view index);

    /// The same, with the new body file written by `writeBody` into the
    /// file it is given (so that it never needs to be held whole), which
    /// returns the index that describes it. When `writeBody` throws
    /// Cancelled, the new files are removed, the pair is left untouched and
    /// Cancelled is rethrown.
    void replacePair(const std::function<Text(OutputFile &body)> &writeBody);

    /// What replacePair may replace.
    enum class PairTarget {
        AnyPair, // an existing pair is replaced, a missing one created
        NewOnly, // refused (kCollectionExistsError) when either file exists
    };
    /// replacePair for a `target`: with NewOnly the check is made under the
    /// exclusive lock, so that a pair another program creates meanwhile is
    /// never replaced.
    void replacePair(const std::function<Text(OutputFile &body)> &writeBody, PairTarget target);

    /// Size of the body file now; throws Failure.
    int64_t bodyFileSize() const;

    /// Whether the index or body file changed on disk (size or modification
    /// time) since this store last read or wrote them: another program has
    /// written the collection, and a rewrite of the index from this store's
    /// list would drop its notes.
    bool changedOnDisk() const;

private:
    /// The single steps of the changing operations (note_store_internal.h).
    friend class NoteStoreSteps;

    /// Takes the lock of `kind`; throws Failure(kCollectionBusyError) when
    /// another program holds it past lockPatience().
    platform::FileLock lock(platform::FileLock::Kind kind) const;

    /// Runs `op` under the exclusive lock after finishing an interrupted
    /// pack; on Failure loads the index again from the files (best effort)
    /// and rethrows.
    template <class Op> auto changing(Op op) -> decltype(op());

    /// Under the lock: the position now of the note that was at `pos` when
    /// the caller chose it (marked by `mark`), after reading the index again
    /// if the files changed. Throws kCollectionChangedError when it is gone.
    int positionNow(int pos, const std::optional<NoteMark> &mark);
    /// Under a held lock: reads the index again when the files changed.
    void catchUp();

    /// LoadIndex under a lock the caller holds.
    void loadIndexLocked();
    /// Under the exclusive lock.
    void recoverInterruptedPack();
    /// Remembers the stamps of both files, as this store now knows them.
    void recordStamps();

    std::string base_;
    std::string indPath_;
    std::string txbPath_;
    NoteIndex index_;
    std::optional<platform::FileStamp> indStamp_;
    std::optional<platform::FileStamp> txbStamp_;
};

/// Sets NoteStore::lockPatience() for the lifetime of this object (tests,
/// which stand for a busy collection without waiting seconds).
class ScopedLockPatience {
public:
    explicit ScopedLockPatience(std::chrono::milliseconds patience);
    ~ScopedLockPatience();
    ScopedLockPatience(const ScopedLockPatience &) = delete;
    ScopedLockPatience &operator=(const ScopedLockPatience &) = delete;

private:
    std::chrono::milliseconds previous_;
};

} // namespace velmora
