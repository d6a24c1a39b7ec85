// The fixture of the generator tests: a collection in a temporary current
// folder, the scripted dialogs, a fixed clock, the run log and a generator.
#pragma once

#include "generator/generator.h"
#include "store/run_log.h"
#include "support/collection_builder.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace velmora::test {

class GeneratorTest : public ::testing::Test {
protected:
    /// Writes the collection "Notes" and opens it with a fresh generator.
    void notes(const std::vector<Note> &list) {
        writeCollection(folder.file("Notes"), list);
        store = std::make_unique<NoteStore>(folder.file("Notes"));
        store->open();
        generator = std::make_unique<Generator>(*store, dialogs, clock, runLog, keepWorkFiles);
    }
    Generator &g() { return *generator; }
    std::string file(const std::string &name) { return readFile(folder.file(name)); }
    bool exists(const std::string &name) { return std::filesystem::exists(folder.file(name)); }

    TempFolder folder;
    ScopedCurrentFolder cwd{folder.path()};
    ScriptedDialogs dialogs;
    FixedClock clock{{2004, 10, 24, 9, 8, 7}};
    RunLog runLog{dialogs, clock, "Velmora 5.1.27"};
    bool keepWorkFiles = false;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<Generator> generator;
};

} // namespace velmora::test
