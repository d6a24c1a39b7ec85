// The S/F command: which notes qualify, the runs over the work files, the
// output files, the report, and the work files kept or deleted.
#include "generator_fixture.h"
#include "support/cancelling_progress.h"
#include "support/failing_file_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmora::test {
namespace {

using Outcome = GeneratorReport::Outcome;

TEST_F(GeneratorTest, FirstLineMustNameAFileOrCarryTheMarker) {
    notes({});
    const Text intro = "First line must start with:\n\"?\?F=\" or \"Velmora\"\n";
    dialogs.expectMessage(intro + "It is: \"?\?f=out.txt\"", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    EXPECT_EQ(g().SaveFileAs("?\?f=out.txt\r\ntext").outcome, Outcome::NotGeneratorNote);
    dialogs.expectMessage(intro + "It is empty");
    EXPECT_EQ(g().SaveFileAs("   \r\n?\?F=out.txt").outcome, Outcome::NotGeneratorNote);
    EXPECT_FALSE(exists("Velmora1.tmp"));
    EXPECT_FALSE(exists("out.txt"));
}

TEST_F(GeneratorTest, APlainNoteSettlesInOneRunAndLeavesNoWorkFiles) {
    notes({});
    const GeneratorReport report = g().SaveFileAs("  ?\?F=out.txt\r\nline one\r\n\r\nline two");
    EXPECT_EQ(report.outcome, Outcome::Finished);
    EXPECT_EQ(report.runs, 1);
    EXPECT_EQ(report.caption(), "1");
    EXPECT_EQ(report.color(), 0xC0FFC0u);
    EXPECT_EQ(file("out.txt"), "line one\r\n\r\nline two\r\n");
    EXPECT_FALSE(exists("Velmora0.tmp"));
    EXPECT_FALSE(exists("Velmora1.tmp"));
}

TEST_F(GeneratorTest, DirectivesSplitTheOutputAndAreWrittenToNone) {
    notes({});
    writeFile(folder.file("b.txt"), "old");
    g().SaveFileAs("?\?F=a.txt\r\none\r\ntwo\r\n   ?\?F==b.txt\r\nthree");
    EXPECT_EQ(file("a.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(file("b.txt"), "three\r\n"); // "==" overwrites without a question
}

TEST_F(GeneratorTest, MarkerNoteWithoutAFileDirectoryMissesItsLinesAndKeepsTheWorkFile) {
    notes({});
    dialogs.expectMessage("2 lines missed.\nSee file \"Velmora0.tmp\"", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    const GeneratorReport report = g().SaveFileAs("Velmora site\r\nfirst\r\nsecond");
    EXPECT_EQ(report.missedLines, 2);
    EXPECT_EQ(file("Velmora0.tmp"), "first\r\nsecond\r\n");
    EXPECT_FALSE(exists("Velmora1.tmp"));
    EXPECT_NE(
        file("_Velmora.log").find("=! 2 lines missed.\r\nSee file \"Velmora0.tmp\"\r\n!!\r\n"),
        std::string::npos);
}

TEST_F(GeneratorTest, EmptyLinesBeforeTheFirstDirectiveAreMissed) {
    notes({});
    dialogs.expectMessage("1 lines missed.\nSee file \"Velmora0.tmp\"");
    g().SaveFileAs("Velmora\r\n\r\n?\?F=a.txt\r\n\r\nx");
    EXPECT_EQ(file("a.txt"), "\r\nx\r\n");
}

TEST_F(GeneratorTest, CommentsAreDroppedOrCutAtTheirMarker) {
    notes({});
    g().SaveFileAs("?\?F=a.txt\r\n*[* gone\r\n   *[* remark\r\ntext   *[* remark\r\nplain");
    EXPECT_EQ(file("a.txt"), "   \r\ntext\r\nplain\r\n");
}

TEST_F(GeneratorTest, VariablesAndRepeatedVariablesAreExpandedInRuns) {
    notes({{"Spot", "Topic: ?\?%2, led by ?\?%1 (?\?%0)."},
           {"Spot-01", "Ala\r\n\r\nHtml"},
           {"Spot-02", "Ola\r\n\r\nCss"},
           {"head", "<h1>?\?-title!</h1>"},
           {"title", "Spots of ?\?D"}});
    const GeneratorReport report =
        g().SaveFileAs("?\?F=spots.html\r\n?\?-head!\r\n  ?\?=Spot! Spot 2\r\nend ?\?T");
    // Run 1 pulls in head, run 2 its title, run 3 the date; a line whose
    // replacement holds no "??" leaves the run settled.
    EXPECT_EQ(report.runs, 3);
    EXPECT_EQ(file("spots.html"), "<h1>Spots of 2004-10-24</h1>\r\n"
                                  "Topic: Css, led by Ola (-02).\r\n"
                                  "Topic: Html, led by Ala (-01).\r\n"
                                  "\r\n"
                                  "end 09:08:07\r\n");
}

TEST_F(GeneratorTest, MissingNotesLeaveErrorLinesThatLaterRunsKeep) {
    notes({});
    dialogs.expectMessage("2 errors", MessageIcon::Exclamation, MessageButtons::Ok,
                          DialogAnswer::Ok);
    const GeneratorReport report = g().SaveFileAs("?\?F=a.txt\r\nx ?\?-nope! y\r\n?\?=gone");
    EXPECT_EQ(report.errorCount, 2);
    // The error line still holds "??", so a second run is made; it keeps it.
    EXPECT_EQ(report.runs, 2);
    EXPECT_EQ(report.caption(), "2/2");
    EXPECT_EQ(report.color(), 0xC0FFFFu);
    EXPECT_EQ(file("a.txt"), "x \r\n\r\n!!: ?\?-nope\r\n y\r\n\r\n\r\n!!: gone\r\n\r\n");
}

TEST_F(GeneratorTest, ASelfIncludingNoteNeverSettles) {
    notes({{"self", "a ?\?-self!"}});
    dialogs.expectMessage("Possible loop\n(11 recursions)\n", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    const GeneratorReport report = g().SaveFileAs("?\?F=out.txt\r\n?\?-self!");
    EXPECT_EQ(report.runs, 11);
    EXPECT_EQ(report.caption(), "11");
    EXPECT_EQ(report.color(), 0xFFC0C0u);
    // What the tenth run produced: ten levels of the note.
    EXPECT_EQ(file("out.txt"), "a a a a a a a a a a ?\?-self!\r\n");
    EXPECT_FALSE(exists("Velmora0.tmp"));
    EXPECT_FALSE(exists("Velmora1.tmp"));
}

// A line is written as its pieces are made; whether it changed and holds
// "??" is still judged on the whole line, also where a "??" is made of two
// pieces.
TEST_F(GeneratorTest, ARunSettlesByTheWholeLineNotByItsPieces) {
    struct Row {
        const char *line;
        int runs;
        const char *output;
    };
    const Row rows[] = {
        // "?" and the "?" after the variable make "??": changed, unsettled
        {"?\?-Q!?Z", 2, "?\?Z\r\n"},
        {"?\?-Q!?\?-Q!", 2, "?\?\r\n"},
        // the body is the line itself: unchanged, so settled though it holds "??"
        {"?\?-Same!", 1, "?\?-Same!\r\n"},
        // changed, and the "??" is the line's own
        {"?\?-X!??", 2, "x?\?\r\n"},
        // changed, no "??"
        {"?\?-Q!Z", 1, "?Z\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        notes({{"Q", "?"}, {"Same", "?\?-Same!"}, {"X", "x"}});
        const GeneratorReport report = g().SaveFileAs("?\?F==o\r\n" + Text(row.line));
        EXPECT_EQ(report.runs, row.runs);
        EXPECT_EQ(file("o"), row.output);
    }
}

TEST_F(GeneratorTest, RefusedOverwriteMissesTheLinesUpToTheNextDirective) {
    notes({});
    writeFile(folder.file("a.txt"), "keep");
    dialogs.expectMessage("File: a.txt\nalready exists.\nOverwrite?", MessageIcon::Question,
                          MessageButtons::YesNo, DialogAnswer::No);
    dialogs.expectMessage("2 lines missed.\nSee file \"Velmora0.tmp\"");
    g().SaveFileAs("?\?F=a.txt\r\none\r\ntwo\r\n?\?F=b.txt\r\nthree");
    EXPECT_EQ(file("a.txt"), "keep");
    EXPECT_EQ(file("b.txt"), "three\r\n");
    EXPECT_TRUE(exists("Velmora0.tmp"));
}

TEST_F(GeneratorTest, AcceptedOverwriteReplacesTheFile) {
    notes({});
    writeFile(folder.file("a.txt"), "old");
    dialogs.expectMessage("File: a.txt\nalready exists.\nOverwrite?", DialogAnswer::Yes);
    g().SaveFileAs("?\?F=a.txt\r\nnew");
    EXPECT_EQ(file("a.txt"), "new\r\n");
}

TEST_F(GeneratorTest, AFileThatCannotBeCreatedIsReportedAndItsLinesMissed) {
    notes({});
    std::filesystem::create_directory(folder.file("dir"));
    dialogs.expectMessage("File: dir\nalready exists.\nOverwrite?", DialogAnswer::Yes);
    dialogs.expectMessage(std::string(std::strerror(EISDIR)) + " (" + std::to_string(EISDIR) +
                          ")\nProblem with file: dir\nSee also: Velmora0.tmp");
    dialogs.expectMessage("1 lines missed.\nSee file \"Velmora0.tmp\"");
    g().SaveFileAs("?\?F=dir\r\nlost");
    const std::string log = file("_Velmora.log");
    EXPECT_NE(log.find("\r\nProblem with file: dir\r\nSee also: Velmora0.tmp\r\n!!!\r\n"),
              std::string::npos);
}

TEST_F(GeneratorTest, AWorkFileThatCannotBeRemovedIsReportedAndTheOutputsStay) {
    notes({});
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    failing.failAt(FailingFileSystem::Op::Remove, 1, EACCES);
    // The box names the work file that stays, as every window names a file.
    dialogs.expectMessage(std::string(std::strerror(EACCES)) + " (" + std::to_string(EACCES) +
                              ")\nVelmora0.tmp",
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    const GeneratorReport report = g().SaveFileAs("?\?F=out.txt\r\nline");
    EXPECT_EQ(report.outcome, Outcome::Finished);
    EXPECT_EQ(file("out.txt"), "line\r\n");
    EXPECT_TRUE(exists("Velmora0.tmp"));
    EXPECT_TRUE(exists("Velmora1.tmp")); // removed after the first, so not tried
}

TEST_F(GeneratorTest, KeepWorkFilesKeepsBoth) {
    keepWorkFiles = true;
    notes({{"A", "a"}});
    g().SaveFileAs("?\?F=x.txt\r\n?\?-A!");
    EXPECT_EQ(file("Velmora1.tmp"), "?\?F=x.txt\r\n?\?-A!"); // the note as given
    EXPECT_EQ(file("Velmora0.tmp"), "?\?F=x.txt\r\na\r\n");  // run 1, which settled
    EXPECT_EQ(file("x.txt"), "a\r\n");
}

TEST_F(GeneratorTest, ErrorLinesAreNotExpandedAgain) {
    notes({{"A", "!!: ?\?-B!"}, {"B", "b"}});
    g().SaveFileAs("?\?F=x.txt\r\n  ?\?-A!");
    // The note's body becomes an error-looking line, which later runs keep.
    EXPECT_EQ(file("x.txt"), "  !!: ?\?-B!\r\n");
}

TEST_F(GeneratorTest, AModuloByZeroStopsTheCommandWithItsStage) {
    notes({{"p", "?\?%1(M0)"}, {"p1", "5"}});
    dialogs.expectMessage("Division by zero (11)\nRun 1\nVelmora0.tmp", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    const GeneratorReport report = g().SaveFileAs("?\?F=x.txt\r\n?\?=p");
    EXPECT_EQ(report.outcome, Outcome::Stopped);
    EXPECT_FALSE(exists("x.txt"));
    EXPECT_TRUE(exists("Velmora1.tmp")); // no work file is deleted
    EXPECT_NE(
        file("_Velmora.log").find("=!! Division by zero (11)\r\nRun 1\r\nVelmora0.tmp\r\n!!!"),
        std::string::npos);
}

// --- the progress ------------------------------------------------------------

// Three repeated variables; each is reported as soon as it is expanded.
const char *kThreeRepeated = "?\?F==x.txt\r\nhead\r\n?\?=p\r\nmiddle\r\n?\?=p\r\n?\?=p\r\ntail";

TEST_F(GeneratorTest, ProgressHearsEachRepeatedVariableAndEveryFewThousandLines) {
    notes({{"p", "<?\?%1>"}, {"p1", "a"}, {"p2", "b"}});
    CancellingProgress watching;
    const GeneratorReport report = g().SaveFileAs(kThreeRepeated, watching);
    EXPECT_EQ(report.outcome, Outcome::Finished);
    // Lines done of the run's seven: after the three repeated variables.
    EXPECT_EQ(watching.steps, (std::vector<std::pair<int64_t, int64_t>>{{3, 7}, {5, 7}, {6, 7}}));
    // Watching changes nothing.
    const std::string watched = file("x.txt");
    EXPECT_EQ(g().SaveFileAs(kThreeRepeated).outcome, Outcome::Finished);
    EXPECT_EQ(watched, file("x.txt"));
    EXPECT_NE(watched.find("<a>"), std::string::npos);
}

// Stopped between two lines, the command says so and where, in a box and
// the run log; the work files (a run half done) go, and no output is made.
TEST_F(GeneratorTest, StoppedBetweenLinesItSaysWhereAndRemovesTheWorkFiles) {
    for (int cancelAt : {1, 2, 3}) {
        SCOPED_TRACE(cancelAt);
        notes({{"p", "<?\?%1>"}, {"p1", "a"}, {"p2", "b"}});
        CancellingProgress stopping(cancelAt);
        std::vector<GeneratorReport> heard;
        const size_t boxes = dialogs.shown().size();
        g().setOnReport([&](const GeneratorReport &r) {
            heard.push_back(r);
            EXPECT_EQ(dialogs.shown().size(), boxes) << "the label before the box";
        });
        dialogs.expectMessage("Stopped by the user.\nRun 1", MessageIcon::Exclamation,
                              MessageButtons::Ok, DialogAnswer::Ok);
        const GeneratorReport report = g().SaveFileAs(kThreeRepeated, stopping);
        EXPECT_EQ(report.outcome, Outcome::Cancelled);
        EXPECT_EQ(static_cast<int>(stopping.steps.size()), cancelAt);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].caption(), "1");
        EXPECT_EQ(heard[0].color(), 0xFFC0C0u);
        EXPECT_FALSE(exists("x.txt"));
        EXPECT_FALSE(exists("Velmora0.tmp"));
        EXPECT_FALSE(exists("Velmora1.tmp"));
        EXPECT_NE(file("_Velmora.log").find("=! Stopped by the user.\r\nRun 1\r\n!!\r\n"),
                  std::string::npos);
        dialogs.verifyDone();
        std::filesystem::remove(folder.file("_Velmora.log"));
    }
}

TEST_F(GeneratorTest, StoppedWhileWritingTheOutputsItRemovesTheHalfWrittenFile) {
    // 5,000 plain lines after a first, short output file: one report in the
    // run, one while the second output is written.
    Text note = "?\?F==first.txt\r\nwhole\r\n?\?F==x.txt";
    for (int i = 0; i < 5000; ++i)
        note += "\r\nline " + std::to_string(i);
    notes({});
    {
        CancellingProgress watching;
        EXPECT_EQ(g().SaveFileAs(note, watching).outcome, Outcome::Finished);
        EXPECT_EQ(watching.steps,
                  (std::vector<std::pair<int64_t, int64_t>>{{4096, 5003}, {4096, 5003}}));
    }
    CancellingProgress stopping(2);
    dialogs.expectMessage("Stopped by the user.\nWriting x.txt");
    const GeneratorReport report = g().SaveFileAs(note, stopping);
    EXPECT_EQ(report.outcome, Outcome::Cancelled);
    EXPECT_EQ(report.caption(), "1");
    EXPECT_EQ(file("first.txt"), "whole\r\n") << "a file written whole stays";
    EXPECT_FALSE(exists("x.txt")) << "the half-written file goes";
    EXPECT_FALSE(exists("Velmora0.tmp"));
    EXPECT_FALSE(exists("Velmora1.tmp"));
}

TEST_F(GeneratorTest, ALineThatGrowsToMegabytesCanBeStoppedWhileItGrows) {
    // One line that includes a note of a hundred self-inclusions: run 3
    // writes it 6 MB long, which is reported as it grows.
    Text hundred;
    for (int i = 0; i < 100; ++i)
        hundred += i == 0 ? "?\?-X!" : " ?\?-X!";
    notes({{"X", hundred}});
    CancellingProgress stopping(1);
    dialogs.expectMessage("Stopped by the user.\nRun 3");
    EXPECT_EQ(g().SaveFileAs("?\?F=out.txt\r\n?\?-X!", stopping).outcome, Outcome::Cancelled);
    EXPECT_EQ(stopping.steps.size(), 1u);
    EXPECT_FALSE(exists("Velmora0.tmp"));
    EXPECT_FALSE(exists("Velmora1.tmp"));
}

TEST_F(GeneratorTest, StoppedWithKeptWorkFilesTheyStay) {
    keepWorkFiles = true;
    notes({{"p", "<?\?%1>"}, {"p1", "a"}, {"p2", "b"}});
    CancellingProgress stopping(2);
    dialogs.expectMessage("Stopped by the user.\nRun 1");
    EXPECT_EQ(g().SaveFileAs(kThreeRepeated, stopping).outcome, Outcome::Cancelled);
    EXPECT_EQ(file("Velmora1.tmp"), kThreeRepeated);
    EXPECT_TRUE(exists("Velmora0.tmp"));
}

TEST_F(GeneratorTest, TheReportIsHeardBeforeTheBoxesThatExplainIt) {
    notes({{"self", "a ?\?-self!"}});
    std::vector<Text> boxesBefore;
    g().setOnReport([&](const GeneratorReport &r) {
        EXPECT_EQ(r.caption(), "11");
        boxesBefore = dialogs.shown();
    });
    dialogs.expectMessage("Possible loop\n(11 recursions)\n");
    g().SaveFileAs("?\?F=out.txt\r\n?\?-self!");
    EXPECT_TRUE(boxesBefore.empty());
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

} // namespace
} // namespace velmora::test
