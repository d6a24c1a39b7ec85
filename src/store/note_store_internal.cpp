#include "store/note_store_internal.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "store/index_line.h"

#include <algorithm>
#include <utility>

namespace velmora {

int NoteStoreSteps::ThisNoteAddToIndex(NoteStore &store, IndexEntry entry) {
    return store.index_.add(std::move(entry));
}

IndexEntry NoteStoreSteps::ThisNoteSave(NoteStore &store, std::string_view text, Text title) {
    // The offset is where this append began, under the lock: no other
    // body can land there.
    const int64_t offset =
        appendToFile(store.txbPath_, text); // durable before any index line names it
    return {offset, static_cast<int64_t>(text.size()), std::move(title)};
}

void NoteStoreSteps::RewriteIndex(NoteStore &store) {
    replaceFileSafely(store.indPath_, store.index_.linesInListOrder());
}

void NoteStoreSteps::appendIndexLine(NoteStore &store, const IndexEntry &entry) {
    Text data;
    const std::string &path = store.indPath_;
    if (namingFile(path, [&] { return fileExists(path); })) {
        InputFile index(store.indPath_);
        const int64_t size = index.size();
        if (size > 0) {
            const int64_t tail = std::min<int64_t>(size, 2);
            if (index.readAt(size - tail, tail) != kCrLf)
                data = kCrLf;
        }
    }
    data += formatIndexLine(entry);
    appendToFile(store.indPath_, data);
}

} // namespace velmora
