// The command line of the window programs: --help and --version, "--", and
// arguments that look like options, refused unless they name a file.
#include "ui/command_line.h"

#include "base/version.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

using Outcome = CommandLine::Outcome;

const ProgramInfo kInfo{"Tool", "Tool 1.2", "Usage: Tool [X]\n"};

// Files named like options exist only where a row says so: these do.
bool existing(const QString &argument) {
    return argument == "-v.ind" || argument == "-odd" || argument == "-";
}

TEST(CommandLine, AnswersRunsAndRefuses) {
    struct Row {
        QStringList arguments; // without the program's name
        Outcome outcome;
        QStringList kept; // Run: the program's arguments
        QString printed;  // Answered: standard output; Refused: standard error
    };
    const QString usage = kInfo.usage;
    const Row rows[] = {
        // Ordinary arguments, in their order.
        {{}, Outcome::Run, {}, {}},
        {{"Notes"}, Outcome::Run, {"Notes"}, {}},
        {{"my", "notes.ind"}, Outcome::Run, {"my", "notes.ind"}, {}},
        {{"a-b--c"}, Outcome::Run, {"a-b--c"}, {}},
        // Help and version, wherever they stand before "--".
        {{"-h"}, Outcome::Answered, {}, usage},
        {{"--help"}, Outcome::Answered, {}, usage},
        {{"-v"}, Outcome::Answered, {}, "Tool 1.2\n"},
        {{"-V"}, Outcome::Answered, {}, "Tool 1.2\n"},
        {{"Notes", "--version"}, Outcome::Answered, {}, "Tool 1.2\n"},
        {{"--version", "--help"}, Outcome::Answered, {}, usage},
        {{"-x", "--version"}, Outcome::Answered, {}, "Tool 1.2\n"},
        // "--" ends the options.
        {{"--", "-v"}, Outcome::Run, {"-v"}, {}},
        {{"--", "--version", "--"}, Outcome::Run, {"--version", "--"}, {}},
        {{"a", "--", "-x"}, Outcome::Run, {"a", "-x"}, {}},
        // Unknown options: refused unless they name an existing file.
        {{"-x"}, Outcome::Refused, {}, "Tool: unknown option '-x'\n" + usage},
        {{"--verbose"}, Outcome::Refused, {}, "Tool: unknown option '--verbose'\n" + usage},
        {{"Notes", "-vx"}, Outcome::Refused, {}, "Tool: unknown option '-vx'\n" + usage},
        {{"-v.ind"}, Outcome::Run, {"-v.ind"}, {}},
        {{"a", "-odd", "b"}, Outcome::Run, {"a", "-odd", "b"}, {}},
        {{"-odd", "--", "-y"}, Outcome::Run, {"-odd", "-y"}, {}},
        // "-" alone is no option either.
        {{"-"}, Outcome::Run, {"-"}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const CommandLine line =
            readCommandLine(QStringList{"Tool"} + row.arguments, kInfo, existing);
        EXPECT_EQ(line.outcome, row.outcome);
        EXPECT_EQ(line.arguments, row.kept);
        EXPECT_EQ(row.outcome == Outcome::Answered ? line.output : line.errors, row.printed);
    }
}

TEST(CommandLine, ALoneDashIsRefusedWhenNoFileHasThatName) {
    const CommandLine line =
        readCommandLine({"Tool", "-"}, kInfo, [](const QString &) { return false; });
    EXPECT_EQ(line.outcome, Outcome::Refused);
    EXPECT_EQ(line.errors, "Tool: unknown option '-'\n" + kInfo.usage);
}

TEST(CommandLine, CollectionsAreFoundByTheirIndexOrBodyFile) {
    velmora::test::TempFolder folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder.path()));
    velmora::test::writeFile(folder.file("-odd.ind"), "");
    velmora::test::writeFile(folder.file("-body.txb"), "");
    velmora::test::writeFile(folder.file("-plain"), "");
    EXPECT_TRUE(namesCollection("-odd"));
    EXPECT_TRUE(namesCollection("-odd.ind"));
    EXPECT_TRUE(namesCollection("-body"));
    EXPECT_TRUE(namesCollection("-plain"));
    EXPECT_FALSE(namesCollection("-v"));
    EXPECT_TRUE(namesFile("-plain"));
    EXPECT_FALSE(namesFile("-odd")); // a converter's file is named whole
    QDir::setCurrent(previous);
}

TEST(CommandLine, VersionTextsNameTheSuiteWhenTheProgramHasADateOfItsOwn) {
    const QString suite = QString::fromLatin1(kSuiteVersion);
    EXPECT_EQ(versionText("Velmora", suite), "Velmora " + suite);
    EXPECT_EQ(versionText("VelmoraHelp", suite), "VelmoraHelp " + suite);
    EXPECT_EQ(versionText("Ostrak", "2002-09-02"),
              "Ostrak 2002-09-02 (Velmora suite " + suite + ")");
}

TEST(CommandLine, UsageEndsWithTheOptions) {
    EXPECT_EQ(usageWithOptions("Usage: Ambrel\n", false),
              "Usage: Ambrel\n"
              "\n"
              "Options:\n"
              "  -h, --help         print this help and exit\n"
              "  -v, -V, --version  print the version and exit\n");
    const QString withEnd = usageWithOptions("Usage: Fenwold [FILE]\n", true);
    EXPECT_TRUE(withEnd.contains("\n  --                 end the options"));
}

} // namespace
} // namespace velmora::ui
