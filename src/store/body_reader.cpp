#include "store/body_reader.h"

#include "base/failure.h"

#include <algorithm>
#include <cassert>

namespace velmora {

BodyReader::BodyReader(const NoteStore &store, InputFile &body, int start, int readAlone)
    : store_(store), body_(body), count_(store.index().count()),
      start_(start > 0 && start < count_ ? start : 0), aloneUntil_(readAlone),
      buffer_(new char[kReadChunk]) {}

BodyReader::~BodyReader() = default;

int BodyReader::positionOf(int step) const {
    const int pos = start_ + step;
    return pos < count_ ? pos : pos - count_;
}

int BodyReader::position() const {
    assert(!atEnd() && "no note left");
    return positionOf(next_);
}

const IndexEntry &BodyReader::entryOf(int step) const {
    return store_.index().entryAt(positionOf(step));
}

void BodyReader::startRun() {
    inRun_ = false;
    runEnd_ = next_ + 1;
    if (next_ < aloneUntil_)
        return;
    const IndexEntry &first = entryOf(next_);
    if (!body_.holds(first.offset, first.length) || first.length > kReadChunk)
        return;
    // Gather the bodies that follow in the file, in the order they are
    // walked: each starting at or after the end of the one before, across
    // at most kMaxGap unused bytes, all inside one buffer.
    int64_t end = first.offset + first.length;
    while (runEnd_ < count_) {
        const IndexEntry &e = entryOf(runEnd_);
        if (!body_.holds(e.offset, e.length) || e.offset < end || e.offset - end > kMaxGap ||
            e.offset + e.length - first.offset > kReadChunk)
            break;
        end = e.offset + e.length;
        ++runEnd_;
    }
    if (runEnd_ == next_ + 1)
        return; // one body: read alone, without gaps
    try {
        body_.readInto(first.offset, end - first.offset, buffer_.get());
    } catch (const Failure &) {
        // These notes are read one by one from here, so that a damaged
        // stretch costs only the bodies inside it.
        aloneUntil_ = runEnd_;
        runEnd_ = next_;
        throw;
    }
    runOffset_ = first.offset;
    inRun_ = true;
}

std::string_view BodyReader::readAlone(int64_t offset, int64_t length) {
    char *into = buffer_.get();
    if (length > kReadChunk) {
        large_.clear();
        if (body_.holds(offset, length))
            large_.resize(static_cast<size_t>(length));
        into = large_.data();
    }
    body_.readInto(offset, length, into);
    return {into, static_cast<size_t>(length)};
}

std::string_view BodyReader::next() {
    assert(!atEnd() && "no note left");
    assert(pieceDone_ == 0 && "a body is half handed out in pieces");
    if (next_ >= runEnd_)
        startRun();
    const IndexEntry &e = entryOf(next_);
    ++next_; // a failure below leaves the reader after this note
    if (inRun_)
        return {buffer_.get() + (e.offset - runOffset_), static_cast<size_t>(e.length)};
    return readAlone(e.offset, e.length);
}

std::string_view BodyReader::nextPiece(bool *last) {
    assert(!atEnd() && "no note left");
    if (pieceDone_ == 0 && next_ >= runEnd_)
        startRun();
    const IndexEntry &e = entryOf(next_);
    if (inRun_ || e.length <= kReadChunk) {
        *last = true;
        return next();
    }
    // A long body, read alone a buffer at a time.
    const int64_t offset = e.offset + pieceDone_;
    const int64_t piece = std::min(kReadChunk, e.length - pieceDone_);
    try {
        if (!body_.holds(e.offset, e.length)) // checked whole, before the first piece
            body_.readInto(e.offset, e.length, nullptr);
        body_.readInto(offset, piece, buffer_.get());
    } catch (const Failure &) {
        pieceDone_ = 0;
        ++next_;
        throw;
    }
    pieceDone_ += piece;
    *last = pieceDone_ == e.length;
    if (*last) {
        pieceDone_ = 0;
        ++next_;
    }
    return {buffer_.get(), static_cast<size_t>(piece)};
}

} // namespace velmora
