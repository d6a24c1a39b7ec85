// The texts of a Failure: each form byte for byte, with a file name and a
// title outside ASCII, since the windows show Windows-1250 and velmora-cli
// writes UTF-8.
#include "texttools/failure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// "zażółć" as the system names a folder (UTF-8) and as a window shows it
// (Windows-1250); a title in the core's bytes and as the terminal reads it.
const std::string kUtf8Path = "/tmp/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87/Notatki.ind";
const Text kShownPath = "/tmp/za\xBF\xF3\xB3\xE6/Notatki.ind";
const Text kTitle = "G\xEA\x9C";                    // Gęś
const std::string kUtf8Title = "G\xC4\x99\xC5\x9B"; // Gęś

Failure failure(const std::string &path, const Text &title) {
    Failure f(62, "Input past end of file");
    f.path = path;
    f.title = title;
    return f;
}

TEST(FailureText, BoxTextGivesTheFileAsAWindowShowsIt) {
    struct Row {
        const char *what;
        Failure f;
        Text box;
    };
    const Row rows[] = {
        {"no file", failure("", ""), "Input past end of file (62)"},
        {"an ASCII file", failure("Notes.txb", ""), "Input past end of file (62)\nNotes.txb"},
        // The path comes converted, never as its UTF-8 bytes.
        {"a Polish folder", failure(kUtf8Path, ""), "Input past end of file (62)\n" + kShownPath},
        // A title is for the commands that show it; this box names the file.
        {"a title", failure("", kTitle), "Input past end of file (62)"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(failureBoxText(r.f), r.box) << r.what;
}

TEST(FailureText, BoxTextAboutGivesWhatTheCommandNamesEvenWhenEmpty) {
    const Failure f = failure(kUtf8Path, kTitle);
    EXPECT_EQ(failureBoxText(f, "Notatki.txt"), "Input past end of file (62)\nNotatki.txt");
    EXPECT_EQ(failureBoxText(f, f.title), "Input past end of file (62)\n" + kTitle);
    // A failure before the first note names none: the line stays, empty.
    EXPECT_EQ(failureBoxText(f, ""), "Input past end of file (62)\n");
    EXPECT_EQ(failureBoxText(f, "line one\nline two"),
              "Input past end of file (62)\nline one\nline two");
}

TEST(FailureText, TheFormsThatPutTheNumberFirst) {
    const Failure f(2, "No such file or directory");
    EXPECT_EQ(failureBoxTextAfter("Error when saving: x/\xB3\xF3\x64\x9F.txt", f),
              "Error when saving: x/\xB3\xF3\x64\x9F.txt\n2 No such file or directory");
    EXPECT_EQ(failureBoxTextAfter("List resize error: List Width", Failure(380, "Invalid")),
              "List resize error: List Width\n380 Invalid");
    EXPECT_EQ(failureErrorBoxText(f), "Error 2\nNo such file or directory");
    // Neither names the file: their commands say what they worked on.
    EXPECT_EQ(failureErrorBoxText(failure(kUtf8Path, kTitle)), "Error 62\nInput past end of file");
}

TEST(FailureText, LogTextIsTheRunLogsErrorRecord) {
    EXPECT_EQ(failureLogText(failure(kUtf8Path, kTitle), "Run 2", "Velmora0.tmp"),
              "=!! Input past end of file (62)\r\nRun 2\r\nVelmora0.tmp\r\n!!!\r\n");
    EXPECT_EQ(failureLogText(Failure(6, "Overflow"), "", ""),
              "=!! Overflow (6)\r\n\r\n\r\n!!!\r\n");
}

TEST(FailureText, CliTextKeepsThePathAsTheSystemGaveIt) {
    struct Row {
        const char *what;
        Failure f;
        bool raw;
        std::string report;
    };
    const std::string head = "velmora-cli: Input past end of file (62)\n";
    const Row rows[] = {
        {"nothing named", failure("", ""), false, head},
        {"a Polish folder", failure(kUtf8Path, ""), false, head + kUtf8Path + "\n"},
        {"the note being written", failure("out.exe", kTitle), false,
         head + "out.exe\n" + kUtf8Title + "\n"},
        // --raw: the title's own bytes; a path is never converted.
        {"raw", failure(kUtf8Path, kTitle), true, head + kUtf8Path + "\n" + kTitle + "\n"},
        {"a title without a file", failure("", kTitle), false, head + kUtf8Title + "\n"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(failureCliText(r.f, r.raw), r.report) << r.what;
}

} // namespace
} // namespace velmora
