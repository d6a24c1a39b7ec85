// The progress line of velmora-cli: redrawn in place only when the whole
// percentage changes, and wiped at the end.
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {
namespace {

TEST(TerminalProgress, RedrawsTheLineWhenThePercentageChangesAndWipesItAtTheEnd) {
    std::vector<std::string> shown;
    {
        TerminalProgress progress("pack", [&](std::string_view text) { shown.emplace_back(text); });
        const struct {
            int64_t done, total;
            std::optional<std::string> line; // none: nothing drawn
        } rows[] = {
            {0, 10, "\rpack 0%"},
            {0, 10, std::nullopt},
            {1, 200, std::nullopt}, // still 0%
            {5, 10, "\rpack 50%"},
            {1, 3, "\rpack 33%"},
            {10, 10, "\rpack 100%"},
            // Counts of bytes far past 32 bits.
            {int64_t{3} << 50, int64_t{4} << 50, "\rpack 75%"},
            // Out of range: held at the ends.
            {-5, 10, "\rpack 0%"},
            {20, 10, "\rpack 100%"},
            // Nothing to do is done.
            {0, 0, std::nullopt},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(testing::Message() << r.done << " of " << r.total);
            shown.clear();
            EXPECT_TRUE(progress.step(r.done, r.total)) << "the terminal never stops a command";
            EXPECT_EQ(shown,
                      r.line ? std::vector<std::string>{*r.line} : std::vector<std::string>{});
        }
        shown.clear();
    }
    // Blanks as wide as the widest line drawn ("pack 100%").
    EXPECT_EQ(shown, (std::vector<std::string>{"\r         \r"}));
}

TEST(TerminalProgress, ShowsNothingWhenNeverStepped) {
    std::vector<std::string> shown;
    {
        TerminalProgress progress("search",
                                  [&](std::string_view text) { shown.emplace_back(text); });
    }
    EXPECT_TRUE(shown.empty());
}

} // namespace
} // namespace velmora::cli
