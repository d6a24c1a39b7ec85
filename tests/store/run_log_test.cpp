/*
 * Checks RunLog, which shows a warning or error box through Dialogs and then appends a record to
 * _Velmora.log in whatever folder is current at the call. The fixture makes a fresh temporary
 * folder current, fixes the clock and lists the expected boxes. Each test then compares the log
 * byte for byte with a header line (version, time, folder in Windows-1250) followed by the
 * record's CRLF lines. When the log cannot be written, the Show methods report it in a second box
 * and go on, while WriteLogRecord throws a Failure instead.
 */
#include "store/run_log.h"

#include "base/platform.h"
#include "support/failing_file_system.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using FsOp = FailingFileSystem::Op;

// Given to RunLog and expected at the start of every header.
const Text kVersion = "Velmora 5.1.27";
// "Zażółć" as a folder name in UTF-8, and as the log writes it (Windows-1250).
const std::string kPolishUtf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";
const Text kPolishWin1250 = "Za\xBF\xF3\xB3\xE6";

class RunLogTest : public testing::Test {
protected:
    /// The header line of a record written in `folder` (Windows-1250) at `when`.
    static Text header(const Text &folder, const Text &when = "2026-01-02 03:04:05") {
        // Fields are separated by two spaces and the line ends in CRLF, so header("/t") gives "===
        // Velmora 5.1.27  2026-01-02 03:04:05  /t ===\r\n". The default time is what the tests
        // expect the FixedClock to give until setNow is called.
        return "=== " + kVersion + "  " + when + "  " + folder + " ===\r\n";
    }

    /// Expects a message box with `text`, the exclamation icon and OK.
    void expectBox(const Text &text) {
        // Each call queues one more expected box, answered with OK; verifyDone then checks that
        // every queued box was shown.
        dialogs.expectMessage(text, MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    }

    std::vector<std::string> folderFiles(const std::string &path) const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Members are built in declaration order: here and logFile read the folder's path, and the
    // folder is made current before log is built.
    TempFolder folder;
    // The folder as the process sees it (no symbolic links), in the header.
    const std::string here = fs::canonical(folder.path()).string();
    const std::string logFile = here + "/_Velmora.log";
    ScopedCurrentFolder cwd{folder.path()};
    FixedClock clock;
    ScriptedDialogs dialogs;
    // RunLog is given no folder: it finds its file from the current folder at each call, which
    // RecordsFollowTheCurrentFolder relies on.
    RunLog log{dialogs, clock, kVersion};
};

TEST_F(RunLogTest, FirstWarningInAnEmptyFolderCreatesTheLogWithOneRecord) {
    // The box joins text and detail with LF; the record puts "=! " before the text, ends every
    // line in CRLF, closes with "!!" and adds one empty line.
    expectBox("3 lines missed.\nSee file");
    log.ShowWarningAndLog("3 lines missed.", "See file");
    dialogs.verifyDone();
    // Only the log appears in the folder: the write leaves no other file behind.
    EXPECT_EQ(folderFiles(here), std::vector<std::string>{"_Velmora.log"});
    EXPECT_EQ(readFile(logFile), header(here) + "=! 3 lines missed.\r\n"
                                                "See file\r\n"
                                                "!!\r\n"
                                                "\r\n");
}

TEST_F(RunLogTest, EachRecordGetsItsOwnHeaderAndEarlierContentStays) {
    // Earlier content shows that records are appended, not written over.
    writeFile(logFile, "from an earlier run\r\n");
    expectBox("first\nA");
    expectBox("second\nB");
    log.ShowWarningAndLog("first", "A");
    // The second header carries the new time, so the clock is read for each record.
    clock.setNow({2026, 12, 31, 23, 59, 58});
    log.ShowWarningAndLog("second", "B");
    EXPECT_EQ(readFile(logFile),
              "from an earlier run\r\n" + header(here) + "=! first\r\nA\r\n!!\r\n\r\n" +
                  header(here, "2026-12-31 23:59:58") + "=! second\r\nB\r\n!!\r\n\r\n");
}

TEST_F(RunLogTest, ErrorRecordLeadsWithTheFailureAndEndsWithThreeMarks) {
    // Texts are Windows-1250 bytes and pass through unchanged.
    const Text text = "Template \xA3\xF3"
                      "d\x9F not read";
    // An error box leads with the failure as its description and its number in parentheses; the
    // record marks it with "=!! " and closes with "!!!".
    expectBox("File not found (53)\n" + text + "\nLine 7");
    log.ShowErrorAndLog(Failure(53, "File not found"), text, "Line 7");
    EXPECT_EQ(readFile(logFile), header(here) + "=!! File not found (53)\r\n" + text +
                                     "\r\n"
                                     "Line 7\r\n"
                                     "!!!\r\n"
                                     "\r\n");
}

TEST_F(RunLogTest, EmptyDetailKeepsItsLineInTheBoxAndInTheRecord) {
    struct Case {
        const char *name;
        std::function<void()> show;
        Text box;
        Text record;
    };
    const Case cases[] = {
        {"warning", [&] { log.ShowWarningAndLog("Nothing to do", ""); }, "Nothing to do\n",
         "=! Nothing to do\r\n\r\n!!\r\n\r\n"},
        {"error", [&] { log.ShowErrorAndLog(Failure(5, "Bad call"), "Nothing to do", ""); },
         "Bad call (5)\nNothing to do\n", "=!! Bad call (5)\r\nNothing to do\r\n\r\n!!!\r\n\r\n"},
        {"both empty", [&] { log.ShowWarningAndLog("", ""); }, "\n", "=! \r\n\r\n!!\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a log, so the file holds a single header and record.
        fs::remove(logFile);
        expectBox(c.box);
        c.show();
        dialogs.verifyDone();
        EXPECT_EQ(readFile(logFile), header(here) + c.record);
    }
}

TEST_F(RunLogTest, WriteLogRecordAddsTheHeaderAndALineEndToTheRecordAsGiven) {
    // An empty record, one without a line end, one already shaped like a warning, and a lone LF,
    // which is not turned into CRLF.
    const Text records[] = {"", "no line end", "=! own\r\n!!\r\n", "lone LF\n"};
    for (const Text &record : records) {
        SCOPED_TRACE(record);
        fs::remove(logFile);
        log.WriteLogRecord(record);
        EXPECT_EQ(readFile(logFile), header(here) + record + "\r\n");
    }
}

TEST_F(RunLogTest, RecordsFollowTheCurrentFolder) {
    expectBox("in the first\n1");
    expectBox("in the second\n2");
    log.ShowWarningAndLog("in the first", "1");

    // The folder is created from its UTF-8 name; the second log's header shows that name in
    // Windows-1250.
    const std::string second = here + "/" + kPolishUtf8;
    fs::create_directory(second);
    platform::changeFolder(second);
    // logPath is worked out from the current folder, in its UTF-8 form.
    EXPECT_EQ(log.logPath(), second + "/_Velmora.log");
    log.ShowWarningAndLog("in the second", "2");

    EXPECT_EQ(readFile(logFile), header(here) + "=! in the first\r\n1\r\n!!\r\n\r\n");
    EXPECT_EQ(readFile(second + "/_Velmora.log"),
              header(here + "/" + kPolishWin1250) + "=! in the second\r\n2\r\n!!\r\n\r\n");
}

TEST_F(RunLogTest, LogThatCannotBeWrittenIsReportedWithItsPathAndTheCallerGoesOn) {
    // In a folder with a Polish name, so the path in the box is converted.
    const std::string sub = here + "/" + kPolishUtf8;
    fs::create_directory(sub);
    platform::changeFolder(sub);
    const Text shownPath = here + "/" + kPolishWin1250 + "/_Velmora.log";

    struct Case {
        FsOp op;
        int err;
        Text failure;
    };
    const Case cases[] = {
        {FsOp::Open, EACCES, "Permission denied (13)"},
        {FsOp::Write, ENOSPC, "No space left on device (28)"},
        {FsOp::Sync, EIO, "Input/output error (5)"},
    };
    for (const Case &c : cases) {
        for (const bool error : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.failure << (error ? " error" : " warning"));
            fs::remove(sub + "/_Velmora.log");
            FailingFileSystem failing;
            // Arms only the first call of the chosen operation to fail with that errno.
            failing.failAt(c.op, 1, c.err);
            ScopedFileSystem installed(failing);
            expectBox(error ? "Bad (1)\ntext\ndetail" : "text\ndetail");
            // The second box reports the log failure as description and number, then the converted
            // path.
            expectBox(c.failure + "\n" + shownPath);
            if (error)
                EXPECT_NO_THROW(log.ShowErrorAndLog(Failure(1, "Bad"), "text", "detail"));
            else
                EXPECT_NO_THROW(log.ShowWarningAndLog("text", "detail"));
            dialogs.verifyDone();
            // failed() shows that the armed failure was reached, so the case went through the
            // intended step.
            EXPECT_TRUE(failing.failed());
        }
    }
}

TEST_F(RunLogTest, WriteLogRecordThrowsAFailureNamingTheFullPath) {
    FailingFileSystem failing;
    failing.failAt(FsOp::Write, 1, ENOSPC);
    ScopedFileSystem installed(failing);
    try {
        log.WriteLogRecord("=! x\r\n!!\r\n");
        ADD_FAILURE() << "no Failure thrown";
    } catch (const Failure &f) {
        EXPECT_EQ(f.number, ENOSPC);
        // The Failure carries the full UTF-8 path, not just the log's name.
        EXPECT_EQ(f.path, logFile);
    }
    // Header and record go out together: nothing half written.
    EXPECT_EQ(readFile(logFile), "");
}

TEST_F(RunLogTest, VanishedCurrentFolderIsReportedWithTheLogName) {
    const std::string gone = here + "/gone";
    fs::create_directory(gone);
    platform::changeFolder(gone);
    // The folder is removed while still current, so the expected box names only the log file, with
    // ENOENT.
    fs::remove(gone);
    expectBox("text\ndetail");
    expectBox("No such file or directory (2)\n_Velmora.log");
    log.ShowWarningAndLog("text", "detail");
}

// Notes the size of the log (-1: missing) each time a box is shown.
class WatchingDialogs : public Dialogs {
public:
    explicit WatchingDialogs(std::string path) : path_(std::move(path)) {}

    DialogAnswer message(const Text &, MessageIcon, MessageButtons, DialogAnswer,
                         const Text &) override {
        std::error_code ec;
        // The error_code form does not throw; a missing file is noted as -1.
        const auto size = fs::file_size(path_, ec);
        sizesAtBox.push_back(ec ? -1 : static_cast<int64_t>(size));
        return DialogAnswer::Ok;
    }
    // Only message is watched; the other dialogs return empty answers.
    Text input(const Text &, const Text &, const Text &) override { return {}; }
    Text maskedInput(const Text &, const Text &, const Text &) override { return {}; }
    void beep() override {}

    std::vector<int64_t> sizesAtBox;

private:
    std::string path_;
};

TEST_F(RunLogTest, TheBoxIsShownBeforeTheRecordIsWritten) {
    WatchingDialogs watching(logFile);
    RunLog watched(watching, clock, kVersion);
    watched.ShowWarningAndLog("first", "A");
    const auto afterFirst = static_cast<int64_t>(fs::file_size(logFile));
    watched.ShowErrorAndLog(Failure(7, "Out of memory"), "second", "B");
    // -1 at the first box means no log existed yet. The size after the first record at the second
    // box means the error record was not yet written. So each box comes before its record.
    EXPECT_EQ(watching.sizesAtBox, (std::vector<int64_t>{-1, afterFirst}));
    EXPECT_GT(static_cast<int64_t>(fs::file_size(logFile)), afterFirst);
}

} // namespace
} // namespace velmora::test
