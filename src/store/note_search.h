// Searching the bodies of all notes for a string, the way the search box
// walks the list.
#pragma once

#include "base/file_util.h"
#include "base/progress.h"
#include "store/note_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace velmora {

struct SearchHit {
    int position = 0;   // list position of the note
    int64_t offset = 0; // 0-based byte position of the string in its body
};

/// Looks for the first occurrence of `s` (exact, case-sensitive) in the
/// bodies of the notes from list position `from` to the last, then from 0 up
/// to `from` - 1, so that the note at `from` - 1 is read last. Only the first
/// occurrence in a note counts; an occurrence that runs from one body into
/// the next counts for neither. `body` is the body file, opened by the
/// caller. A note whose body lies outside the file, or cannot be read,
/// cannot contain `s` and is passed over. Nothing when no note holds `s`;
/// an empty `s` or list finds nothing.
///
/// The first notes are read one by one, so that a search that ends near
/// `from` reads only the bodies it looks at; after them, bodies that lie
/// back to back are read in large chunks (BodyReader). `progress` hears the
/// notes looked at every few thousand notes; when it asks to stop, the
/// search throws Cancelled.
std::optional<SearchHit> searchBodies(const NoteStore &store, InputFile &body, std::string_view s,
                                      int from, Progress &progress = noProgress());

/// The walk of searchBodies with another test of a body: `offsetIn` gives
/// the place of what is looked for in a body's stored bytes, or npos. The
/// viewer's case-blind search walks the notes this way too.
std::optional<SearchHit> searchBodiesWith(const NoteStore &store, InputFile &body, int from,
                                          Progress &progress,
                                          const std::function<size_t(std::string_view)> &offsetIn);

/// The first position of `s` in `text`, or npos; an empty `s` is found at 0.
/// The same answer as std::string_view::find, faster on long texts.
size_t findBytes(std::string_view text, std::string_view s);

} // namespace velmora
