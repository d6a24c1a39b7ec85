#include "store/self_exec.h"

#include "base/errors.h"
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

/// Removes the output `path` of an export that failed part-way (a full
/// disk, say), so that no cut export is ever taken for a whole one: through
/// `out` while it is open (null once its close was tried), else, or should
/// that fail, by its name. The failure that stopped the export is the one to
/// report, never one of this clean-up.
void removePartialOutput(BufferedOutputFile *out, const std::string &path) {
    try {
        if (out) {
            out->discard();
            return;
        }
    } catch (const Failure &) {
    }
    try {
        removeIfPresent(path);
    } catch (const Failure &) {
    }
}

/// The stub, the records of `count` notes and the trailer, into `out`;
/// `now` holds the title of the note being written.
template <class TitleAt, class BodyAt>
void writeStubAndRecords(BufferedOutputFile &out, const std::string &stubPath, int count,
                         TitleAt titleAt, BodyAt bodyAt, const CutReport &onCut, Text &now,
                         Progress &progress) {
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
        // The records length is a 32-bit field; a longer export cannot be
        // described.
        if (recordsLength + size > std::numeric_limits<int32_t>::max())
            throw Failure(kOverflowError);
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
}

/// The writer shared by both sources of notes: `count` notes, the title of
/// each from `titleAt(i)` and its body from `bodyAt(i)`, asked for in order.
template <class TitleAt, class BodyAt>
void writeRecords(const std::string &stubPath, const std::string &outPath, int count,
                  TitleAt titleAt, BodyAt bodyAt, const CutReport &onCut, Progress &progress) {
    // The title of the note being written names every failure: none before
    // the first record, and the last one while the file is finished.
    Text now;
    namingNote(now, [&] {
        // Replacing the output starts by removing it: were it the stub under
        // another name (or the same one), the program would be gone before it
        // is copied, and the export a file of records without a program.
        if (platform::sameFile(stubPath, outPath)) {
            Failure refused(kOutputIsStubError);
            refused.path = outPath;
            throw refused;
        }
        namingFile(outPath, [&] {
            if (fileSystem().exists(outPath))
                fileSystem().remove(outPath);
        });
        BufferedOutputFile out(outPath);
        try {
            writeStubAndRecords(out, stubPath, count, titleAt, bodyAt, onCut, now, progress);
            // What is still buffered goes out here, so that a failure below is
            // one of the close alone.
            out.writeDirect({});
        } catch (const Failure &) {
            removePartialOutput(&out, outPath);
            throw;
        }
        try {
            out.close();
        } catch (const Failure &) {
            removePartialOutput(nullptr, outPath);
            throw;
        }
        namingFile(outPath, [&] { platform::copyPermissions(stubPath, outPath); });
    });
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
            throw Failure(kReadPastEndError);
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
            throw Failure(kBadRecordLengthError);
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

/// Where the records of a file lie: from `start` up to `end`.
struct RecordsRange {
    int64_t start = 0;
    int64_t end = 0;
};

/// Finds the records of `file`: sets the size, the magic and whether there
/// is a trailer in `contents`. Without a trailer the records are those of
/// the older layout when `allowOldLayout`, else none. Throws Failure for a
/// records length the file cannot hold.
RecordsRange locateRecords(InputFile &file, bool allowOldLayout, SelfExecContents &contents) {
    const int64_t size = file.size();
    contents.fileSize = size;
    const int64_t magicAt = std::max<int64_t>(0, size - kTrailerSize);
    contents.magic = file.readAt(magicAt, std::min<int64_t>(4, size - magicAt));
    contents.hasTrailer = size >= kTrailerSize && contents.magic == kSelfExecMagic;

    if (contents.hasTrailer) {
        const int64_t length = readInt32(file.readAt(size - 4, 4));
        if (length < 0 || length > size - kTrailerSize)
            throw Failure(kBadRecordNumberError);
        return {size - kTrailerSize - length, size - kTrailerSize};
    }
    if (allowOldLayout && size > kOldLayoutStart)
        return {kOldLayoutStart, size};
    return {};
}

/// Hands each record of `range` to `onRecord(title, body, at)` in file
/// order, `at` being the record's position in the file; the body is valid
/// only during the call. Throws Failure for a record the range does not
/// hold, and Cancelled when `progress` asks to stop.
template <class OnRecord>
void walkRecords(InputFile &file, RecordsRange range, Progress &progress, OnRecord onRecord) {
    RecordCursor cursor(file, range.start, range.end);
    ProgressPacer pacer(progress, range.end - range.start);
    while (!cursor.atEnd()) {
        const int64_t at = cursor.position();
        // The title is copied: taking the body may refill the buffer.
        Text title(cursor.take(cursor.takeLength()));
        const std::string_view body = cursor.take(cursor.takeLength());
        const auto bytes = static_cast<int64_t>(4 + title.size() + body.size());
        onRecord(std::move(title), body, at);
        if (!pacer.passed(cursor.position() - range.start, bytes))
            throw Cancelled{};
    }
}

/// Keeps `failure` in `contents`, naming `path` when it names no file.
void keepFailure(SelfExecContents &contents, Failure failure, const std::string &path) {
    if (failure.path.empty())
        failure.path = path;
    contents.failure = std::move(failure);
}

/// `title` as an index line can hold it: a CR or LF would end the line, so
/// each becomes a blank. Returns whether anything changed.
bool blankLineBreaks(Text &title) {
    bool changed = false;
    for (char &c : title) {
        if (c == '\r' || c == '\n') {
            c = ' ';
            changed = true;
        }
    }
    return changed;
}

/// Collects the bodies of a new body file in pieces of about kChunk bytes
/// and the index that describes them.
class PairWriter {
public:
    explicit PairWriter(OutputFile &out) : out_(out) { buffer_.reserve(kChunk * 2); }

    void add(std::string_view title, std::string_view body) {
        const auto length = static_cast<int64_t>(body.size());
        if (title.find_first_of("\r\n") == std::string_view::npos) {
            formatIndexLineInto(index_, {offset_, length, Text(title)});
        } else {
            Text blanked(title);
            blankLineBreaks(blanked);
            index_ += formatIndexLine({offset_, length, blanked});
            ++titlesChanged_;
        }
        offset_ += length;
        buffer_ += body;
        if (buffer_.size() >= kChunk) {
            out_.write(buffer_);
            out_.startWriteback();
            buffer_.clear();
        }
    }
    /// Makes room for an index of `bytes` bytes at once, so that a long one
    /// is never copied as it grows.
    void reserveIndex(size_t bytes) { index_.reserve(bytes); }
    /// Writes what is left; returns the index.
    Text finish() {
        out_.write(buffer_);
        buffer_.clear();
        return std::move(index_);
    }
    /// The titles written with blanks for their CR and LF bytes.
    int titlesChanged() const { return titlesChanged_; }

private:
    OutputFile &out_;
    Text buffer_;
    Text index_;
    int64_t offset_ = 0;
    int titlesChanged_ = 0;
};

/// Why a file without a trailer is not in the older layout, judged before
/// its records are read: from its last and first bytes and its size. Empty
/// when it may be one. `range` is where the older layout's records would be.
std::string refusalWithoutTrailer(InputFile &file, const SelfExecContents &contents,
                                  bool allowOldLayout, RecordsRange range) {
    const int64_t size = contents.fileSize;
    // A trailer moved by a few bytes: an export cut short (the most common
    // damage of a copy or download) or with bytes added behind it.
    constexpr int64_t kTail = 16;
    const int64_t tailAt = std::max<int64_t>(0, size - kTail);
    const Text tail = file.readAt(tailAt, size - tailAt);
    const size_t found = tail.rfind(kSelfExecMagic);
    if (found != Text::npos) {
        const int64_t fromEnd = size - tailAt - static_cast<int64_t>(found);
        return "\"qoex\" stands " + std::to_string(fromEnd) +
               " bytes before the end, not 8: the file was cut short or lengthened";
    }
    if (!allowOldLayout)
        return "no \"qoex\" trailer at the end";
    if (range.start == range.end)
        return "no \"qoex\" trailer at the end, and at " + std::to_string(size) +
               " bytes too short for the older layout, whose notes start at byte " +
               std::to_string(kOldLayoutStart);
    // The older layout's stub was a program of another system; a program of
    // this one without a trailer is a viewer with no notes behind it.
    if (file.readAt(0, 4) == "\x7f"
                             "ELF")
        return "no \"qoex\" trailer at the end of this program: it holds no notes";
    return {};
}

/// Why a record read in the older layout shows the layout to be a guess
/// from a file that is not one; empty when it may be a note. No export
/// writes a longer body, and no title box holds control characters.
std::string refusalOfOldRecord(const Text &title, std::string_view body, int64_t at, int number) {
    std::string why;
    if (body.size() > static_cast<size_t>(kMaxRecordBody)) {
        why = "holds a body of " + std::to_string(body.size()) + " bytes, more than " +
              std::to_string(kMaxRecordBody);
    } else {
        const bool control = std::any_of(title.begin(), title.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 32 && u != '\t';
        });
        if (!control)
            return {};
        why = "has a title with control characters";
    }
    return "no \"qoex\" trailer at the end, and record " + std::to_string(number) + " (byte " +
           std::to_string(at) + ") " + why + ": not the older layout";
}

} // namespace

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const NoteStore &store, const CutReport &onCut, Progress &progress) {
    const NoteIndex &index = store.index();
    // Bodies are read at the offsets of the list: refused when another
    // program changed the files since the list was read.
    const platform::FileLock lock = store.lockUnchanged();
    InputFile body(store.txbPath());
    BodyReader reader(store, body, 0, 0, BodyReader::ReadAhead::InLargeFiles);
    writeRecords(
        stubPath, outPath, index.count(), [&](int i) { return Text(index.titleAt(i)); },
        [&](int) { return reader.next(); }, onCut, progress);
}

void writeSelfExecutable(const std::string &stubPath, const std::string &outPath,
                         const std::vector<NoteRecord> &notes, const CutReport &onCut,
                         Progress &progress) {
    writeRecords(
        stubPath, outPath, static_cast<int>(notes.size()),
        [&](int i) -> const Text & { return notes[static_cast<size_t>(i)].title; },
        [&](int i) -> std::string_view { return notes[static_cast<size_t>(i)].body; }, onCut,
        progress);
}

SelfExecContents readSelfExecutable(const std::string &path, bool allowOldLayout,
                                    Progress &progress) {
    InputFile file(path);
    SelfExecContents contents;
    try {
        const RecordsRange range = locateRecords(file, allowOldLayout, contents);
        walkRecords(file, range, progress, [&](Text &&title, std::string_view body, int64_t) {
            contents.notes.push_back({std::move(title), Text(body)});
        });
    } catch (Failure &f) {
        keepFailure(contents, std::move(f), path);
    }
    return contents;
}

SelfExecTable readSelfExecutableTable(const std::string &path, bool allowOldLayout,
                                      Progress &progress) {
    InputFile file(path);
    SelfExecTable table;
    try {
        const RecordsRange range = locateRecords(file, allowOldLayout, table.found);
        table.records.read(file, range.start, range.end, progress);
    } catch (Failure &f) {
        keepFailure(table.found, std::move(f), path);
    }
    return table;
}

namespace {

size_t decimalDigits(int64_t value) {
    size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

/// writeCollectionPair of `count` notes, which `forEachNote(f)` hands to
/// `f(title, body)` in order.
template <class ForEachNote>
int writePair(const std::string &base, int64_t count, ForEachNote forEachNote, Progress &progress) {
    // The index is built whole before it is written; its size, known from
    // a first walk, is taken at once, as a copy made while it grows would
    // double its cost for a file of millions of notes.
    size_t indexBytes = 0;
    int64_t offset = 0;
    forEachNote([&](std::string_view title, std::string_view body) {
        const auto length = static_cast<int64_t>(body.size());
        indexBytes += decimalDigits(offset) + decimalDigits(length) + title.size() + 4;
        offset += length;
    });
    int titlesChanged = 0;
    NoteStore(base).replacePair([&](OutputFile &out) {
        PairWriter pair(out);
        pair.reserveIndex(indexBytes);
        ProgressPacer pacer(progress, count);
        int64_t done = 0;
        forEachNote([&](std::string_view title, std::string_view body) {
            pair.add(title, body);
            if (!pacer.passed(++done, static_cast<int64_t>(body.size())))
                throw Cancelled{};
        });
        titlesChanged = pair.titlesChanged();
        return pair.finish();
    });
    return titlesChanged;
}

} // namespace

int writeCollectionPair(const std::string &base, const std::vector<NoteRecord> &notes,
                        Progress &progress) {
    return writePair(
        base, static_cast<int64_t>(notes.size()),
        [&](auto f) {
            for (const NoteRecord &note : notes)
                f(note.title, note.body);
        },
        progress);
}

int writeCollectionPair(const std::string &base, const RecordTable &notes, Progress &progress) {
    return writePair(
        base, notes.count(), [&](auto f) { notes.forEach(f); }, progress);
}

std::string changedTitlesReport(int count) {
    return "Titles saved with a blank for each CR or LF: " + std::to_string(count);
}

void importSelfExecutable(const std::string &path, bool allowOldLayout, const std::string &base,
                          SelfExecImport &result, Progress &progress,
                          NoteStore::PairTarget target) {
    result = {};
    InputFile file(path);
    result.opened = true;
    SelfExecContents &found = result.found;

    // What can be told from the trailer, the size and the first bytes is
    // told before the pair is touched at all.
    RecordsRange range;
    try {
        range = locateRecords(file, allowOldLayout, found);
        if (!found.hasTrailer)
            result.refusal = refusalWithoutTrailer(file, found, allowOldLayout, range);
    } catch (Failure &f) {
        result.refusal = f.number == kBadRecordNumberError.number
                             ? "the records length of its trailer does not fit the file"
                             : "its trailer cannot be read";
        keepFailure(found, std::move(f), path);
    }
    if (!result.refusal.empty())
        return;

    // A refusal found while the records are read stops the swap before the
    // renames, so that the pair stays as it was; it is told apart from the
    // user's Cancelled by the refusal it leaves. A failure to write the new
    // pair passes through as it is, kept apart from a failure to read.
    struct WriteFailure {
        Failure failure;
    };
    try {
        NoteStore(base).replacePair(
            [&](OutputFile &out) {
                PairWriter pair(out);
                try {
                    walkRecords(file, range, progress,
                                [&](Text &&title, std::string_view body, int64_t at) {
                                    if (!found.hasTrailer) {
                                        result.refusal =
                                            refusalOfOldRecord(title, body, at, result.notes + 1);
                                        if (!result.refusal.empty())
                                            throw Cancelled{};
                                    }
                                    try {
                                        pair.add(title, body);
                                    } catch (Failure &f) {
                                        throw WriteFailure{std::move(f)};
                                    }
                                    ++result.notes;
                                });
                } catch (WriteFailure &w) {
                    throw std::move(w.failure);
                } catch (Failure &f) {
                    keepFailure(found, std::move(f), path);
                    result.refusal = found.hasTrailer
                                         ? "the records cannot be read to their end"
                                         : "no \"qoex\" trailer at the end, and the bytes from " +
                                               std::to_string(kOldLayoutStart) +
                                               " on are not records of the older layout";
                    throw Cancelled{};
                }
                result.titlesChanged = pair.titlesChanged();
                return pair.finish();
            },
            target);
    } catch (const Cancelled &) {
        if (result.refusal.empty())
            throw;
        return;
    }
    result.written = true;
}

} // namespace velmora
