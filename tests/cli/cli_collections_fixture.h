// The fixture of velmora-cli's collection commands: a temporary folder with
// a "bin" folder for the program's companions, a fixed clock, a scripted
// terminal, and the byte helpers that build self-executing notes files.
#pragma once

#include "cli/cli.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace velmora {

struct CliRun {
    int code;
    std::string output;
    std::string errors;
};

class CliCollections : public ::testing::Test {
protected:
    CliCollections() {
        std::filesystem::create_directory(folder.file("bin"));
        env.clock = &clock;
        env.programFolder = folder.file("bin");
        env.readSecretLine = [this](const std::string &prompt) {
            prompts.push_back(prompt);
            return terminalAnswer;
        };
    }

    CliRun run(const std::vector<std::string> &args, std::string_view input = "") {
        CliRun r{-1, "stale output", "stale errors"};
        r.code = runCli(args, input, r.output, r.errors, env);
        return r;
    }

    std::string base(const std::string &name) const { return folder.file(name); }

    test::TempFolder folder;
    test::FixedClock clock; // 2026-01-02 03:04:05
    CliEnvironment env;
    // The scripted terminal: what it answers and the prompts it showed.
    std::optional<std::string> terminalAnswer;
    std::vector<std::string> prompts;
};

// The bytes of both files of a collection, to show that a command changed
// nothing.
inline std::string pairBytes(const std::string &base) {
    return test::readFile(base + ".ind") + "|" + test::readFile(base + ".txb");
}

inline std::string int16le(size_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
}

// One record of a self-executing notes file.
inline std::string record(const std::string &title, const std::string &body) {
    return int16le(title.size()) + title + int16le(body.size()) + body;
}

inline std::string utf16le(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text)
        out += int16le(unit);
    return out;
}

inline void makeFile(const std::string &path, const std::string &bytes, mode_t mode = 0644) {
    test::writeFile(path, bytes);
    ::chmod(path.c_str(), mode);
}

} // namespace velmora
