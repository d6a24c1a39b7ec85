/*
 * Reads a work file line by line through one buffer. next searches buffer_ from start_ for a CR,
 * and when none is in reach it calls readPiece to append another piece, which first erases what
 * was already handed out. Returned lines are views into buffer_, so a later erase or resize
 * invalidates them. scanned_ keeps a long line from being searched again after each piece.
 * countLines counts lines by the same rules without reading.
 */
#include "generator/work_file_reader.h"

#include <algorithm>
#include <cassert>

namespace velmora {

WorkFileReader::WorkFileReader(const std::string &path, size_t piece) : file_(path), piece_(piece) {
    assert(piece > 0 && "a reader that reads nothing never ends");
}

bool WorkFileReader::readPiece() {
    const int64_t left = file_.size() - offset_;
    if (left <= 0)
        return false;
    // What was taken already goes first, so that the buffer holds one line
    // and one piece at most.
    buffer_.erase(0, start_);
    start_ = 0;
    // This is at most piece_ bytes and never past the end of the file.
    const size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(piece_)));
    const size_t old = buffer_.size();
    buffer_.resize(old + count);
    file_.readInto(offset_, static_cast<int64_t>(count), buffer_.data() + old);
    offset_ += static_cast<int64_t>(count);
    return true;
}

bool WorkFileReader::next(std::string_view &line) {
    while (true) {
        const size_t cr = buffer_.find('\r', start_ + scanned_);
        if (cr == Text::npos) {
            // The next search then resumes at the newly appended bytes only.
            scanned_ = buffer_.size() - start_;
            if (readPiece())
                continue;
            // If nothing follows the last line end, no further empty line is returned.
            if (start_ == buffer_.size())
                return false;
            line = std::string_view(buffer_).substr(start_);
            start_ = buffer_.size();
            scanned_ = 0;
            return true;
        }
        // A CR that ends the buffer may be the first half of a CR LF.
        if (cr + 1 == buffer_.size()) {
            scanned_ = cr - start_;
            // If there is more file, the search resumes at this CR to see whether LF follows. At
            // the end of the file, the CR alone ends the line.
            if (readPiece())
                continue;
        }
        line = std::string_view(buffer_).substr(start_, cr - start_);
        start_ = cr + 1;
        if (start_ < buffer_.size() && buffer_[start_] == '\n')
            ++start_;
        scanned_ = 0;
        return true;
    }
}

int64_t countLines(std::string_view text) {
    const auto crs = static_cast<int64_t>(std::count(text.begin(), text.end(), '\r'));
    // Examples: "a\rb" gives 2, "a\r\n" gives 1, "a\n" gives 1 and "" gives 0.
    if (text.empty() || text.back() == '\r' || text.ends_with(kCrLf))
        return crs;
    return crs + 1;
}

} // namespace velmora
