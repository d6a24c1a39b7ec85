// Variables, the date and the time in a generator line.
#include "generator_fixture.h"
#include "support/failing_file_system.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace velmora::test {
namespace {

TEST_F(GeneratorTest, ReplaceVariablesRows) {
    notes({{"Ala", "ma kota"}, {"Two words", "tw"}, {"Commented", "a *[* b\r\n*[* c\r\nd\r\n"}});
    const std::pair<const char *, const char *> rows[] = {
        {"x ?\?-Ala! y", "x ma kota y"},
        {"x ?\?-Ala", "x ma kota"},        // no "!" at the end of the line
        {"x ?\?- Ala ! y", "x ma kota y"}, // the name is trimmed
        {"?\?-Two words!", "tw"},
        {"?\?-Commented!", "a\r\nd"}, // comments of the body go
        {"?\?-! y", "?\?-! y"},       // an empty name stays
        {"?\?-   ", "?\?-   "},
        {"?\?D ?\?T", "2004-10-24 09:08:07"},
        {"?\?d ?\?% ?\?F=x ?\?=y ???D", "?\?d ?\?% ?\?F=x ?\?=y ???D"},
        {"end ??", "end ??"},
        {"?\?-Ala!?\?-Ala!", "ma kotama kota"},
    };
    for (const auto &[line, expected] : rows)
        EXPECT_EQ(g().ReplaceVariables(line), expected) << line;
    EXPECT_EQ(g().errorCount(), 0);
}

TEST_F(GeneratorTest, AMissingVariableBecomesAnErrorLineAndIsCounted) {
    notes({{"Ala", "ma kota"}});
    EXPECT_EQ(g().ReplaceVariables("a ?\?-ala! b"), "a \r\n\r\n!!: ?\?-ala\r\n b");
    EXPECT_EQ(g().errorCount(), 1);
    EXPECT_EQ(g().GetThisVariable("Nope"), "\r\n\r\n!!: ?\?-Nope\r\n");
    EXPECT_EQ(g().errorCount(), 2);
}

TEST_F(GeneratorTest, ANoteThatCannotBeReadIsReportedWithItsTitleAndGivesNothing) {
    const Text title = "Zupa z g\xEA\x9Ci"; // Zupa z gęsi
    notes({{title, "barszcz"}});
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    failing.failAt(FailingFileSystem::Op::Read, 1, EIO);
    dialogs.expectMessage(std::string(std::strerror(EIO)) + " (" + std::to_string(EIO) +
                              ")\nWhen getting: " + title,
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    EXPECT_EQ(g().ReplaceVariables("a ?\?-" + title + "! b"), "a  b");
    // A note that is there but cannot be read is no missing note.
    EXPECT_EQ(g().errorCount(), 0);
}

TEST_F(GeneratorTest, TheReplacementIsNotScannedAgainInTheSameCall) {
    notes({{"A", "?\?-B!"}, {"B", "b"}});
    EXPECT_EQ(g().ReplaceVariables("?\?-A!"), "?\?-B!");
}

TEST_F(GeneratorTest, GetVariableNameStopsAtTheFirstBang) {
    EXPECT_EQ(Generator::GetVariableName("abc!def!"), "abc");
    EXPECT_EQ(Generator::GetVariableName("abc"), "abc");
    EXPECT_EQ(Generator::GetVariableName("!x"), "");
}

} // namespace
} // namespace velmora::test
