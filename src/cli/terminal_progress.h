// TerminalProgress: the progress of a long velmora-cli command as one line
// on standard error, redrawn in place ("\r", the command's name and a
// percentage) while the command runs and wiped when it ends.
//
// velmora-cli shows it only when standard error is a terminal
// (platform::errorIsTerminal), so that redirected messages hold no progress
// lines. It never asks a command to stop: Ctrl+C ends the program, and the
// crash-safe writes of the store make that safe.
#pragma once

#include "base/progress.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora::cli {

class TerminalProgress : public Progress {
public:
    /// Shows `label` through `show`, which writes its text to the terminal
    /// at once.
    TerminalProgress(std::string label, std::function<void(std::string_view)> show);
    /// Wipes the line, if one was shown.
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    /// Draws "\r" label " " percent "%" when the whole percentage changed
    /// (0 of 0 counts as done). Always returns true.
    bool step(int64_t done, int64_t total) override;

private:
    std::string label_;
    std::function<void(std::string_view)> show_;
    int shown_ = -1; // the percentage on the terminal, -1 for none
    size_t width_ = 0;
};

} // namespace velmora::cli
