#include "store/body_reader.h"

#include "base/failure.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace velmora {

BodyReader::BodyReader(const NoteStore &store, InputFile &body, int start, int readAlone,
                       ReadAhead readAhead)
    : store_(store), body_(body), count_(store.index().count()),
      start_(start > 0 && start < count_ ? start : 0), aloneUntil_(readAlone),
      buffer_(new char[kReadChunk]),
      readsAhead_(readAhead == ReadAhead::Always ||
                  (readAhead == ReadAhead::InLargeFiles && body.size() >= kReadAheadFrom)) {}

BodyReader::~BodyReader() {
    dropReadAhead(); // its thread writes into spare_
}

int BodyReader::positionOf(int step) const {
    const int pos = start_ + step;
    return pos < count_ ? pos : pos - count_;
}

int BodyReader::position() const {
    assert(!atEnd() && "no note left");
    return positionOf(next_);
}

BodyPlace BodyReader::entryOf(int step) const {
    return store_.index().bodyAt(positionOf(step));
}

BodyReader::Run BodyReader::planRun(int step) const {
    Run run{step, step + 1, false, 0, 0};
    if (step < aloneUntil_)
        return run;
    const BodyPlace first = entryOf(step);
    if (!body_.holds(first.offset, first.length) || first.length > kReadChunk)
        return run;
    // Gather the bodies that follow in the file, in the order they are
    // walked: each starting at or after the end of the one before, across
    // at most kMaxGap unused bytes, all inside one buffer.
    int64_t end = first.offset + first.length;
    while (run.end < count_) {
        const BodyPlace e = entryOf(run.end);
        if (!body_.holds(e.offset, e.length) || e.offset < end || e.offset - end > kMaxGap ||
            e.offset + e.length - first.offset > kReadChunk)
            break;
        end = e.offset + e.length;
        ++run.end;
    }
    if (run.end == step + 1)
        return run; // one body: read alone, without gaps
    run.gathered = true;
    run.offset = first.offset;
    run.length = end - first.offset;
    return run;
}

void BodyReader::startRun() {
    inRun_ = false;
    Run run;
    if (ahead_.valid() && aheadRun_.first == next_) {
        run = aheadRun_;
        try {
            ahead_.get();
        } catch (const Failure &) {
            aloneUntil_ = run.end;
            runEnd_ = next_;
            throw;
        }
        std::swap(buffer_, spare_);
    } else {
        dropReadAhead();
        run = planRun(next_);
        runEnd_ = run.end;
        if (!run.gathered) {
            readAhead(run.end);
            return;
        }
        try {
            body_.readInto(run.offset, run.length, buffer_.get());
        } catch (const Failure &) {
            // These notes are read one by one from here, so that a damaged
            // stretch costs only the bodies inside it.
            aloneUntil_ = run.end;
            runEnd_ = next_;
            throw;
        }
    }
    runEnd_ = run.end;
    runOffset_ = run.offset;
    inRun_ = true;
    readAhead(run.end);
}

void BodyReader::readAhead(int step) {
    if (!readsAhead_ || step >= count_ || ahead_.valid())
        return;
    const Run run = planRun(step);
    if (!run.gathered)
        return;
    if (!spare_)
        spare_.reset(new char[kReadChunk]);
    char *into = spare_.get();
    try {
        ahead_ = std::async(std::launch::async, [&body = body_, run, into] {
            body.readInto(run.offset, run.length, into);
        });
    } catch (const std::system_error &) {
        return; // no thread to be had: the run is read when it is reached
    }
    aheadRun_ = run;
}

void BodyReader::dropReadAhead() {
    if (!ahead_.valid())
        return;
    try {
        ahead_.get();
    } catch (...) {
        // Whatever went wrong is met again, and reported, if the walk comes
        // to these notes; nothing may leave the destructor.
    }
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
    const BodyPlace e = entryOf(next_);
    ++next_; // a failure below leaves the reader after this note
    if (inRun_)
        return {buffer_.get() + (e.offset - runOffset_), static_cast<size_t>(e.length)};
    return readAlone(e.offset, e.length);
}

std::string_view BodyReader::nextPiece(bool *last) {
    assert(!atEnd() && "no note left");
    if (pieceDone_ == 0 && next_ >= runEnd_)
        startRun();
    const BodyPlace e = entryOf(next_);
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
