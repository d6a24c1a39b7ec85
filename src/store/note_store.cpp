#include "store/note_store.h"

#include "base/errors.h"
#include "base/failure.h"
#include "store/body_reader.h"
#include "store/index_check.h"
#include "store/index_file.h"
#include "store/note_store_internal.h"
#include "store/progress_pacer.h"

#include <algorithm>
#include <utility>

namespace velmora {
namespace {

// Pack writes the packed bodies in pieces of about this size, so that
// neither the body file nor one large body is ever held in memory whole.
constexpr int64_t kPackChunk = int64_t{1} << 20;

// Long enough for any save, rename or delete of another program and for
// most packs; short enough that a user who waits knows something is wrong.
constexpr std::chrono::milliseconds kDefaultLockPatience{5000};
std::chrono::milliseconds lockPatienceNow = kDefaultLockPatience;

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

/// Whether `entries`, the packed index of a half-done pack, describe the
/// body file of `bodySize` bytes as Pack writes it: every entry inside it
/// and the last body ending at its end. Anything else (the pack failed
/// before its body was swapped in, and its packed body was removed) means
/// the body file is not the packed one, and installing that index would
/// point every title at another note's bytes.
bool describesPackedBody(const NoteIndex &entries, int64_t bodySize) {
    int64_t end = 0;
    for (int pos = 0; pos < entries.count(); ++pos) {
        const BodyPlace e = entries.bodyAt(pos);
        if (e.offset < 0 || e.length < 0 || e.offset > bodySize || e.length > bodySize - e.offset)
            return false;
        end = std::max(end, e.offset + e.length);
    }
    return end == bodySize;
}

/// The packed index of a half-done pack when it describes the body file,
/// else nothing.
std::optional<NoteIndex> validPackedIndex(const NoteStore &store) {
    if (!packHalfDone(store))
        return std::nullopt;
    NoteIndex entries;
    loadIndexFile(store.packedIndexPath(), entries);
    if (!describesPackedBody(entries, fileSizeOf(store.txbPath())))
        return std::nullopt;
    return entries;
}

/// Removes the packed files of a pack that never swapped anything. The
/// packed index goes first: left alone it would read as a half-done pack.
void discardPackedFiles(const NoteStore &store) {
    for (const std::string &path : {store.packedIndexPath(), store.packedBodyPath()})
        removeIfPresent(path);
}

/// Writes a new body file through `writeBody` (which returns the index
/// that describes what it wrote) and that index as the packed files beside
/// the collection, makes both durable, and renames them into place, the
/// body first. A failure before the body is renamed removes the packed files and leaves the pair as
/// it was; after it, the pack is half done and opening the collection finishes it. `writeBody` may
/// throw Cancelled, which removes the packed files likewise.
template <class WriteBody> void swapInNewPair(const NoteStore &store, WriteBody writeBody) {
    const std::string packedBody = store.packedBodyPath();
    const std::string packedIndex = store.packedIndexPath();
    try {
        Text index;
        {
            OutputFile out = createTemporaryFile(packedBody);
            index = writeBody(out);
            out.sync();
            out.close();
        }

        OutputFile out = createTemporaryFile(packedIndex);
        out.write(index);
        out.sync();
        out.close();
        // Both new files must be on disk by name before the first rename
        // can be: a body swap that outlives a lost packed index would leave
        // the old index over the new bodies.
        namingFile(packedIndex, [&] { fileSystem().syncFolderOf(packedIndex); });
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
    renameInto(packedIndex, store.indPath());
}

} // namespace

NoteStore::NoteStore(std::string base)
    : base_(std::move(base)), indPath_(base_ + ".ind"), txbPath_(base_ + ".txb") {}

std::chrono::milliseconds NoteStore::lockPatience() {
    return lockPatienceNow;
}

ScopedLockPatience::ScopedLockPatience(std::chrono::milliseconds patience)
    : previous_(lockPatienceNow) {
    lockPatienceNow = patience;
}

ScopedLockPatience::~ScopedLockPatience() {
    lockPatienceNow = previous_;
}

platform::FileLock NoteStore::lock(platform::FileLock::Kind kind) const {
    const std::string path = lockPath();
    std::optional<platform::FileLock> held =
        namingFile(path, [&] { return platform::FileLock::acquire(path, kind, lockPatience()); });
    if (!held) {
        Failure busy(kCollectionBusyError);
        busy.path = indPath_;
        throw busy;
    }
    return std::move(*held);
}

platform::FileLock NoteStore::lockShared() const {
    return lock(platform::FileLock::Kind::Shared);
}

platform::FileLock NoteStore::lockForReading(bool *reloaded) {
    platform::FileLock held = lockShared();
    const bool changed = changedOnDisk();
    if (changed)
        loadIndexLocked();
    if (reloaded)
        *reloaded = changed;
    return held;
}

platform::FileLock NoteStore::lockUnchanged() const {
    platform::FileLock held = lockShared();
    if (changedOnDisk()) {
        Failure changed(kCollectionChangedError);
        changed.path = indPath_;
        throw changed;
    }
    return held;
}

template <class Op> auto NoteStore::changing(Op op) -> decltype(op()) {
    platform::FileLock held = lock(platform::FileLock::Kind::Exclusive);
    try {
        recoverInterruptedPack();
        return op();
    } catch (const Failure &) {
        try {
            loadIndexLocked();
        } catch (const Failure &) {
            // The first failure is the one to report; the index stays empty.
        }
        throw;
    }
}

void NoteStore::catchUp() {
    if (changedOnDisk())
        loadIndexLocked();
}

std::optional<NoteStore::NoteMark> NoteStore::markAt(int pos) const {
    if (pos < 0 || pos >= index_.count())
        return std::nullopt;
    const IndexEntry &entry = index_.entryAt(pos);
    int sameTitle = 0;
    for (int p = 0; p < index_.count() && sameTitle < 2; ++p)
        sameTitle += index_.titleAt(p) == entry.title;
    return NoteMark{entry, sameTitle == 1};
}

int NoteStore::positionNow(int pos, const std::optional<NoteMark> &mark) {
    if (!changedOnDisk())
        return pos;
    loadIndexLocked();
    const int now = findAgain(mark);
    if (now < 0) {
        Failure gone(kCollectionChangedError);
        gone.path = indPath_;
        throw gone;
    }
    return now;
}

int NoteStore::findAgain(const std::optional<NoteMark> &mark) const {
    if (!mark)
        return -1;
    const IndexEntry &before = mark->entry;
    int byTitle = -1;
    int sameTitle = 0;
    for (int pos = 0; pos < index_.count(); ++pos) {
        if (index_.titleAt(pos) != before.title)
            continue;
        const BodyPlace body = index_.bodyAt(pos);
        if (body.offset == before.offset && body.length == before.length)
            return pos;
        byTitle = pos;
        ++sameTitle;
    }
    return mark->titleWasUnique && sameTitle == 1 ? byTitle : -1;
}

void NoteStore::open() {
    // A ".ind" file of another program is refused before anything, the
    // lock file included, is made beside it.
    if (!exists(txbPath_) && exists(indPath_) &&
        !namingFile(indPath_, [&] { return holdsOnlyIndexLines(indPath_); })) {
        Failure foreign(kNotACollectionError);
        foreign.path = indPath_;
        throw foreign;
    }
    {
        // Most opens find a whole pair and only read it.
        platform::FileLock held = lockShared();
        const bool whole = exists(indPath_) && exists(txbPath_) && !exists(packedIndexPath()) &&
                           !exists(packedBodyPath());
        if (whole) {
            loadIndexLocked();
            return;
        }
    }
    // Leftovers of a pack that is not running (it would hold the lock), or
    // a file to create: that is a change, made under the exclusive lock.
    platform::FileLock held = lock(platform::FileLock::Kind::Exclusive);
    recoverInterruptedPack();
    createFileIfMissing(indPath_);
    createFileIfMissing(txbPath_);
    loadIndexLocked();
}

void NoteStore::recoverInterruptedPack() {
    if (validPackedIndex(*this))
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
    platform::FileLock held = lockShared();
    loadIndexLocked();
}

void NoteStore::loadIndexLocked() {
    // Stamped before reading: a change made while the index is read (by a
    // program that ignores the lock) shows as a change later rather than
    // slipping by.
    recordStamps();
    index_.clear();
    // Between the two renames of a pack (after a crash, or a failure that
    // no change has repaired yet) the packed index is the one that matches
    // the body file, so the list follows it.
    if (std::optional<NoteIndex> packed = validPackedIndex(*this))
        index_ = std::move(*packed);
    else
        loadIndexFile(indPath_, index_);
}

Text NoteStore::GetOneText(InputFile &body, int pos) const {
    const BodyPlace place = index_.bodyAt(pos);
    return body.readAt(place.offset, place.length);
}

int NoteStore::saveInPlace(int pos, std::string_view text) {
    const std::optional<NoteMark> mark = markAt(pos);
    return changing([&] {
        const int at = positionNow(pos, mark);
        const int n = index_.entryNumberAt(at);
        const IndexEntry saved =
            NoteStoreSteps::ThisNoteSave(*this, text, Text(index_.titleAt(at)));
        index_.setBody(n, saved.offset, saved.length);
        NoteStoreSteps::RewriteIndex(*this);
        recordStamps();
        return at;
    });
}

int NoteStore::saveAsNew(std::string_view text, Text title) {
    return changing([&] {
        catchUp();
        IndexEntry saved = NoteStoreSteps::ThisNoteSave(*this, text, std::move(title));
        try {
            NoteStoreSteps::appendIndexLine(*this, saved);
        } catch (const Failure &) {
            // No line names the body: cut it off again, so that a save that
            // failed leaves the pair exactly as it was.
            try {
                truncateFile(txbPath_, saved.offset);
            } catch (const Failure &) {
                // Left as unused bytes; the first failure is the one to report.
            }
            throw;
        }
        recordStamps();
        return index_.add(std::move(saved));
    });
}

int NoteStore::rename(int pos, Text title) {
    const std::optional<NoteMark> mark = markAt(pos);
    return changing([&] {
        const int at = positionNow(pos, mark);
        const int64_t offset = index_.entryAt(at).offset;
        index_.setTitleAt(at, std::move(title));
        NoteStoreSteps::RewriteIndex(*this);
        loadIndexLocked();
        return index_.positionOfOffset(offset);
    });
}

void NoteStore::remove(int pos) {
    const std::optional<NoteMark> mark = markAt(pos);
    changing([&] {
        index_.removeAt(positionNow(pos, mark));
        NoteStoreSteps::RewriteIndex(*this);
        loadIndexLocked();
    });
}

void NoteStore::Pack(Progress &progress) {
    changing([&] {
        catchUp();
        std::vector<IndexEntry> packed;
        swapInNewPair(*this, [&](OutputFile &out) {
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
                IndexEntry entry = index_.entryAt(reader.position());
                bool last = false;
                do {
                    buffer += reader.nextPiece(&last);
                    if (static_cast<int64_t>(buffer.size()) >= kPackChunk) {
                        out.write(buffer);
                        out.startWriteback();
                        buffer.clear();
                    }
                } while (!last);
                packed.push_back({running, entry.length, std::move(entry.title)});
                running += entry.length;
                if (!pacer.passed(reader.done(), entry.length))
                    throw Cancelled{};
            }
            out.write(buffer);
            return indexText(packed);
        });
        // The index file now holds exactly the packed entries, in list
        // order: they are loaded from memory rather than read and parsed
        // again. A title holding a CR, which the file's lines would split,
        // is the one case where the file tells otherwise.
        const bool linesHoldTheirTitles =
            std::none_of(packed.begin(), packed.end(),
                         [](const IndexEntry &e) { return e.title.find('\r') != Text::npos; });
        if (!linesHoldTheirTitles) {
            loadIndexLocked();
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
    replacePair(writeBody, PairTarget::AnyPair);
}

void NoteStore::replacePair(const std::function<Text(OutputFile &body)> &writeBody,
                            PairTarget target) {
    platform::FileLock held = lock(platform::FileLock::Kind::Exclusive);
    if (target == PairTarget::NewOnly) {
        for (const std::string &path : {indPath_, txbPath_}) {
            if (exists(path)) {
                Failure there(kCollectionExistsError);
                there.path = path;
                throw there;
            }
        }
    }
    recoverInterruptedPack();
    swapInNewPair(*this, writeBody);
}

int64_t NoteStore::bodyFileSize() const {
    return fileSizeOf(txbPath_);
}

} // namespace velmora
