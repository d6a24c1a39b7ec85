// Reading a collection's index file into a NoteIndex a piece at a time.
//
// A large index (a million notes make about 30 MB) is never held whole,
// nor as a string or an entry object per line: the file is read in pieces
// of a megabyte and each line's fields go straight into the index, whose
// room is reserved from a first pass that counts the lines.
#pragma once

#include "store/note_index.h"

#include <string>

namespace velmora {

/// Adds the entries of the index file at `path` to `index`, as addAll of its
/// lines would: a line ends at CR or CR LF (a lone LF belongs to the line),
/// and a line without two blanks is skipped (index_line.h). Throws Failure
/// when the file cannot be read; `index` is then empty.
void loadIndexFile(const std::string &path, NoteIndex &index);

} // namespace velmora
