// WorkFileReader: the lines of a generator work file, read in pieces.
//
// A run may write up to a gigabyte or more, so the next run reads that
// file a piece at a time instead of whole: memory holds the line being
// worked on and one piece, not the file.
#pragma once

#include "base/file_util.h"
#include "base/text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class WorkFileReader {
public:
    static constexpr size_t kPiece = size_t{1} << 20;

    /// Opens `path`; throws Failure when it cannot. `piece` is how many bytes
    /// each read asks for.
    explicit WorkFileReader(const std::string &path, size_t piece = kPiece);

    /// Puts the next line in `line` (valid until the next call) and returns
    /// true; false at the end of the file. Lines end as splitLines ends them:
    /// at CR or CR LF, a lone LF belongs to the line, and a line end at the
    /// very end of the file starts no further line. Throws Failure when a
    /// read fails.
    bool next(std::string_view &line);

private:
    /// Appends the next piece of the file to buffer_; false at its end.
    bool readPiece();

    InputFile file_;
    size_t piece_;
    int64_t offset_ = 0;
    Text buffer_;
    size_t start_ = 0;   // where the unread text begins in buffer_
    size_t scanned_ = 0; // the bytes from start_ on known to hold no CR
};

/// How many lines splitLines finds in `text`, without making them.
int64_t countLines(std::string_view text);

} // namespace velmora
