#include "viewer/core/viewer_text.h"

#include "base/failure.h"
#include "generator/exports.h"
#include "support/cancelling_progress.h"
#include "support/collection_builder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::viewer {
namespace {

using test::Note;
using test::TempFolder;

class FindNoteTest : public testing::Test {
protected:
    /// Opens the collection "Notes" and searches it once; -1 when nothing
    /// is found, as the tables below write it.
    int find(std::string_view what, int from) {
        NoteStore store(base);
        store.open();
        InputFile body(store.txbPath());
        const std::optional<int> found = findNoteIgnoringCase(store, body, what, from);
        if (found) {
            EXPECT_GE(*found, 0) << "a note found is a position of the list";
        }
        return found.value_or(-1);
    }

    TempFolder folder;
    const std::string base = folder.file("Notes");
};

// Titles sort in the order given, so list position = index in this list.
const std::vector<Note> kNotes = {
    {"A", "alpha Needle"},
    {"B", "only here: Z\xA3OTA \xA5KA"}, // ZŁOTA ĄKA
    {"C", "a NEEDLE and 2\xF7"
          "3"},                                       // 2÷3
    {"D", "\x9C\x63ie\xBF\x6B\x61 \xB3\xF3\x64\x9F"}, // ścieżka łódź
    {"E", "ends with needle"},
};

TEST_F(FindNoteTest, StartsAtFromAndWrapsSoTheNoteBeforeItComesLast) {
    test::writeCollection(base, kNotes);
    const struct {
        const char *what;
        int from;
        int found;
    } rows[] = {
        // "needle" in A, C and E in three cases: the nearest from `from` on.
        {"needle", 0, 0},
        {"needle", 1, 2},
        {"needle", 2, 2},
        {"needle", 3, 4},
        {"needle", 4, 4},
        // From past the last position, or before the first, starts at 0.
        {"needle", 5, 0},
        {"needle", 99, 0},
        {"needle", -1, 0},
        // Only in B: with B selected (from 2) every other note is read first.
        {"only here", 2, 1},
        {"ONLY HERE", 0, 1},
        {"alpha", 1, 0},
        // In no note.
        {"needles", 3, -1},
        {"", 0, -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(find(r.what, r.from), r.found) << '"' << r.what << "\" from " << r.from;
}

TEST_F(FindNoteTest, IgnoresCaseOfThePolishLettersToo) {
    test::writeCollection(base, kNotes);
    const struct {
        const char *what;
        int found;
    } rows[] = {
        {"z\xB3ota \xB9ka", 1},                   // złota ąka against ZŁOTA ĄKA
        {"Z\xA3OTA \xA5KA", 1},                   // the same case
        {"\x8C\x43IE\xAFKA \xA3\xD3\x44\x8F", 3}, // ŚCIEŻKA ŁÓDŹ against ścieżka łódź
        {"\xAF", 3},                              // Ż alone
        {"l\xF3"
         "d",
         -1}, // lód: "l" is not "ł"
        {"2\xD7"
         "3",
         -1}, // 2×3: × and ÷ are no case pair
        {"2\xF7"
         "3",
         2},
    };
    for (const auto &r : rows)
        EXPECT_EQ(find(r.what, 0), r.found) << r.what;
}

TEST_F(FindNoteTest, FindsNothingInAnEmptyList) {
    test::writeCollection(base, {});
    EXPECT_EQ(find("a", 0), -1);
}

TEST_F(FindNoteTest, PassesOverABodyOutsideTheBodyFile) {
    // The bodies lie back to back in list order; cut the last one short.
    test::writeCollection(base, {{"A", "first"}, {"B", "second"}, {"C", "third needle"}});
    test::writeFile(base + ".txb", "firstsecondthird");
    EXPECT_EQ(find("needle", 0), -1);
    EXPECT_EQ(find("second", 2), 1);
    EXPECT_EQ(find("FIRST", 1), 0);
}

TEST_F(FindNoteTest, ProgressHearsThePassAndCanStopIt) {
    // Titles sort as written; every body lies back to back, so the pass goes
    // through the large reads after the first notes.
    std::vector<Note> notes;
    for (int i = 0; i < 10000; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "N%05d", i);
        notes.push_back({title, "tre\x9C\xE6 notatki " + std::to_string(i)}); // treść
    }
    notes.back().second += " Z\xA3OTA"; // ZŁOTA, found as "złota"
    test::writeCollection(base, notes);
    NoteStore store(base);
    store.open();

    {
        test::CancellingProgress watching;
        InputFile body(store.txbPath());
        EXPECT_EQ(findNoteIgnoringCase(store, body, "z\xB3ota", 0, watching), 9999);
        // Every 4096 notes: the notes looked at, of all.
        EXPECT_EQ(watching.steps,
                  (std::vector<std::pair<int64_t, int64_t>>{{4096, 10000}, {8192, 10000}}));
    }
    for (int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        test::CancellingProgress stopping(cancelAt);
        InputFile body(store.txbPath());
        // A stopped search finds nothing, and says that it was stopped.
        EXPECT_THROW(findNoteIgnoringCase(store, body, "z\xB3ota", 0, stopping), Cancelled);
        EXPECT_EQ(static_cast<int>(stopping.steps.size()), cancelAt);
    }
    {
        // A string that no note holds: nothing once the pass ends, and
        // Cancelled, not nothing, when the pass is stopped.
        InputFile body(store.txbPath());
        EXPECT_EQ(findNoteIgnoringCase(store, body, "absent", 0), std::nullopt);
        test::CancellingProgress stopping(1);
        EXPECT_THROW(findNoteIgnoringCase(store, body, "absent", 0, stopping), Cancelled);
    }
    // A note found before the first report needs no progress at all.
    test::CancellingProgress early(1);
    InputFile body(store.txbPath());
    EXPECT_EQ(findNoteIgnoringCase(store, body, "notatki 17", 10, early), 17);
    EXPECT_TRUE(early.steps.empty());
}

TEST(ViewerTextTest, EditLogRecordBytes) {
    EXPECT_EQ(editLogRecord("Filmy", "2024-03-05 14:07:09", "Tytu\xB3", "line 1\r\nline 2"),
              "====== Filmy ==== 2024-03-05 14:07:09 ======\r\n"
              "=== => Tytu\xB3\r\n"
              "line 1\r\nline 2\r\n");
    // No note selected and nothing typed: the record still has its three lines.
    EXPECT_EQ(editLogRecord("Filmy", "d", "", ""), "====== Filmy ==== d ======\r\n=== => \r\n\r\n");
}

TEST(ViewerTextTest, OneNoteExportBytes) {
    EXPECT_EQ(oneNoteExport("Filmy", "2024-03-05 14:07:09", "Tytu\xB3", "line 1\r\nline 2"),
              "====== Filmy ==== 2024-03-05 14:07:09 ======\r\n"
              "=== => Tytu\xB3\r\n"
              "line 1\r\nline 2\r\n"
              "\r\n");
    EXPECT_EQ(oneNoteExport("Filmy", "d", "", ""),
              "====== Filmy ==== d ======\r\n=== => \r\n\r\n\r\n");
}

TEST(ViewerTextTest, OneNoteExportHasTheLayoutOfTheAllNotesExport) {
    TempFolder folder;
    const std::string base = folder.file("Filmy");
    const Note note = {"Tytu\xB3", "a\r\nb\r\n"};
    test::writeCollection(base, {note});
    NoteStore store(base);
    store.open();
    SaveFileTextAll(folder.file("all.txt"), store, "Filmy", "2024-03-05");
    EXPECT_EQ(oneNoteExport("Filmy", "2024-03-05", note.first, note.second),
              test::readFile(folder.file("all.txt")));
}

TEST(ViewerTextTest, AppendEditLogAppendsToQOInTheCurrentFolder) {
    TempFolder folder;
    test::ScopedCurrentFolder cwd(folder.path());
    const Text first = editLogRecord("Filmy", "d1", "A", "one");
    const Text second = editLogRecord("Filmy", "d2", "B", "two");
    appendEditLog(first);
    EXPECT_EQ(test::readFile(folder.file("QO")), first);
    appendEditLog(second);
    EXPECT_EQ(test::readFile(folder.file("QO")), first + second);
}

TEST(ViewerTextTest, AppendEditLogThrowsWhenTheLogCannotBeWritten) {
    TempFolder folder;
    test::ScopedCurrentFolder cwd(folder.path());
    std::filesystem::create_directory(folder.file("QO"));
    EXPECT_THROW(appendEditLog("record\r\n"), Failure);
}

TEST(ViewerTextTest, DefaultExportName) {
    EXPECT_EQ(defaultExportName("/home/u", "Filmy"), "/home/u/Filmy.txt");
    EXPECT_EQ(defaultExportName("/home/u/", "Filmy"), "/home/u/Filmy.txt");
    EXPECT_EQ(defaultExportName("/", "Filmy"), "/Filmy.txt");
}

TEST(GetWidthTest, AsksUntilTheWidthIsBetween1And20) {
    const struct {
        int32_t WW;
        std::vector<Text> answers;
        std::vector<Text> refused; // the value shown for each refused answer
        int32_t width;
    } rows[] = {
        // Nothing typed, or Cancel: the offered width stays.
        {5, {""}, {}, 5},
        {7, {"   "}, {}, 7},
        // Letters only read as 0.
        {5, {"abc", "5"}, {"0"}, 5},
        {3, {"7.6"}, {}, 8},
        {3, {" 12 "}, {}, 12},
        {3, {"9 px"}, {}, 9},
        {5, {"25", "3"}, {"25"}, 3},
        // Too large for 32 bits: refused like any other value.
        {5, {"99999999999999", "4"}, {"99999999999999"}, 4},
        {5, {"1e30", "4"}, {"9223372036854775807"}, 4},
        // The bounds, and rounding to them (a half to the even neighbour).
        {5, {"1"}, {}, 1},
        {5, {"20"}, {}, 20},
        {5, {"20.5"}, {}, 20},
        {5, {"0.5", "1.5"}, {"0"}, 2},
        {5, {"20.6", "0.6"}, {"21"}, 1},
        {5, {"-3", "0", "2"}, {"-3", "0"}, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << '"' << r.answers.front() << "\" with " << r.WW);
        test::ScriptedDialogs dialogs;
        for (size_t i = 0; i < r.answers.size(); ++i) {
            dialogs.expectInput("Enter new Draw Width", r.answers[i], std::to_string(r.WW));
            if (i < r.refused.size())
                dialogs.expectMessage(r.refused[i] + " is not a good value\n"
                                                     "Draw Width must be between 1 and 20\n",
                                      MessageIcon::Critical, MessageButtons::Ok, DialogAnswer::Ok);
        }
        EXPECT_EQ(GetWidth(dialogs, r.WW), r.width);
        dialogs.verifyDone();
    }
}

} // namespace
} // namespace velmora::viewer
