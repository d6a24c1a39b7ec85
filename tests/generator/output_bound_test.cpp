// What one run may write is bounded: a note that grows in each run stops
// with a message, its work files kept and the collection untouched.
#include "generator_fixture.h"

#include <filesystem>

namespace velmora::test {
namespace {

using Outcome = GeneratorReport::Outcome;

Text repeated(std::string_view piece, int times, std::string_view between = {}) {
    Text text;
    for (int i = 0; i < times; ++i) {
        if (i > 0)
            text += between;
        text += piece;
    }
    return text;
}

Text tooLarge(const Text &bound, int run, const Text &workFile) {
    return "Output too large: more than " + bound + " in run " + std::to_string(run) +
           " (27)\nRun " + std::to_string(run) + "\n" + workFile;
}

// A note that includes itself a hundred times grows a hundredfold in each
// run: run 3 would write 5 MB, past a bound of 1 MB. Whether the note is
// one line or a hundred, the run stops where it reaches the bound.
TEST_F(GeneratorTest, ANoteThatIncludesItselfStopsAtTheBoundAndKeepsItsWorkFiles) {
    struct Shape {
        const char *name;
        Text body;
        size_t run2Size; // the "??F=" line, then a hundred bodies
    };
    const Shape shapes[] = {
        {"one line", repeated("?\?-X!", 100), 13 + 100 * 500 + 2},
        {"a hundred lines", repeated("?\?-X!", 100, "\r\n"), 13 + 100 * (698 + 2)},
    };
    for (const auto &[shape, body, run2Size] : shapes) {
        SCOPED_TRACE(shape);
        notes({{"X", body}});
        const std::string ind = file("Notes.ind");
        const std::string txb = file("Notes.txb");
        g().setMaxOutputBytes(int64_t{1} << 20);
        dialogs.expectMessage(tooLarge("1 MB", 3, "Velmora0.tmp"), MessageIcon::Exclamation,
                              MessageButtons::Ok, DialogAnswer::Ok);

        const GeneratorReport report = g().SaveFileAs("?\?F=out.txt\r\n?\?-X!");

        EXPECT_EQ(report.outcome, Outcome::Stopped);
        EXPECT_FALSE(exists("out.txt"));
        // Run 2's work file whole, run 3's with what fitted.
        EXPECT_EQ(file("Velmora1.tmp").size(), run2Size);
        const std::string cut = file("Velmora0.tmp");
        EXPECT_LE(cut.size(), size_t{1} << 20);
        EXPECT_EQ(cut.substr(0, 13), "?\?F=out.txt\r\n");
        EXPECT_NE(file("_Velmora.log")
                      .find("=!! Output too large: more than 1 MB in run 3 (27)\r\nRun 3\r\n"
                            "Velmora0.tmp\r\n!!!\r\n"),
                  std::string::npos);
        EXPECT_EQ(file("Notes.ind"), ind);
        EXPECT_EQ(file("Notes.txb"), txb);
        std::filesystem::remove(folder.file("_Velmora.log"));
    }
}

// The bound is what a run may write: a run that writes exactly that much
// goes on, one byte less stops it, also where only an empty line's CR LF
// would cross it. A bound of no whole number of megabytes is told in bytes.
TEST_F(GeneratorTest, ARunMayWriteUpToTheBoundAndNotAByteMore) {
    struct Row {
        const char *note;
        int64_t bound;
        int stoppedInRun; // 0: finished
        const char *workFile;
    };
    // Run 1 of the first note writes "??F=o", CR LF, "abc", CR LF: 12 bytes.
    // The second writes "??F=o" and an empty line: 9 bytes. The third writes
    // 14 bytes in run 1 ("??-B!") and 19 in run 2 (ten b).
    const Row rows[] = {
        {"?\?F=o\r\nabc", 12, 0, ""},
        {"?\?F=o\r\nabc", 11, 1, "Velmora0.tmp"},
        {"?\?F=o\r\n\r\n", 9, 0, ""},
        {"?\?F=o\r\n\r\n", 8, 1, "Velmora0.tmp"},
        {"?\?F=o\r\n?\?-A!", 19, 0, ""},
        {"?\?F=o\r\n?\?-A!", 18, 2, "Velmora1.tmp"},
        {"?\?F=o\r\n?\?-A!", 13, 1, "Velmora0.tmp"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(row.note) << " within " << row.bound);
        notes({{"A", "?\?-B!"}, {"B", "bbbbbbbbbb"}});
        g().setMaxOutputBytes(row.bound);
        if (row.stoppedInRun != 0)
            dialogs.expectMessage(
                tooLarge(std::to_string(row.bound) + " bytes", row.stoppedInRun, row.workFile));
        const GeneratorReport report = g().SaveFileAs(row.note);
        EXPECT_EQ(report.outcome, row.stoppedInRun == 0 ? Outcome::Finished : Outcome::Stopped);
        EXPECT_EQ(exists("o"), row.stoppedInRun == 0);
        if (row.stoppedInRun != 0) {
            EXPECT_LE(file(row.workFile).size(), static_cast<size_t>(row.bound));
        }
        dialogs.verifyDone();
        std::filesystem::remove(folder.file("o"));
    }
}

// A repeated variable over many data notes stops as it grows, before its
// result is written; the bound holds only within a run.
TEST_F(GeneratorTest, ARepeatedVariableStopsAsItGrowsPastTheBound) {
    std::vector<Note> list = {{"p", "<?\?%1>"}};
    for (int i = 0; i < 50; ++i)
        list.emplace_back("p" + std::to_string(100 + i), Text(100, 'x'));
    notes(list);
    g().setMaxOutputBytes(1000);
    dialogs.expectMessage(tooLarge("1000 bytes", 1, "Velmora0.tmp"));
    EXPECT_EQ(g().SaveFileAs("?\?F=o\r\n?\?=p").outcome, Outcome::Stopped);
    EXPECT_EQ(file("Velmora0.tmp"), "?\?F=o\r\n");
    EXPECT_FALSE(exists("o"));
    g().setRepDepth(0);
    EXPECT_EQ(g().GetRepVariable("p").size(), 50u * 104u);
}

} // namespace
} // namespace velmora::test
