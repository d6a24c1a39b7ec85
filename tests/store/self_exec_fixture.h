// The fixture of the self-executing file tests: a stub that is itself a
// notes file, exporting a collection beside it and reading it back.
#pragma once

#include "base/failure.h"
#include "store/body_reader.h"
#include "store/self_exec.h"
#include "store_fixture.h"
#include "support/record_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

namespace fs = std::filesystem;

inline Text allBytes() {
    Text out;
    for (int c = 0; c < 256; ++c)
        out += static_cast<char>(c);
    return out;
}

inline std::vector<NoteRecord> asRecords(const std::vector<Note> &notes) {
    std::vector<NoteRecord> out;
    for (const auto &[title, body] : notes)
        out.push_back({title, body});
    return out;
}

struct Cut {
    Text title;
    RecordCut cut;
    bool operator==(const Cut &) const = default;
};

// Passes everything on, noting the size of each write.
class WriteSizeFileSystem : public FailingFileSystem {
public:
    std::vector<size_t> writes;
    void write(Handle handle, std::string_view data) override {
        writes.push_back(data.size());
        FailingFileSystem::write(handle, data);
    }
};

class SelfExecTest : public StoreTest {
protected:
    const std::string stub = folder.file("Dravik");
    const std::string out = folder.file("Notes.exe");
    Text stubBytes;

    SelfExecTest() {
        // A stub that is itself a notes file: a reader must use the last
        // trailer, never this one.
        const Text inner = rec("stub note", "never to be read");
        stubBytes = "\x7f"
                    "ELF";
        stubBytes += Text(100 - stubBytes.size() - inner.size() - 8, '\xCC');
        stubBytes += inner + trailer(static_cast<int64_t>(inner.size()));
        writeFile(stub, stubBytes);
        fs::permissions(stub, fs::perms(0755));
    }

    /// Exports the collection `notes` (written in the given order, listed in
    /// title order) and returns the cuts reported.
    std::vector<Cut> exportCollection(const std::vector<Note> &notes) {
        writeCollection(base, notes);
        NoteStore store(base);
        store.open();
        std::vector<Cut> cuts;
        writeSelfExecutable(stub, out, store, [&](const Text &t, RecordCut c) {
            cuts.push_back({t, c});
        });
        return cuts;
    }

    std::vector<Note> readBack(bool allowOldLayout = false) {
        const SelfExecContents contents = readSelfExecutable(out, allowOldLayout);
        EXPECT_TRUE(contents.hasTrailer);
        EXPECT_FALSE(contents.failure) << contents.failure->message();
        std::vector<Note> notes;
        for (const NoteRecord &n : contents.notes)
            notes.emplace_back(n.title, n.body);
        return notes;
    }

    /// What the folder holds when it holds the pair (and whatever opening it
    /// leaves beside it) and `others`.
    std::vector<std::string> pairAnd(std::vector<std::string> others) const {
        std::vector<std::string> names = pairOnly();
        names.insert(names.end(), others.begin(), others.end());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// The records length field must describe exactly what lies between the
    /// stub and the trailer.
    void expectRecordsLengthMatchesFile() {
        const Text data = readFile(out);
        ASSERT_GE(data.size(), stubBytes.size() + 8);
        EXPECT_EQ(data.substr(0, stubBytes.size()), stubBytes);
        EXPECT_EQ(data.substr(data.size() - 8),
                  trailer(static_cast<int64_t>(data.size() - stubBytes.size() - 8)));
    }
};

} // namespace velmora::test
