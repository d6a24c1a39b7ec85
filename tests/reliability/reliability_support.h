// Helpers shared by the reliability tests: the notes of a collection
// compared as a whole, and the checks of "velmora-cli check" run on it.
#pragma once

#include "cli/cli.h"
#include "support/collection_builder.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

/// Runs "velmora-cli check" on `base` in-process and expects it to pass
/// with `noteCount` notes: every entry lies inside the body file and reads.
inline void expectCheckPasses(const std::string &base, size_t noteCount) {
    const FixedClock clock;
    CliEnvironment env;
    env.clock = &clock;
    std::string output, errors;
    const int code = runCli({"check", base}, "", output, errors, env);
    EXPECT_EQ(code, kCliSuccess) << output << errors;
    EXPECT_EQ(output.substr(0, output.find(" notes")), std::to_string(noteCount)) << output;
    EXPECT_EQ(errors, "");
}

/// The notes sorted by title and body, for comparing collections whose
/// list order may differ only among equal titles.
inline std::vector<Note> sortedNotes(std::vector<Note> notes) {
    std::sort(notes.begin(), notes.end());
    return notes;
}

/// The names of the files in `folder`, sorted.
inline std::vector<std::string> filesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Removes everything inside `folder`, keeping the folder.
inline void emptyFolder(const std::string &folder) {
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
}

} // namespace velmora::test
