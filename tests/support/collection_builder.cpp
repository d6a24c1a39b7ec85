/*
 * Builds a collection pair straight on disk from (title, body) lists and reads pairs back through
 * NoteStore. Any Failure becomes a non-fatal test failure, and the notes read so far are returned.
 */
#include "support/collection_builder.h"

#include "base/failure.h"
#include "store/note_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace velmora::test {

void writeCollection(const std::string &base, const std::vector<Note> &notes) {
    std::string body;
    std::string index;
    for (const auto &[title, text] : notes) {
        // The offset is taken before this body is appended. For bodies "ab" then "xyz" the lines
        // get offset 0 with length 2, then offset 2 with length 3.
        index += formatIndexLine(
            {static_cast<int64_t>(body.size()), static_cast<int64_t>(text.size()), title});
        body += text;
    }
    writeFile(base + ".txb", body);
    writeFile(base + ".ind", index);
}

std::vector<Note> readCollection(const std::string &base) {
    try {
        NoteStore store(base);
        store.open();
        return readNotes(store);
    } catch (const Failure &f) {
        ADD_FAILURE() << "reading " << base << ": " << f.message();
    }
    return {};
}

std::vector<Note> readNotes(const NoteStore &store) {
    std::vector<Note> notes;
    try {
        InputFile body(store.txbPath());
        // One open body file serves every GetOneText call, and notes come in index position order.
        for (int pos = 0; pos < store.index().count(); ++pos)
            notes.emplace_back(store.index().titleAt(pos), store.GetOneText(body, pos));
    } catch (const Failure &f) {
        ADD_FAILURE() << "reading " << store.base() << ": " << f.message();
    }
    return notes;
}

} // namespace velmora::test
