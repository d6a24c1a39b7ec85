/*
 * Keeps one progress line on the terminal through the show callback: step redraws it only when the
 * whole percentage changes, and the destructor blanks it out.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <utility>

namespace velmora::cli {

TerminalProgress::TerminalProgress(std::string label, std::function<void(std::string_view)> show)
    : label_(std::move(label)), show_(std::move(show)) {}

TerminalProgress::~TerminalProgress() {
    if (shown_ >= 0)
        show_("\r" + std::string(width_, ' ') + "\r");
}

bool TerminalProgress::step(int64_t done, int64_t total) {
    // Kept in 0..total, so 3 of 7 gives 0 + 300 / 7 = 42 percent.
    const int64_t clamped = std::clamp<int64_t>(done, 0, std::max<int64_t>(total, 0));
    // Multiplied in two steps so that no count of bytes can overflow.
    const int percent =
        total <= 0 ? 100 : static_cast<int>(clamped / total * 100 + clamped % total * 100 / total);
    if (percent == shown_)
        return true;
    shown_ = percent;
    const std::string line = label_ + " " + std::to_string(percent) + "%";
    // The widest line so far, so the wipe also covers a longer earlier line.
    width_ = std::max(width_, line.size());
    show_("\r" + line);
    return true;
}

} // namespace velmora::cli
