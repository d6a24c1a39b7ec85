// Looking titles up in the note list: TitleFind (a whole title) and
// TitleSearch (a title prefix). The generator fetches the notes a template
// names with them; a caller walks all matches by calling again with the last
// result + 1.
#pragma once

#include "store/note_index.h"

#include <string_view>

namespace velmora {

/// The first list position >= `StartAt` whose title equals `VV` with its
/// blanks trimmed at both ends (exact, case-sensitive); -1 when there is none
/// or the trimmed title is empty. A negative `StartAt` counts as 0.
int TitleFind(const NoteIndex &index, std::string_view VV, int StartAt);

/// The first list position >= `StartAt` whose title begins with `V` (not
/// trimmed: its blanks count); an empty `V` matches any title. -1 when there
/// is none. A negative `StartAt` counts as 0.
int TitleSearch(const NoteIndex &index, std::string_view V, int StartAt);

} // namespace velmora
