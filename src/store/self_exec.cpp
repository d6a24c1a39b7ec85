#include "store/self_exec.h"

#include "base/file_util.h"
#include "base/platform.h"
#include "store/body_reader.h"
#include "store/index_line.h"
#include "store/progress_pacer.h"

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

using CutReport = std::function<void(const Text &title, RecordCut cut)>;

/// The writer shared by both sources of notes: `count` notes, the title of
/// each from `titleAt(i)` and its body from `bodyAt(i)`, asked for in order.
template <class TitleAt, class BodyAt>
void writeRecords(const std::string &stubPath, const std::string &outPath, int count,
                  TitleAt titleAt, BodyAt bodyAt, const CutReport &onCut, Text *current,
                  Progress &progress) {
    Text noCurrent;
    Text &now = current ? *current : noCurrent;
    now.clear();

    namingFile(outPath, [&] {
        if (fileSystem().exists(outPath))
            fileSystem().remove(outPath);
    });
    BufferedOutputFile out(outPath);
    out.writeDirect(readWholeFile(stubPath));

    ProgressPacer pacer(progress, count);
    int64_t recordsLength = 0;
    Text head;
    for (int i = 0; i < count; ++i) {
        const Text &title = titleAt(i);
        now = title;
        std::string_view titleBytes = title;
        if (titleBytes.size() > static_cast<size_t>(kMaxRecordTitle)) {
            titleBytes = titleBytes.substr(0, static_cast<size_t>(kMaxRecordTitle));
            if (onCut)
                onCut(title, RecordCut::Title);
        }
        std::string_view bodyBytes = bodyAt(i);
        if (bodyBytes.size() > static_cast<size_t>(kMaxRecordBody)) {
            bodyBytes = bodyBytes.substr(0, static_cast<size_t>(kMaxRecordBody));
            if (onCut)
                onCut(title, RecordCut::Body);
        }

        const int64_t size = 4 + static_cast<int64_t>(titleBytes.size() + bodyBytes.size());
        if (recordsLength + size > std::numeric_limits<int32_t>::max())
            throw Failure(kOverflowError, kOverflowText);
        recordsLength += size;

        head.clear();
        appendInt16(head, static_cast<int>(titleBytes.size()));
        head += titleBytes;
        appendInt16(head, static_cast<int>(bodyBytes.size()));
        out.write(head);
        out.write(bodyBytes);
        if (!pacer.passed(i + 1, static_cast<int64_t>(bodyBytes.size()))) {
            out.discard();
            throw Cancelled{};
        }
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
    int64_t position() const { return pos_; }

    /// The next `n` bytes, valid until the next call. Throws Failure(62)
    /// when they reach past the range's end.
    std::string_view take(int64_t n) {
        if (n > end_ - pos_)
            throw Failure(kReadPastEndError, kReadPastEndText);
        if (pos_ + n > bufferStart_ + filled_) {
            const int64_t want = std::min(end_ - pos_, std::max(n, static_cast<int64_t>(kChunk)));
            if (static_cast<int64_t>(buffer_.size()) < want)
                buffer_.resize(static_cast<size_t>(want));
            filled_ = 0; // nothing valid if the read fails
            file_.readInto(pos_, want, buffer_.data());
            bufferStart_ = pos_;
            filled_ = want;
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
    int64_t filled_ = 0; // bytes of buffer_ read from bufferStart_
    Text buffer_;
};

/// Reads what `file` (named `path`) holds into `contents` (all but the
/// notes) and hands each record to `onRecord(title, body)` in file order;
/// the body is valid only during the call. A Failure while reading stops
/// the records and is kept in `contents`; Cancelled (from `progress`)
/// passes through.
template <class OnRecord>
void readRecords(InputFile &file, const std::string &path, bool allowOldLayout, Progress &progress,
                 SelfExecContents &contents, OnRecord onRecord) {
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
        ProgressPacer pacer(progress, end - start);
        while (!cursor.atEnd()) {
            // The title is copied: taking the body may refill the buffer.
            Text title(cursor.take(cursor.takeLength()));
            const std::string_view body = cursor.take(cursor.takeLength());
            const auto bytes = static_cast<int64_t>(4 + title.size() + body.size());
            onRecord(std::move(title), body);
            if (!pacer.passed(cursor.position() - start, bytes))
                throw Cancelled{};
        }
    } catch (Failure &f) {
        if (f.path.empty())
            f.path = path;
        contents.failure = std::move(f);
    }
}

/// Collects the bodies of a new body file in pieces of about kChunk bytes
/// and the index that describes them.
class PairWriter {
public:
    explicit PairWriter(OutputFile &out) : out_(out) { buffer_.reserve(kChunk * 2); }

    void add(const Text &title, std::string_view body) {
        const auto length = static_cast<int64_t>(body.size());
        index_ += formatIndexLine({offset_, length, title});
        offset_ += length;
        buffer_ += body;
        if (buffer_.size() >= kChunk) {
            out_.write(buffer_);
            out_.startWriteback();
            buffer_.clear();
        }
    }
    /// Writes what is left; returns the index.
    Text finish() {
        out_.write(buffer_);
        buffer_.clear();
        return std::move(index_);
    }

private:
    OutputFile &out_;
    Text buffer_;
    Text index_;
    int64_t offset_ = 0;
};

} // namespace

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const NoteStore &store, const CutReport &onCut, Text *current,
                         Progress &progress) {
    const NoteIndex &index = store.index();
    InputFile body(store.txbPath());
    BodyReader reader(store, body, 0, 0, BodyReader::ReadAhead::InLargeFiles);
    writeRecords(
        stubPath, outPath, index.count(), [&](int i) -> const Text & { return index.titleAt(i); },
        [&](int) { return reader.next(); }, onCut, current, progress);
}

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const std::vector<NoteRecord> &notes, const CutReport &onCut,
                         Text *current, Progress &progress) {
    writeRecords(
        stubPath, outPath, static_cast<int>(notes.size()),
        [&](int i) -> const Text & { return notes[static_cast<size_t>(i)].title; },
        [&](int i) -> std::string_view { return notes[static_cast<size_t>(i)].body; }, onCut,
        current, progress);
}

SelfExecContents readSelfExecutable(const std::string &path, bool allowOldLayout,
                                    Progress &progress) {
    InputFile file(path);
    SelfExecContents contents;
    readRecords(file, path, allowOldLayout, progress, contents,
                [&](Text &&title, std::string_view body) {
                    contents.notes.push_back({std::move(title), Text(body)});
                });
    return contents;
}

void writeCollectionPair(const std::string &base, const std::vector<NoteRecord> &notes,
                         Progress &progress) {
    NoteStore(base).replacePair([&](OutputFile &out) {
        PairWriter pair(out);
        ProgressPacer pacer(progress, static_cast<int64_t>(notes.size()));
        for (size_t i = 0; i < notes.size(); ++i) {
            pair.add(notes[i].title, notes[i].body);
            if (!pacer.passed(static_cast<int64_t>(i + 1),
                              static_cast<int64_t>(notes[i].body.size())))
                throw Cancelled{};
        }
        return pair.finish();
    });
}

void importSelfExecutable(const std::string &path, bool allowOldLayout, const std::string &base,
                          SelfExecImport &result, Progress &progress) {
    result = {};
    InputFile file(path);
    result.opened = true;
    // Stops the swap when the file yields no note at all, so that nothing
    // replaces the pair; told apart from the user's Cancelled by the flag.
    bool nothingRead = false;
    try {
        NoteStore(base).replacePair([&](OutputFile &out) {
            PairWriter pair(out);
            readRecords(file, path, allowOldLayout, progress, result.found,
                        [&](Text &&title, std::string_view body) {
                            pair.add(title, body);
                            ++result.notes;
                        });
            if (result.notes == 0 && result.found.failure) {
                nothingRead = true;
                throw Cancelled{};
            }
            return pair.finish();
        });
    } catch (const Cancelled &) {
        if (!nothingRead)
            throw;
        return;
    }
    result.written = true;
}

} // namespace velmora
