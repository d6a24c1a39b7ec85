// velmora-cli generate: the generator on a stored note, in the current
// folder, with the overwrite question answered by a flag.
#include "cli/cli.h"
#include "support/collection_builder.h"
#include "support/fixed_clock.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::readFile;

class CliGenerate : public ::testing::Test {
protected:
    // The environment points at the member clock, which lives as long as the fixture does.
    CliGenerate() { env.clock = &clock; }

    int run(const std::vector<std::string> &args) {
        // The "stale" markers show that runCli replaces both strings, not appends to them, since
        // the tests compare them whole.
        output = "stale";
        errors = "stale";
        return runCli(args, "", output, errors, env);
    }

    test::TempFolder folder;
    // Declared after folder, so the folder exists before the current folder changes, and the old
    // current folder comes back before the folder is removed.
    test::ScopedCurrentFolder cwd{folder.path()};
    test::FixedClock clock{{2026, 12, 13, 8, 0, 0}};
    CliEnvironment env;
    std::string output;
    std::string errors;
};

TEST_F(CliGenerate, WritesThePagesAndReportsTheRuns) {
    test::writeCollection(folder.file("Site"),
                          {{"index", "?\?F=index.html\r\n<ul>\r\n?\?=li! p-\r\n</ul>\r\n?\?D"},
                           {"li", "<li>?\?%1</li>"},
                           {"p-1", "Zupa \xBF\xF3\xB3ta"},
                           {"p-2", "Chleb"}});
    EXPECT_EQ(run({"generate", "Site", "index"}), 0);
    EXPECT_EQ(output, "runs: 1\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(
        readFile(folder.file("index.html")),
        "<ul>\r\n<li>Zupa \xBF\xF3\xB3ta</li>\r\n<li>Chleb</li>\r\n\r\n</ul>\r\n2026-12-13\r\n");
    // Without --keep-work-files, the work file is removed after a successful run.
    EXPECT_FALSE(std::filesystem::exists(folder.file("Velmora0.tmp")));
}

TEST_F(CliGenerate, ShowsItsProgressOnlyAtATerminal) {
    test::writeCollection(
        folder.file("Site"),
        {{"index", "?\?F==index.html\r\n?\?=li! p-"}, {"li", "<li>?\?%1</li>"}, {"p-1", "Zupa"}});
    for (const bool terminal : {false, true}) {
        std::string shown;
        env.errorIsTerminal = terminal;
        env.showProgress = [&](std::string_view text) { shown += text; };
        EXPECT_EQ(run({"generate", "Site", "index"}), 0);
        EXPECT_EQ(output, "runs: 1\n");
        EXPECT_EQ(errors, "");
        // After the repeated variable, the line of two is done; then wiped.
        const std::string line = "generate 100%";
        // Progress shows only when the error stream is a terminal. The line is drawn after a
        // carriage return, then overwritten with as many blanks as it has characters, and the
        // cursor goes back to the start of the line.
        EXPECT_EQ(shown, terminal ? "\r" + line + "\r" + std::string(line.size(), ' ') + "\r" : "");
    }
}

TEST_F(CliGenerate, WithoutOverwriteExistingFilesAreKeptAndTheExitIsOne) {
    test::writeCollection(folder.file("Site"), {{"index", "?\?F=out.txt\r\nnew"}});
    test::writeFile(folder.file("out.txt"), "old");
    EXPECT_EQ(run({"generate", "Site", "index"}), 1);
    EXPECT_EQ(readFile(folder.file("out.txt")), "old");
    // The refused write counts as one missed line and makes the exit code 1. The question and a
    // log file are still written.
    EXPECT_EQ(output, "runs: 1\nmissed lines: 1\n");
    EXPECT_NE(errors.find("File: out.txt\nalready exists.\nOverwrite?\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.file("_Velmora.log")));

    EXPECT_EQ(run({"generate", "Site", "index", "--keep-work-files", "--overwrite"}), 0);
    EXPECT_EQ(readFile(folder.file("out.txt")), "new\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora0.tmp")));
}

TEST_F(CliGenerate, ErrorsLoopsAndStopsGiveTheirExitCodes) {
    test::writeCollection(folder.file("Site"), {{"broken", "?\?F=a.txt\r\n?\?-missing!"},
                                                {"loop", "?\?F=b.txt\r\n?\?-self!"},
                                                {"plain", "just text"},
                                                {"self", "a ?\?-self!"},
                                                {"zero", "?\?F=c.txt\r\n?\?=zp"},
                                                {"zp", "?\?%1(M0)"},
                                                {"zp1", "5"}});
    EXPECT_EQ(run({"generate", "Site", "broken"}), 1);
    // "broken" includes a note that does not exist, which counts as one error over two runs and
    // gives exit 1.
    EXPECT_EQ(output, "runs: 2\nerrors: 1\n");
    EXPECT_EQ(run({"generate", "Site", "loop"}), 1);
    // "loop" includes "self", which includes itself, so the runs stop at 11 with a "Possible loop"
    // warning.
    EXPECT_EQ(output, "runs: 11\n");
    EXPECT_NE(errors.find("Possible loop"), std::string::npos);
    // A division by zero gives exit 2 instead of 1, and names the run and the work file involved.
    EXPECT_EQ(run({"generate", "Site", "zero"}), 2);
    EXPECT_NE(errors.find("Division by zero (11)\nRun 1\nVelmora0.tmp"), std::string::npos);
    EXPECT_EQ(run({"generate", "Site", "plain"}), 1);
    EXPECT_NE(errors.find("First line must start with:"), std::string::npos);
    EXPECT_EQ(run({"generate", "Site", "nope"}), 1);
    EXPECT_EQ(errors, "no note titled nope\n");
}

// A note that includes itself a hundred times grows a hundredfold in each
// run; run 3 would write 5 MB.
TEST_F(CliGenerate, ARunPastTheBoundStopsWithExitTwoAndKeepsItsWorkFiles) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "?\?-X!";
    test::writeCollection(folder.file("Site"), {{"X", body}, {"grow", "?\?F=out.txt\r\n?\?-X!"}});
    const std::string ind = readFile(folder.file("Site.ind"));
    const std::string txb = readFile(folder.file("Site.txb"));

    EXPECT_EQ(run({"generate", "Site", "grow", "--max-output-mb", "1", "--overwrite"}), 2);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "Output too large: more than 1 MB in run 3 (27)\nRun 3\nVelmora0.tmp\n");
    EXPECT_NE(readFile(folder.file("_Velmora.log"))
                  .find("=!! Output too large: more than 1 MB in run 3 (27)\r\nRun 3\r\n"
                        "Velmora0.tmp\r\n!!!\r\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora0.tmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora1.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.txt")));
    EXPECT_EQ(readFile(folder.file("Site.ind")), ind);
    // When the run is stopped, both work files stay and no out.txt is written, and the
    // collection's two files are unchanged.
    EXPECT_EQ(readFile(folder.file("Site.txb")), txb);

    // Within 10 MB the same note gets to run 4, which would write 500 MB.
    EXPECT_EQ(run({"generate", "Site", "grow", "--max-output-mb", "10"}), 2);
    EXPECT_EQ(errors, "Output too large: more than 10 MB in run 4 (27)\nRun 4\nVelmora1.tmp\n");
}

TEST_F(CliGenerate, TheBoundMustBeAWholeNumberOfMegabytes) {
    test::writeCollection(folder.file("Site"), {{"index", "?\?F=a.txt\r\nx"}});
    // Every value is refused with exit 2: zero, negative, not a number, a fraction, empty, one
    // above 1048576, and a number too large for any integer.
    for (const char *value : {"0", "-1", "x", "1.5", "", "1048577", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(run({"generate", "Site", "index", "--max-output-mb", value}), 2);
        EXPECT_EQ(errors, "velmora-cli: --max-output-mb takes a whole number of megabytes from 1 "
                          "to 1048576, not '" +
                              std::string(value) + "'\n");
        // Because Velmora1.tmp never appears, a refused value stops the command before any run
        // starts.
        EXPECT_FALSE(std::filesystem::exists(folder.file("Velmora1.tmp")));
    }
    // The largest, among the other flags in any order.
    EXPECT_EQ(run({"generate", "Site", "index", "--overwrite", "--max-output-mb", "1048576",
                   "--keep-work-files"}),
              0);
    EXPECT_EQ(readFile(folder.file("a.txt")), "x\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora1.tmp")));
}

TEST_F(CliGenerate, UnknownFlagsAreUsageErrors) {
    test::writeCollection(folder.file("Site"), {{"index", "?\?F=a.txt"}});
    EXPECT_EQ(run({"generate", "Site", "index", "--force"}), 2);
    // Both an unknown flag and a repeated one are usage errors with exit 2, and neither lets a
    // file be written.
    EXPECT_EQ(run({"generate", "Site", "index", "--overwrite", "--overwrite"}), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.txt")));
}

} // namespace
} // namespace velmora
