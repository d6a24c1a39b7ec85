// A fixture for the store's tests: a collection "Notes" in a fresh
// temporary folder, and helpers to look at its files.
#pragma once

#include "store/note_store.h"
#include "support/collection_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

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

    /// What the folder holds when nothing but the pair is left.
    static std::vector<std::string> pairOnly() { return {"Notes.ind", "Notes.txb"}; }
};

} // namespace velmora::test
