// velmora-cli's own options before the command: the version under each of
// its names, and "--", after which the command follows.
#include "base/version.h"
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(CliOptions, VersionUnderEveryNameAndOnlyBeforeTheCommand) {
    const std::string version = std::string("velmora-cli ") + kSuiteVersion + "\n";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"-v"}, {"-V"}, {"--raw", "-v", "list"}}) {
        SCOPED_TRACE(args.front());
        std::string output, errors;
        EXPECT_EQ(runCli(args, "", output, errors, CliEnvironment{}), kCliSuccess);
        EXPECT_EQ(output, version);
        EXPECT_EQ(errors, "");
        EXPECT_FALSE(cliReadsInput(args)); // answers without waiting for standard input
    }
}

TEST(CliOptions, DoubleDashEndsTheOptions) {
    std::string output, errors, plain, plainErrors;
    // The text tool runs as without "--".
    EXPECT_EQ(runCli({"--", "lines", "trim"}, "  a  ", output, errors, CliEnvironment{}),
              kCliSuccess);
    EXPECT_EQ(runCli({"lines", "trim"}, "  a  ", plain, plainErrors, CliEnvironment{}),
              kCliSuccess);
    EXPECT_EQ(output, plain);
    EXPECT_EQ(output.substr(0, 1), "a");
    // After "--" nothing is an option, not even the version.
    EXPECT_EQ(runCli({"--", "--version"}, "", output, errors, CliEnvironment{}), kCliUsageError);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors.substr(0, errors.find('\n')), "velmora-cli: unknown command '--version'");
}

TEST(CliOptions, UsageNamesTheOptions) {
    const std::string usage = cliUsage();
    EXPECT_NE(usage.find("\n  -v, -V, --version        print the version and exit\n"),
              std::string::npos);
    EXPECT_NE(usage.find("\n  --                       end the options"), std::string::npos);
}

} // namespace
} // namespace velmora
