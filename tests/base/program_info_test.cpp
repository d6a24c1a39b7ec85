// --help, --version and unknown options, answered before any window opens.
#include "base/program_info.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The usage text already ends in a line feed and is printed as it stands, while the version text
// "Tool 1.2" gets a line feed added, as the expected outputs below show.
const ProgramInfo kInfo{"Tool", "Tool 1.2", "Usage: Tool [X]\n"};

TEST(ProgramInfo, AnswersHelpVersionAndUnknownOptions) {
    testing::internal::CaptureStdout();
    InfoAnswer help = answerInfoArguments({"--help"}, kInfo);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage: Tool [X]\n");
    EXPECT_TRUE(help.answered);
    EXPECT_EQ(help.exitCode, 0);

    testing::internal::CaptureStdout();
    // The "--version" option is still answered when an ordinary argument comes before it.
    InfoAnswer version = answerInfoArguments({"notes", "--version"}, kInfo);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tool 1.2\n");
    EXPECT_EQ(version.exitCode, 0);

    testing::internal::CaptureStderr();
    // An unknown option goes to standard error as the name, the option and then the usage, and
    // exit code 2 tells it apart from help and version.
    InfoAnswer unknown = answerInfoArguments({"--notes"}, kInfo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tool: unknown option '--notes'\nUsage: Tool [X]\n");
    EXPECT_TRUE(unknown.answered);
    EXPECT_EQ(unknown.exitCode, 2);
}

TEST(ProgramInfo, OrdinaryArgumentsRunTheProgram) {
    // No arguments, plain names, a lone "-" and a name with inner dashes are all left for the
    // program to run.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {"Notes"}, {"my notes.ind"}, {"-"}, {"a-b--c"}})
        EXPECT_FALSE(answerInfoArguments(args, kInfo).answered);
}

} // namespace
} // namespace velmora
