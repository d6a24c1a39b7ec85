// The report of a child process as a failure message quotes it.
#include "child_process.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

TEST(ShortenedReport, KeepsTheFirstFourLinesAndAtMost400Bytes) {
    const std::string longLine(500, 'x');
    const struct {
        std::string report;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"line1\nline2", "line1\nline2"},
        {"1\n2\n3\n4\n", "1\n2\n3\n4\n"},
        {"1\n2\n3\n4\n5\n", "1\n2\n3\n4\n..."},
        {"1\n2\n3\n4\nfifth without an end", "1\n2\n3\n4\n..."},
        {longLine, std::string(400, 'x') + "..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortened(c.report), c.shown) << c.report;
}

} // namespace
} // namespace velmora::test
