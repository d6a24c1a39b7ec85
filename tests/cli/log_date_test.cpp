// The date of velmora-cli's run-log records and export headers: the form the
// windows write, from one routine.
#include "cli/cli.h"
#include "ui/qt_clock.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CliLogDate, TheCommandLineWritesTheDateAsTheWindowsDo) {
    const CliEnvironment env = systemCliEnvironment();
    ASSERT_NE(env.clock, nullptr);
    // The editor and Ostrak stamp with ui::QtClock.
    const ui::QtClock windows;
    for (const LocalDateTime t :
         {LocalDateTime{2026, 12, 13, 6, 1, 43}, LocalDateTime{2004, 1, 2, 23, 59, 9}}) {
        EXPECT_EQ(env.clock->generalDateTime(t), windows.generalDateTime(t));
    }
}

} // namespace
} // namespace velmora
