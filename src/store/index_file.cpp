#include "store/index_file.h"

#include "base/failure.h"
#include "base/file_util.h"

#include <algorithm>
#include <memory>

namespace velmora {
namespace {

constexpr int64_t kPiece = int64_t{1} << 20;

/// Reads `in` a piece at a time into `buffer` (kPiece bytes) and calls
/// `onPiece` with each.
template <class OnPiece> void forEachPiece(InputFile &in, char *buffer, OnPiece onPiece) {
    for (int64_t at = 0; at < in.size();) {
        const int64_t n = std::min(kPiece, in.size() - at);
        in.readInto(at, n, buffer);
        at += n;
        onPiece(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

/// Calls `onLine` with each line of `in` by the rules of splitLines. A line
/// that runs over the end of a piece is gathered in a string of its own.
template <class OnLine> void forEachLine(InputFile &in, char *buffer, OnLine onLine) {
    Text carried;         // the start of a line that runs on into the next piece
    bool crEnded = false; // the last piece ended with CR: a LF starting this one ends that line
    forEachPiece(in, buffer, [&](std::string_view piece) {
        if (crEnded && piece.front() == '\n')
            piece.remove_prefix(1);
        crEnded = false;
        for (;;) {
            const size_t cr = piece.find('\r');
            if (cr == std::string_view::npos) {
                carried.append(piece);
                return;
            }
            if (carried.empty()) {
                onLine(piece.substr(0, cr));
            } else {
                carried.append(piece.substr(0, cr));
                onLine(std::string_view(carried));
                carried.clear();
            }
            piece.remove_prefix(cr + 1);
            if (piece.empty()) {
                crEnded = true;
                return;
            }
            if (piece.front() == '\n')
                piece.remove_prefix(1);
        }
    });
    if (!carried.empty())
        onLine(std::string_view(carried)); // the last line, without a line end
}

} // namespace

void loadIndexFile(const std::string &path, NoteIndex &index) {
    try {
        InputFile in(path);
        const std::unique_ptr<char[]> buffer(new char[kPiece]);
        // A first pass counts the line ends, so that the index grows once to
        // its size instead of doubling (and copying) its arrays as it goes.
        size_t lines = 1;
        forEachPiece(in, buffer.get(), [&](std::string_view piece) {
            lines += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\r'));
        });
        // The titles take less than the file. Room that stays unused is
        // never touched, so it costs no memory; an eighth more entries lets
        // the saves that follow add notes without copying the arrays.
        index.reserve(lines + lines / 8, static_cast<size_t>(in.size()));
        forEachLine(in, buffer.get(), [&](std::string_view line) {
            if (const std::optional<IndexLineView> entry = splitIndexLine(line))
                index.append(entry->offset, entry->length, entry->title);
        });
        index.placeAppended();
    } catch (...) {
        index.clear();
        throw;
    }
}

} // namespace velmora
