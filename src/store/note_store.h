// NoteStore: an open collection, its two files and its in-memory index.
//
// The body file <base>.txb holds the bodies back to back; the index file
// <base>.ind holds one line per note (index_line.h). Bodies are only ever
// appended. Every file is opened for one operation and closed at its end.
//
// Crash safety: a body is appended and made durable before any index line
// points at it; the index file is only ever appended to or replaced whole
// (replaceFileSafely); Pack writes both new files beside the collection
// before it renames them into place, and open() finishes or undoes a pack
// that a crash interrupted. A failed operation throws Failure after loading
// the index again from the files, so the list never disagrees with them.
#pragma once

#include "base/file_util.h"
#include "base/platform.h"
#include "base/progress.h"
#include "store/note_index.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

/// Where a test stops Pack to stand for a crash (nothing is cleaned up).
enum class PackStop { None, AfterBodyWritten, AfterIndexWritten, AfterBodyRenamed };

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

    /// Finishes or undoes an interrupted pack, creates the index file and
    /// then the body file when missing, and loads the index. Throws Failure.
    void open();

    /// Reads the index file into the index, skipping lines without two
    /// blanks. While a pack is half done (its body file swapped in, its index
    /// not yet) it reads the packed index, the one that matches the body
    /// file. Throws Failure (the index is then empty).
    void LoadIndex();

    const NoteIndex &index() const { return index_; }

    /// Adds `entry` to the in-memory index only; returns its list position.
    int ThisNoteAddToIndex(IndexEntry entry);

    /// The body of the note at list position `pos`, read from `body` (the
    /// body file, opened by the caller for one or many reads). Throws
    /// Failure(62, ...) when the body lies outside the file.
    Text GetOneText(InputFile &body, int pos) const;

    /// Appends `text` to the body file and makes it durable; returns the
    /// entry (old body-file size, text length, `title`). Touches no index.
    IndexEntry ThisNoteSave(std::string_view text, Text title);

    /// Replaces the index file by the list's entries in list order.
    void RewriteIndex();

    /// Appends the line of `entry` to the index file, after a CR LF when the
    /// file does not end with one (so a torn last line never swallows it).
    void appendIndexLine(const IndexEntry &entry);

    /// Saves `text` over the note at `pos`: appends the body, points the
    /// entry at it and rewrites the index. Returns `pos`.
    int saveInPlace(int pos, std::string_view text);

    /// Saves `text` as a new note titled `title`: appends the body, adds the
    /// entry and appends its index line. Returns the new list position.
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
    void Pack(PackStop stop = PackStop::None, Progress &progress = noProgress());
    void Pack(Progress &progress) { Pack(PackStop::None, progress); }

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

    /// Size of the body file now; throws Failure.
    int64_t bodyFileSize() const;

    /// Whether the index or body file changed on disk (size or modification
    /// time) since this store last read or wrote them: another program has
    /// written the collection, and a rewrite of the index from this store's
    /// list would drop its notes.
    bool changedOnDisk() const;

private:
    /// Runs `op`; on Failure loads the index again from the files (best
    /// effort) and rethrows.
    template <class Op> auto reloadingOnFailure(Op op) -> decltype(op());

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

} // namespace velmora
