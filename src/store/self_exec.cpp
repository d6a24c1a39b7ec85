#include "store/self_exec.h"

#include "base/file_util.h"
#include "base/platform.h"
#include "store/index_line.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace velmora {
namespace {

// Records are gathered into pieces of about this size before each write, and
// read back in pieces of about this size, so that a collection of many small
// notes costs few system calls and a large file is never held whole.
constexpr size_t kChunk = size_t{1} << 20;

constexpr int kBadRecordLengthError = 59;
constexpr const char *kBadRecordLengthText = "Bad record length";
constexpr int kBadRecordNumberError = 63;
constexpr const char *kBadRecordNumberText = "Bad record number";
// The records length is a 32-bit field; a longer export cannot be described.
constexpr int kOverflowError = 6;
constexpr const char *kOverflowText = "Overflow";

constexpr int64_t kTrailerSize = 8;

// Integers are put together byte by byte so that the layout does not depend
// on the byte order of the machine.
void appendInt16(Text &out, int value) {
    const auto v = static_cast<uint16_t>(value);
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void appendInt32(Text &out, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

int readInt16(std::string_view bytes) {
    const auto lo = static_cast<unsigned char>(bytes[0]);
    const auto hi = static_cast<unsigned char>(bytes[1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int32_t readInt32(std::string_view bytes) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

/// The output file, written in large pieces.
class BufferedOutput {
public:
    explicit BufferedOutput(const std::string &path)
        : file_(path, FileSystem::OpenMode::Truncate) {}

    /// Writes `data` at once, after what is buffered (for the stub, which is
    /// copied in one write).
    void writeDirect(std::string_view data) {
        flush();
        file_.write(data);
    }
    void write(std::string_view data) {
        buffer_ += data;
        if (buffer_.size() >= kChunk)
            flush();
    }
    void close() {
        flush();
        file_.close();
    }

private:
    void flush() {
        if (buffer_.empty())
            return;
        file_.write(buffer_);
        buffer_.clear();
    }

    OutputFile file_;
    Text buffer_;
};

using CutReport = std::function<void(const Text &title, RecordCut cut)>;

/// The writer shared by both sources of notes: `count` notes, the title of
/// each from `titleAt(i)` and its body from `bodyAt(i)`, asked for in order.
template <class TitleAt, class BodyAt>
void writeRecords(const std::string &stubPath, const std::string &outPath, int count,
                  TitleAt titleAt, BodyAt bodyAt, const CutReport &onCut, Text *current) {
    Text noCurrent;
    Text &now = current ? *current : noCurrent;
    now.clear();

    namingFile(outPath, [&] {
        if (fileSystem().exists(outPath))
            fileSystem().remove(outPath);
    });
    BufferedOutput out(outPath);
    out.writeDirect(readWholeFile(stubPath));

    int64_t recordsLength = 0;
    Text record;
    for (int i = 0; i < count; ++i) {
        const Text &title = titleAt(i);
        now = title;
        std::string_view titleBytes = title;
        if (titleBytes.size() > static_cast<size_t>(kMaxRecordTitle)) {
            titleBytes = titleBytes.substr(0, static_cast<size_t>(kMaxRecordTitle));
            if (onCut)
                onCut(title, RecordCut::Title);
        }
        const Text body = bodyAt(i);
        std::string_view bodyBytes = body;
        if (bodyBytes.size() > static_cast<size_t>(kMaxRecordBody)) {
            bodyBytes = bodyBytes.substr(0, static_cast<size_t>(kMaxRecordBody));
            if (onCut)
                onCut(title, RecordCut::Body);
        }

        const int64_t size = 4 + static_cast<int64_t>(titleBytes.size() + bodyBytes.size());
        if (recordsLength + size > std::numeric_limits<int32_t>::max())
            throw Failure(kOverflowError, kOverflowText);
        recordsLength += size;

        record.clear();
        appendInt16(record, static_cast<int>(titleBytes.size()));
        record += titleBytes;
        appendInt16(record, static_cast<int>(bodyBytes.size()));
        record += bodyBytes;
        out.write(record);
    }

    Text trailer = kSelfExecMagic;
    appendInt32(trailer, recordsLength);
    out.write(trailer);
    out.close();
    namingFile(outPath, [&] { platform::copyPermissions(stubPath, outPath); });
}

/// Reads a range of a file from front to back in large pieces, refusing
/// anything past the range's end.
class RecordCursor {
public:
    RecordCursor(InputFile &file, int64_t start, int64_t end)
        : file_(file), pos_(start), end_(end), bufferStart_(start) {}

    bool atEnd() const { return pos_ >= end_; }

    /// The next `n` bytes, valid until the next call. Throws Failure(62)
    /// when they reach past the range's end.
    std::string_view take(int64_t n) {
        if (n > end_ - pos_)
            throw Failure(kReadPastEndError, kReadPastEndText);
        const int64_t bufferEnd = bufferStart_ + static_cast<int64_t>(buffer_.size());
        if (pos_ + n > bufferEnd) {
            const int64_t want = std::min(end_ - pos_, std::max(n, static_cast<int64_t>(kChunk)));
            buffer_ = file_.readAt(pos_, want);
            bufferStart_ = pos_;
        }
        std::string_view out(buffer_);
        out = out.substr(static_cast<size_t>(pos_ - bufferStart_), static_cast<size_t>(n));
        pos_ += n;
        return out;
    }

    /// A 16-bit length field, refused when it is negative.
    int64_t takeLength() {
        const int length = readInt16(take(2));
        if (length < 0)
            throw Failure(kBadRecordLengthError, kBadRecordLengthText);
        return length;
    }

private:
    InputFile &file_;
    int64_t pos_;
    int64_t end_;
    int64_t bufferStart_;
    Text buffer_;
};

} // namespace

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const NoteStore &store, const CutReport &onCut, Text *current) {
    const NoteIndex &index = store.index();
    InputFile body(store.txbPath());
    writeRecords(
        stubPath, outPath, index.count(), [&](int i) -> const Text & { return index.titleAt(i); },
        [&](int i) { return store.GetOneText(body, i); }, onCut, current);
}

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const std::vector<NoteRecord> &notes, const CutReport &onCut,
                         Text *current) {
    writeRecords(
        stubPath, outPath, static_cast<int>(notes.size()),
        [&](int i) -> const Text & { return notes[static_cast<size_t>(i)].title; },
        [&](int i) { return notes[static_cast<size_t>(i)].body; }, onCut, current);
}

SelfExecContents readSelfExecutable(const std::string &path, bool allowOldLayout) {
    InputFile file(path);
    SelfExecContents contents;
    const int64_t size = file.size();
    contents.fileSize = size;
    try {
        const int64_t magicAt = std::max<int64_t>(0, size - kTrailerSize);
        contents.magic = file.readAt(magicAt, std::min<int64_t>(4, size - magicAt));
        contents.hasTrailer = size >= kTrailerSize && contents.magic == kSelfExecMagic;

        int64_t start = 0;
        int64_t end = 0;
        if (contents.hasTrailer) {
            const int64_t length = readInt32(file.readAt(size - 4, 4));
            if (length < 0 || length > size - kTrailerSize)
                throw Failure(kBadRecordNumberError, kBadRecordNumberText);
            end = size - kTrailerSize;
            start = end - length;
        } else if (allowOldLayout && size > kOldLayoutStart) {
            start = kOldLayoutStart;
            end = size;
        }

        RecordCursor cursor(file, start, end);
        while (!cursor.atEnd()) {
            NoteRecord note;
            note.title = Text(cursor.take(cursor.takeLength()));
            note.body = Text(cursor.take(cursor.takeLength()));
            contents.notes.push_back(std::move(note));
        }
    } catch (Failure &f) {
        if (f.path.empty())
            f.path = path;
        contents.failure = std::move(f);
    }
    return contents;
}

void writeCollectionPair(const std::string &base, const std::vector<NoteRecord> &notes) {
    Text body;
    Text index;
    for (const NoteRecord &note : notes) {
        index += formatIndexLine({static_cast<int64_t>(body.size()),
                                  static_cast<int64_t>(note.body.size()), note.title});
        body += note.body;
    }
    NoteStore(base).replacePair(body, index);
}

} // namespace velmora
