#include "store/record_table.h"

#include "base/errors.h"
#include "store/progress_pacer.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>
#include <utility>

namespace velmora {
namespace {

// The records are read in pieces of this size, so that a range that turns
// out not to hold records (an older layout guessed wrongly) is given up
// after its first bad record, not after the whole file was read.
constexpr int64_t kPiece = int64_t{1} << 20;

/// The signed 16-bit length at `at` of a record being taken.
int signedLengthAt(const Text &bytes, size_t at) {
    const auto lo = static_cast<unsigned char>(bytes[at]);
    const auto hi = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

} // namespace

std::string_view RecordTable::titleAt(int i) const {
    assert(i >= 0 && i < count_ && "record number outside the table");
    const size_t at = startOf(i);
    return std::string_view(bytes_).substr(at + 2, lengthAt(at));
}

std::string_view RecordTable::bodyAt(int i) const {
    assert(i >= 0 && i < count_ && "record number outside the table");
    const size_t at = startOf(i);
    const size_t bodyLengthAt = at + 2 + lengthAt(at);
    return std::string_view(bytes_).substr(bodyLengthAt + 2, lengthAt(bodyLengthAt));
}

size_t RecordTable::startOf(int i) const {
    auto at = static_cast<size_t>(marks_[static_cast<size_t>(i / kStride)]);
    for (int step = i % kStride; step > 0; --step) {
        const size_t bodyLengthAt = at + 2 + lengthAt(at);
        at = bodyLengthAt + 2 + lengthAt(bodyLengthAt);
    }
    return at;
}

void RecordTable::takeRecords(int64_t total) {
    const auto filled = static_cast<int64_t>(bytes_.size());
    // The checks come in the order the fields are read, so that a record
    // cut anywhere is told as the field it lacks: a length reaching past the
    // range is refused as soon as it is read, before its bytes arrive.
    while (parsed_ < total) {
        const int64_t at = parsed_;
        if (2 > total - at)
            throw Failure(kReadPastEndError);
        if (at + 2 > filled)
            return;
        const int titleLength = signedLengthAt(bytes_, static_cast<size_t>(at));
        if (titleLength < 0)
            throw Failure(kBadRecordLengthError);
        const int64_t bodyLengthAt = at + 2 + titleLength;
        if (titleLength > total - (at + 2) || 2 > total - bodyLengthAt)
            throw Failure(kReadPastEndError);
        if (bodyLengthAt + 2 > filled)
            return;
        const int bodyLength = signedLengthAt(bytes_, static_cast<size_t>(bodyLengthAt));
        if (bodyLength < 0)
            throw Failure(kBadRecordLengthError);
        const int64_t next = bodyLengthAt + 2 + bodyLength;
        if (next > total)
            throw Failure(kReadPastEndError);
        if (next > filled)
            return;
        if (count_ == std::numeric_limits<int>::max())
            throw Failure(kOverflowError);
        if (count_ % kStride == 0)
            marks_.push_back(at);
        ++count_;
        parsed_ = next;
    }
}

void RecordTable::read(InputFile &file, int64_t start, int64_t end, Progress &progress) {
    *this = RecordTable();
    const int64_t total = std::max<int64_t>(0, end - start);
    // Asking for the whole range at once makes no copies as it fills; pages
    // that a failure leaves unread are never touched, so they cost nothing.
    // A range the system will not promise (a file wrongly taken for the
    // older layout, larger than the memory) is read as it grows instead,
    // and most often given up at its first bad record.
    try {
        bytes_.reserve(static_cast<size_t>(total));
    } catch (const std::bad_alloc &) {
    }
    ProgressPacer pacer(progress, total);
    try {
        while (static_cast<int64_t>(bytes_.size()) < total) {
            const auto filled = static_cast<int64_t>(bytes_.size());
            const int64_t piece = std::min(kPiece, total - filled);
            bytes_.resize(static_cast<size_t>(filled + piece));
            try {
                file.readInto(start + filled, piece, bytes_.data() + filled);
            } catch (const Failure &) {
                bytes_.resize(static_cast<size_t>(filled));
                throw;
            }
            takeRecords(total);
            if (!pacer.passed(filled + piece, piece)) {
                *this = RecordTable();
                throw Cancelled{};
            }
        }
    } catch (const Failure &) {
        // The records taken stay; what lies behind the last of them belongs
        // to none.
        bytes_.resize(static_cast<size_t>(parsed_));
        throw;
    }
    bytes_.resize(static_cast<size_t>(parsed_));
}

void RecordTable::assign(Text bytes) {
    *this = RecordTable();
    bytes_ = std::move(bytes);
    try {
        takeRecords(static_cast<int64_t>(bytes_.size()));
    } catch (const Failure &) {
        bytes_.resize(static_cast<size_t>(parsed_));
        throw;
    }
    bytes_.resize(static_cast<size_t>(parsed_));
}

} // namespace velmora
