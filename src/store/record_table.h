// RecordTable: the note records of a self-executing notes file, kept as the
// file holds them, for the programs that show or convert millions of notes.
//
// A record is a 16-bit title length, the title, a 16-bit body length and the
// body (lengths signed little-endian). The table keeps the records' bytes in
// one block and the position of every kStride-th record; titles and bodies
// are views into that block, found by stepping over at most kStride - 1
// records. Memory therefore grows with the file (its bytes and an eighth of
// a byte a record), never with a string or an object a note: five million
// empty records take 20 MB, not the gigabyte of one list entry each.
#pragma once

#include "base/errors.h"
#include "base/failure.h"
#include "base/file_util.h"
#include "base/progress.h"
#include "base/text.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

class RecordTable {
public:
    /// Records between two kept positions.
    static constexpr int kStride = 64;

    /// The number of records held.
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    /// The title and the body of record `i` (0 <= i < count()), valid as long
    /// as the table is neither changed nor destroyed.
    std::string_view titleAt(int i) const;
    std::string_view bodyAt(int i) const;

    /// Calls `f(title, body)` for each record in order: a walk over all of
    /// them, which titleAt and bodyAt would make step over records again.
    template <class F> void forEach(F f) const {
        size_t at = 0;
        for (int i = 0; i < count_; ++i) {
            const size_t titleLength = lengthAt(at);
            const size_t bodyLengthAt = at + 2 + titleLength;
            const size_t bodyLength = lengthAt(bodyLengthAt);
            const std::string_view bytes(bytes_);
            f(bytes.substr(at + 2, titleLength), bytes.substr(bodyLengthAt + 2, bodyLength));
            at = bodyLengthAt + 2 + bodyLength;
        }
    }

    /// Replaces the records held by those of the `end - start` bytes at
    /// `start` of `file`, read front to back in pieces of about a megabyte.
    /// Stops at the first record the range does not hold whole and throws
    /// why, the records before it staying in the table (a file cut short
    /// still shows what it holds): a length below zero is
    /// Failure(kBadRecordLengthError), a length reaching past `end`
    /// Failure(kReadPastEndError); a failed read is that read's failure.
    /// `progress` hears the bytes read; when it asks to stop, the table is
    /// left empty and Cancelled is thrown.
    void read(InputFile &file, int64_t start, int64_t end, Progress &progress = noProgress());

    /// The same from records already in memory, for tests and small files.
    void assign(Text bytes);

private:
    /// Takes the records that lie whole in bytes_ from parsed_ on, knowing
    /// that the range ends `total` bytes after its start; throws Failure for
    /// a record the range cannot hold.
    void takeRecords(int64_t total);
    /// Where record `i` starts in bytes_.
    size_t startOf(int i) const;
    /// The 16-bit length at `at` of a record taken (never below zero).
    size_t lengthAt(size_t at) const {
        return static_cast<unsigned char>(bytes_[at]) |
               (static_cast<size_t>(static_cast<unsigned char>(bytes_[at + 1])) << 8);
    }

    Text bytes_;
    /// The start of records 0, kStride, 2 * kStride, ...
    std::vector<int64_t> marks_;
    int count_ = 0;
    /// Where the first record not yet taken starts.
    int64_t parsed_ = 0;
};

} // namespace velmora
