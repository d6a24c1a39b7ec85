// The platform's questions about the terminal.
#include "base/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

/// Puts `fd` in the place of standard error for the life of the object.
class ScopedStandardError {
public:
    explicit ScopedStandardError(int fd) : saved_(::dup(STDERR_FILENO)) {
        ::dup2(fd, STDERR_FILENO);
    }
    ~ScopedStandardError() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

TEST(Platform, ErrorIsTerminalOnlyWhenStandardErrorIsOne) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        ScopedStandardError redirected(pipeEnds[1]);
        EXPECT_FALSE(platform::errorIsTerminal());
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    // A pseudo-terminal stands for the user's terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        ScopedStandardError redirected(terminal);
        EXPECT_TRUE(platform::errorIsTerminal());
    }
    ::close(terminal);
    ::close(master);
}

} // namespace
} // namespace velmora
