// Searching the bodies of all notes for a string, one body at a time, the
// way the search box walks the list.
#pragma once

#include "base/file_util.h"
#include "store/note_store.h"

#include <cstdint>
#include <string_view>

namespace velmora {

struct SearchHit {
    int position = -1;  // list position of the note, -1 when not found
    int64_t offset = 0; // 0-based byte position of the string in its body
};

/// Looks for the first occurrence of `s` (exact, case-sensitive) in the
/// bodies of the notes from list position `from` to the last, then from 0 up
/// to `from` - 1, so that the note at `from` - 1 is read last. Only the first
/// occurrence in a note counts. `body` is the body file, opened by the
/// caller. A note whose body lies outside the file cannot contain `s` and is
/// passed over. An empty `s` or list finds nothing.
SearchHit searchBodies(const NoteStore &store, InputFile &body, std::string_view s, int from);

} // namespace velmora
