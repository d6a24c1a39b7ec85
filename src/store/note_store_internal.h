// NoteStoreSteps: the single steps that NoteStore's changing operations are
// made of, kept out of its public interface.
//
// Each step does one thing to the files or to the in-memory index, and no
// more: none takes the lock, none stamps the files as this store's own
// after writing them, and none reads the index again after a failure. The
// changing operations of note_store.h do all three around them; a step
// called alone would leave a store that takes its own write for another
// program's, or a list that disagrees with the files. Only the store and
// its tests include this header.
#pragma once

#include "store/note_store.h"

#include <string_view>

namespace velmora {

class NoteStoreSteps {
public:
    /// Adds `entry` to the store's in-memory index only; returns its list
    /// position.
    static int ThisNoteAddToIndex(NoteStore &store, IndexEntry entry);

    /// Appends `text` to the body file and makes it durable; returns the
    /// entry (the body file's size before the append, text length,
    /// `title`). Touches no index. The caller holds the exclusive lock, so
    /// that no other body lands at the same offset.
    static IndexEntry ThisNoteSave(NoteStore &store, std::string_view text, Text title);

    /// Replaces the index file by the list's entries in list order (the
    /// caller holds the exclusive lock).
    static void RewriteIndex(NoteStore &store);

    /// Appends the line of `entry` to the index file, after a CR LF when the
    /// file does not end with one (so a torn last line never swallows it).
    /// The caller holds the exclusive lock.
    static void appendIndexLine(NoteStore &store, const IndexEntry &entry);
};

} // namespace velmora
