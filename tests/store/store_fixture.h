// A fixture for the store's tests: a collection "Notes" in a fresh
// temporary folder, helpers to look at its files, and the file steps that
// the failure tests make fail one by one.
#pragma once

#include "store/note_store.h"
#include "support/collection_builder.h"
#include "support/failing_file_system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

using FsOp = FailingFileSystem::Op;

/// Every kind of file step, each to be failed in turn.
inline constexpr FsOp kEveryFsOp[] = {FsOp::Open,   FsOp::Read,      FsOp::Write,  FsOp::Sync,
                                      FsOp::Size,   FsOp::Close,     FsOp::Rename, FsOp::Remove,
                                      FsOp::Exists, FsOp::SyncFolder};

inline const char *opName(FsOp op) {
    static const char *const names[] = {"open",   "read",     "write",      "sync",
                                        "size",   "truncate", "close",      "rename",
                                        "remove", "exists",   "syncFolder", "any"};
    return names[static_cast<size_t>(op)];
}

/// A disk full on writes, an I/O error on every other step.
inline int errnoFor(FsOp op) {
    return op == FsOp::Write ? ENOSPC : EIO;
}

class StoreTest : public testing::Test {
protected:
    TempFolder folder;
    const std::string base = folder.file("Notes");
    const std::string ind = base + ".ind";
    const std::string txb = base + ".txb";

    /// Writes the pair byte for byte.
    void writePair(const std::string &index, const std::string &body) {
        writeFile(ind, index);
        writeFile(txb, body);
    }

    /// The names of the files in the collection's folder, sorted.
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// What the folder holds when nothing but the pair is left (and the lock
    /// file that every opening of the collection shares, which stays).
    static std::vector<std::string> pairOnly() { return {"Notes.ind", "Notes.lock", "Notes.txb"}; }
};

} // namespace velmora::test
