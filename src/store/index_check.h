// Telling an index file of the suite from another file that happens to end
// in ".ind" (LaTeX's makeindex writes such files), before a collection is
// made of it.
//
// Opening a collection creates the missing file of the pair. Beside a
// foreign ".ind" that would leave an empty body file, and the first save
// would append index lines to the foreign file. NoteStore::open() asks
// this first, whenever the body file is missing, and refuses the file.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// Whether `line` (without its line end) has the form the suite writes:
/// decimal digits, one blank, decimal digits, one blank, then the title.
bool isIndexLine(std::string_view line);

/// Whether every line of the file at `path` is an index line (an empty file
/// is an empty collection's index). Lines end at CR or CR LF, as the index
/// is read. Reads only as far as the first line that is not one. Throws
/// Failure when the file cannot be read.
bool holdsOnlyIndexLines(const std::string &path);

} // namespace velmora
