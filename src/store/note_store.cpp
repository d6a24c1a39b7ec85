#include "store/note_store.h"

#include "base/failure.h"
#include "store/body_reader.h"
#include "store/progress_pacer.h"

#include <algorithm>
#include <utility>

namespace velmora {
namespace {

// Pack writes the packed bodies in pieces of about this size, so that
// neither the body file nor one large body is ever held in memory whole.
constexpr int64_t kPackChunk = int64_t{1} << 20;

std::vector<IndexEntry> readIndexFile(const std::string &path) {
    const Text data = readWholeFile(path);
    const std::vector<std::string_view> lines = splitLines(data);
    std::vector<IndexEntry> entries;
    entries.reserve(lines.size());
    for (std::string_view line : lines) {
        if (std::optional<IndexEntry> entry = parseIndexLine(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

Text indexText(const std::vector<IndexEntry> &entries) {
    size_t size = 0;
    for (const IndexEntry &entry : entries)
        size += entry.title.size() + 24; // two numbers of up to ten digits, blanks, CR LF
    Text text;
    text.reserve(size);
    for (const IndexEntry &entry : entries)
        formatIndexLineInto(text, entry);
    return text;
}

bool exists(const std::string &path) {
    return namingFile(path, [&] { return fileExists(path); });
}

// Pack creates the packed body before the packed index and renames the body
// into place first, so a packed index without a packed body beside it means
// the body file already holds the packed bodies: that index is the one that
// describes them.
bool packHalfDone(const NoteStore &store) {
    return exists(store.packedIndexPath()) && !exists(store.packedBodyPath());
}

void renameInto(const std::string &from, const std::string &to) {
    namingFile(to, [&] {
        fileSystem().rename(from, to);
        fileSystem().syncFolderOf(to);
    });
}

/// Puts the packed index of a half-done pack into place; does nothing
/// otherwise.
void finishHalfDonePack(const NoteStore &store) {
    if (packHalfDone(store))
        renameInto(store.packedIndexPath(), store.indPath());
}

/// Removes the packed files of a pack that never swapped anything. The
/// packed index goes first: left alone it would read as a half-done pack.
void discardPackedFiles(const NoteStore &store) {
    for (const std::string &path : {store.packedIndexPath(), store.packedBodyPath()}) {
        if (exists(path))
            namingFile(path, [&] { fileSystem().remove(path); });
    }
}

/// Writes a new body file through `writeBody` (which returns the index
/// that describes what it wrote) and that index as the packed files beside
/// the collection, makes both durable, and renames them into place, the
/// body first. Returns false when `stop` ended it early. A failure before
/// the body is renamed removes the packed files and leaves the pair as it
/// was; after it, the pack is half done and opening the collection
/// finishes it. `writeBody` may throw Cancelled, which removes the packed
/// files likewise.
template <class WriteBody>
bool swapInNewPair(const NoteStore &store, PackStop stop, WriteBody writeBody) {
    const std::string packedBody = store.packedBodyPath();
    const std::string packedIndex = store.packedIndexPath();
    try {
        Text index;
        {
            OutputFile out(packedBody, FileSystem::OpenMode::Truncate);
            index = writeBody(out);
            out.sync();
            out.close();
        }
        if (stop == PackStop::AfterBodyWritten)
            return false;

        OutputFile out(packedIndex, FileSystem::OpenMode::Truncate);
        out.write(index);
        out.sync();
        out.close();
        // Both new files must be on disk by name before the first rename
        // can be: a body swap that outlives a lost packed index would leave
        // the old index over the new bodies.
        namingFile(packedIndex, [&] { fileSystem().syncFolderOf(packedIndex); });
        if (stop == PackStop::AfterIndexWritten)
            return false;
        renameInto(packedBody, store.txbPath());
    } catch (const Cancelled &) {
        // Stopped while the body was written: nothing was renamed.
        try {
            discardPackedFiles(store);
        } catch (const Failure &) {
            // What is left is undone when the collection is next opened.
        }
        throw;
    } catch (const Failure &) {
        // While the packed body is still there, the body file was never
        // replaced and the pair is whole: drop what was written. Once it is
        // gone (the rename took effect and only the folder sync failed), the
        // pack is half done: LoadIndex follows the packed index and the next
        // change or open() finishes it.
        try {
            if (exists(packedBody))
                discardPackedFiles(store);
        } catch (const Failure &) {
            // What is left is undone when the collection is next opened.
        }
        throw;
    }
    if (stop == PackStop::AfterBodyRenamed)
        return false;
    renameInto(packedIndex, store.indPath());
    return true;
}

} // namespace

NoteStore::NoteStore(std::string base)
    : base_(std::move(base)), indPath_(base_ + ".ind"), txbPath_(base_ + ".txb") {}

template <class Op> auto NoteStore::reloadingOnFailure(Op op) -> decltype(op()) {
    try {
        return op();
    } catch (const Failure &) {
        try {
            LoadIndex();
        } catch (const Failure &) {
            // The first failure is the one to report; the index stays empty.
        }
        throw;
    }
}

void NoteStore::open() {
    recoverInterruptedPack();
    createFileIfMissing(indPath_);
    createFileIfMissing(txbPath_);
    LoadIndex();
}

void NoteStore::recoverInterruptedPack() {
    if (packHalfDone(*this))
        renameInto(packedIndexPath(), indPath_);
    else
        discardPackedFiles(*this); // the pair was never touched
}

void NoteStore::recordStamps() {
    indStamp_ = platform::fileStamp(indPath_);
    txbStamp_ = platform::fileStamp(txbPath_);
}

bool NoteStore::changedOnDisk() const {
    return platform::fileStamp(indPath_) != indStamp_ || platform::fileStamp(txbPath_) != txbStamp_;
}

void NoteStore::LoadIndex() {
    // Stamped before reading: a change made while the index is read shows
    // as a change later rather than slipping by.
    recordStamps();
    index_.clear();
    // Between the two renames of a pack (after a crash, or a failure that
    // open() has not yet repaired) the packed index is the one that matches
    // the body file, so the list follows it.
    const std::string path = packHalfDone(*this) ? packedIndexPath() : indPath_;
    index_.addAll(readIndexFile(path));
}

int NoteStore::ThisNoteAddToIndex(IndexEntry entry) {
    return index_.add(std::move(entry));
}

Text NoteStore::GetOneText(InputFile &body, int pos) const {
    const IndexEntry &entry = index_.entryAt(pos);
    return body.readAt(entry.offset, entry.length);
}

IndexEntry NoteStore::ThisNoteSave(std::string_view text, Text title) {
    const int64_t offset = bodyFileSize();
    appendToFile(txbPath_, text); // durable before any index line names it
    return {offset, static_cast<int64_t>(text.size()), std::move(title)};
}

void NoteStore::RewriteIndex() {
    replaceFileSafely(indPath_, indexText(index_.entriesInListOrder()));
}

void NoteStore::appendIndexLine(const IndexEntry &entry) {
    Text data;
    if (exists(indPath_)) {
        InputFile index(indPath_);
        const int64_t size = index.size();
        if (size > 0) {
            const int64_t tail = std::min<int64_t>(size, 2);
            if (index.readAt(size - tail, tail) != kCrLf)
                data = kCrLf;
        }
    }
    data += formatIndexLine(entry);
    appendToFile(indPath_, data);
}

int NoteStore::saveInPlace(int pos, std::string_view text) {
    return reloadingOnFailure([&] {
        finishHalfDonePack(*this);
        const int n = index_.entryNumberAt(pos);
        const IndexEntry saved = ThisNoteSave(text, index_.titleAt(pos));
        index_.setBody(n, saved.offset, saved.length);
        RewriteIndex();
        recordStamps();
        return pos;
    });
}

int NoteStore::saveAsNew(std::string_view text, Text title) {
    return reloadingOnFailure([&] {
        finishHalfDonePack(*this);
        IndexEntry saved = ThisNoteSave(text, std::move(title));
        appendIndexLine(saved);
        recordStamps();
        return index_.add(std::move(saved));
    });
}

int NoteStore::rename(int pos, Text title) {
    return reloadingOnFailure([&] {
        finishHalfDonePack(*this);
        const int64_t offset = index_.entryAt(pos).offset;
        index_.setTitleAt(pos, std::move(title));
        RewriteIndex();
        LoadIndex();
        return index_.positionOfOffset(offset);
    });
}

void NoteStore::remove(int pos) {
    reloadingOnFailure([&] {
        finishHalfDonePack(*this);
        index_.removeAt(pos);
        RewriteIndex();
        LoadIndex();
    });
}

void NoteStore::Pack(PackStop stop, Progress &progress) {
    reloadingOnFailure([&] {
        finishHalfDonePack(*this);
        std::vector<IndexEntry> packed;
        const bool swapped = swapInNewPair(*this, stop, [&](OutputFile &out) {
            packed.reserve(static_cast<size_t>(index_.count()));
            InputFile body(txbPath_);
            // Bodies that lie back to back come in one read; a long body
            // comes in pieces, so no body is ever held whole.
            BodyReader reader(*this, body);
            ProgressPacer pacer(progress, index_.count());
            Text buffer;
            buffer.reserve(static_cast<size_t>(kPackChunk) * 2);
            int64_t running = 0;
            while (!reader.atEnd()) {
                const IndexEntry &entry = index_.entryAt(reader.position());
                bool last = false;
                do {
                    buffer += reader.nextPiece(&last);
                    if (static_cast<int64_t>(buffer.size()) >= kPackChunk) {
                        out.write(buffer);
                        out.startWriteback();
                        buffer.clear();
                    }
                } while (!last);
                packed.push_back({running, entry.length, entry.title});
                running += entry.length;
                if (!pacer.passed(reader.done(), entry.length))
                    throw Cancelled{};
            }
            out.write(buffer);
            return indexText(packed);
        });
        if (!swapped)
            return;
        // The index file now holds exactly the packed entries, in list
        // order: they are loaded from memory rather than read and parsed
        // again. A title holding a CR, which the file's lines would split,
        // is the one case where the file tells otherwise.
        const bool linesHoldTheirTitles =
            std::none_of(packed.begin(), packed.end(),
                         [](const IndexEntry &e) { return e.title.find('\r') != Text::npos; });
        if (!linesHoldTheirTitles) {
            LoadIndex();
            return;
        }
        recordStamps();
        index_.clear();
        index_.addAll(std::move(packed));
    });
}

void NoteStore::replacePair(std::string_view body, std::string_view index) {
    replacePair([&](OutputFile &out) {
        out.write(body);
        return Text(index);
    });
}

void NoteStore::replacePair(const std::function<Text(OutputFile &body)> &writeBody) {
    finishHalfDonePack(*this);
    swapInNewPair(*this, PackStop::None, writeBody);
}

int64_t NoteStore::bodyFileSize() const {
    return fileSizeOf(txbPath_);
}

} // namespace velmora
