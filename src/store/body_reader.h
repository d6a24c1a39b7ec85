// BodyReader: the bodies of many notes in list order, read in few large
// reads.
//
// A walk over every note (the search box's pass, Pack, the exports) would
// cost one read per body. After a pack, and whenever notes were written in
// list order, the bodies lie back to back in the body file, so the reader
// gathers bodies that follow one another into one read of at most
// kReadChunk bytes, passing over small unused gaps, into a buffer it keeps.
// Memory: that buffer, or one body when a body is larger and is asked for
// whole. Bodies out of file order are read one by one, as before.
//
// Asked to, the reader also reads the next run of bodies into a second
// buffer on another thread while the caller works on the current one, so
// that an export, which writes all it reads, copies from the body file and
// into its output at the same time. (Pack gains nothing by it: the disk's
// writeback already keeps the other processor busy.) Only that read runs
// on the other thread; a failure in it reaches the caller at the run's first
// note, as a failure of a read made there would.
#pragma once

#include "base/file_util.h"
#include "store/note_store.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string_view>

namespace velmora {

class BodyReader {
public:
    /// The largest read, and the size of the buffer it goes into.
    static constexpr int64_t kReadChunk = int64_t{1} << 20;
    /// Unused bytes between two bodies that one read passes over rather than
    /// split into two reads.
    static constexpr int64_t kMaxGap = 4096;
    /// The size of body file from which ReadAhead::InLargeFiles reads ahead.
    static constexpr int64_t kReadAheadFrom = int64_t{8} << 20;

    enum class ReadAhead {
        Never,
        InLargeFiles, // in a body file of kReadAheadFrom bytes or more
        Always,
    };

    /// Walks the notes of `store` at list positions `start` to the last, then
    /// 0 to `start` - 1 (0 when `start` is out of range), reading `body`, the
    /// store's body file. The first `readAlone` notes get a read each, so a
    /// walk that stops early reads no body it does not use. `readAhead` says
    /// whether the next run is read on another thread.
    BodyReader(const NoteStore &store, InputFile &body, int start = 0, int readAlone = 0,
               ReadAhead readAhead = ReadAhead::Never);
    ~BodyReader();
    BodyReader(const BodyReader &) = delete;
    BodyReader &operator=(const BodyReader &) = delete;

    bool atEnd() const { return next_ == count_; }
    /// Notes handed out, or passed over by a failure, so far.
    int done() const { return next_; }
    /// The list position of the note that the next call is about.
    int position() const;

    /// The whole body of the next note, valid until the next call. Throws
    /// Failure as InputFile::readAt does (62 for a body outside the file);
    /// the reader then stands after that note, except when a read of several
    /// bodies failed: it then stands at the first of them and reads them one
    /// at a time from there.
    std::string_view next();

    /// The next piece of the next note's body, at most kReadChunk bytes, so
    /// that a body of any size passes through the bounded buffer; `*last`
    /// says whether the piece ends the body (an empty body is one empty
    /// piece). Failures as next().
    std::string_view nextPiece(bool *last);

private:
    /// The read that covers the steps `first` to `end` - 1: of `length`
    /// bytes at `offset` when `gathered`, else the note at `first` alone.
    struct Run {
        int first;
        int end;
        bool gathered;
        int64_t offset;
        int64_t length;
    };

    int positionOf(int step) const;
    BodyPlace entryOf(int step) const;
    Run planRun(int step) const;
    /// Plans the read for the note at next_ and, for several bodies, makes
    /// it or takes it from the read ahead.
    void startRun();
    /// Starts reading the run from `step` on into spare_ on another thread,
    /// when it is one of several bodies.
    void readAhead(int step);
    /// Waits for the read ahead and forgets it.
    void dropReadAhead();
    /// Reads the `length` bytes at `offset` of the note at next_ alone.
    std::string_view readAlone(int64_t offset, int64_t length);

    const NoteStore &store_;
    InputFile &body_;
    int count_;
    int start_;
    int aloneUntil_; // notes before this step are read one at a time
    int next_ = 0;   // the step of the next note: 0 .. count_
    int runEnd_ = 0; // one past the last step that the current read covers
    bool inRun_ = false;
    int64_t runOffset_ = 0; // file offset of buffer_[0] while inRun_
    int64_t pieceDone_ = 0; // bytes of the next note handed out as pieces
    std::unique_ptr<char[]> buffer_;
    Text large_; // a body larger than the buffer, asked for whole

    bool readsAhead_;
    std::unique_ptr<char[]> spare_; // the next run, read ahead
    Run aheadRun_{};
    std::future<void> ahead_; // valid while a read ahead is pending
};

} // namespace velmora
