// The plain exports of a note or a whole collection: 8-bit text and UTF-16.
//
// The all-notes layout is a header line ("====== name ==== date ======"),
// then per note in list order a title line ("=== => title"), the body and
// an empty line; every line end CR LF. The UTF-16 files carry the same text
// little-endian after the byte-order mark 255 254.
#pragma once

#include "base/progress.h"
#include "base/text.h"
#include "store/note_store.h"

#include <string>
#include <string_view>

namespace velmora {

/// The UTF-16 little-endian bytes of `X`: a character listed in UniCodeTable
/// becomes its code point, any other code c becomes the code point c.
Text ConvertToUniCode(std::string_view X);

/// "====== " name " ==== " dateTime " ======" CR LF.
Text exportHeaderLine(const Text &collectionName, const Text &dateTime);

/// Writes `text` to `path` byte for byte (no line end added). Throws Failure.
void saveTextFile(const std::string &path, std::string_view text);

/// Writes every note of `store` to `path` as 8-bit text. Throws Failure.
/// `progress` hears the notes written every few thousand notes or few
/// megabytes; when it asks to stop, the partial file is removed and
/// Cancelled is thrown.
void SaveFileTextAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                     const Text &dateTime, Progress &progress = noProgress());

/// Writes `text` and CR LF to `path` as UTF-16 after the byte-order mark.
/// Throws Failure.
void saveUnicodeNote(const std::string &path, std::string_view text);

/// Writes every note of `store` to `path` as UTF-16, the layout of
/// SaveFileTextAll. Throws Failure; Cancelled as SaveFileTextAll.
void saveUnicodeAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                    const Text &dateTime, Progress &progress = noProgress());

} // namespace velmora
