// The export button and its Save menu.
#include "editor_fixture.h"

#include "store/self_exec.h"
#include "support/fixed_clock.h"

#include <QAction>
#include <QMenu>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velmora::test {
namespace {

using Notes = std::vector<Note>;

class SaveTest : public EditorTest {
protected:
    // Fixes the window's clock after start so export headers come out the same each run.
    void startAt(const std::vector<Note> &notes) {
        startWith(notes);
        w().setClock(clock);
    }
    // Menu items are found by object name, not by caption.
    QAction *menuItem(const char *name) {
        return w().controls().mnuSaveFile->findChild<QAction *>(name);
    }
    // Builds the input prompt: caption, " = ", description, then a line asking for the file name.
    Text prompt(const char *caption, const char *description) {
        return std::string(caption) + " = " + description + "\nOutput File Name:";
    }
    // A plain left click repeats the current choice.
    void leftClickSave() { QTest::mouseClick(w().controls().cmdSaveAs, Qt::LeftButton); }
    // First line of every all-notes export, built from the fixed clock.
    std::string header() {
        return "====== Notes ==== " + clock.generalDateTime(clock.now()) + " ======\r\n";
    }

    // A fixed time keeps header() and the written headers equal.
    FixedClock clock{{2026, 12, 13, 10, 20, 30}};
};

TEST_F(SaveTest, MenuHoldsTheItemsInItsOwnOrder) {
    startAt({});
    QStringList captions;
    // Separators are listed as "-".
    for (QAction *action : w().controls().mnuSaveFile->actions())
        captions << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(captions,
              QStringList({"Text", "Unicode", "File", "-", "Exe", "Text All", "Unicode All"}));
    // Before any choice the button shows "S/T", the current-note text export.
    EXPECT_EQ(w().controls().cmdSaveAs->text(), "S/T");
}

TEST_F(SaveTest, RightClickOnlyOpensTheMenuMiddleClickSavesLikeLeft) {
    startAt({{"a", "one"}});
    // A right click only opens the menu and writes nothing.
    QTest::mouseClick(w().controls().cmdSaveAs, Qt::RightButton);
    EXPECT_TRUE(w().controls().mnuSaveFile->isVisible());
    w().controls().mnuSaveFile->close();
    // The proposal is empty since nothing has been exported yet.
    dialogs.expectInput(prompt("S/T", "Save as Text (current note)"), "out.txt", Text(""));
    // A middle click exports like a left click, under the current choice.
    QTest::mouseClick(w().controls().cmdSaveAs, Qt::MiddleButton);
    EXPECT_EQ(readFile(folder.file("out.txt")), "one");
    // The name given is remembered as the last export.
    EXPECT_EQ(w().lastExportFile(), "out.txt");
}

TEST_F(SaveTest, ChoosingAnItemChangesTheButtonEvenWhenThePromptIsCancelled) {
    startAt({{"a", "one"}});
    // An empty answer cancels the prompt.
    dialogs.expectInput(prompt("S/UA", "Save all notes as UniCode"), "");
    menuItem("mnuSaveUnicodeAll")->trigger();
    // The choice is kept even though the prompt was cancelled.
    EXPECT_EQ(w().saveChoice(), 4);
    EXPECT_EQ(w().controls().cmdSaveAs->text(), "S/UA");
    EXPECT_EQ(w().controls().cmdSaveAs->palette().color(QPalette::Button), QColor(128, 128, 255));
    // The next left click repeats the new choice; blanks do nothing.
    dialogs.expectInput(prompt("S/UA", "Save all notes as UniCode"), "   ");
    // A name of blanks writes nothing, and the last export name stays empty.
    leftClickSave();
    EXPECT_EQ(w().lastExportFile(), "");
}

TEST_F(SaveTest, EveryChoiceHasItsCaptionDescriptionAndColour) {
    startAt({});
    const struct {
        const char *item;
        const char *caption;
        const char *description;
        QColor color;
    } rows[] = {
        {"mnuSaveText", "S/T", "Save as Text (current note)", QColor(192, 255, 192)},
        {"mnuSaveUnicode", "S/U", "Save as UniCode (current note)", QColor(192, 192, 255)},
        {"mnuSaveExe", "S/Exe", "Save as self executable file (all notes)", QColor(255, 128, 255)},
        {"mnuSaveTextAll", "S/TA", "Save all notes as Text", QColor(0, 255, 0)},
        {"mnuSaveUnicodeAll", "S/UA", "Save all notes as UniCode", QColor(128, 128, 255)},
        {"mnuSaveFileAs", "S/F", nullptr, QColor(233, 200, 86)}, // asks no file name
    };
    // The File row has no description because it asks for no name.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        if (row.description)
            dialogs.expectInput(prompt(row.caption, row.description), "");
        else // the generator runs at once, here on an empty note
            dialogs.expectMessage(
                "First line must start with:\n\"?\?F=\" or \"Velmora\"\nIt is empty");
        // Each item sets caption and colour whether or not anything is written.
        menuItem(row.item)->trigger();
        // Each row's dialogs must be used up before the next row starts.
        dialogs.verifyDone();
        EXPECT_EQ(w().controls().cmdSaveAs->text(), row.caption);
        EXPECT_EQ(w().controls().cmdSaveAs->palette().color(QPalette::Button), row.color);
    }
}

TEST_F(SaveTest, TextOfAnEmptyNoteIsAnEmptyFileAndUnicodeIsSixBytes) {
    startAt({});
    // An empty note gives an empty text file.
    dialogs.expectInput(prompt("S/T", "Save as Text (current note)"), "t.txt");
    leftClickSave();
    EXPECT_EQ(readFile(folder.file("t.txt")), "");
    // The last export name, t.txt, is proposed next.
    dialogs.expectInput(prompt("S/U", "Save as UniCode (current note)"), "u.txt", Text("t.txt"));
    menuItem("mnuSaveUnicode")->trigger();
    // Unicode output is little-endian UTF-16 with a byte order mark: FF FE, then CR and LF as two
    // bytes each, 6 in all, even for empty text.
    EXPECT_EQ(readFile(folder.file("u.txt")), std::string("\xFF\xFE\r\0\n\0", 6));
}

TEST_F(SaveTest, UnicodeOfTheShownTextMapsBothCodePagesOfALetter) {
    startAt({});
    // Two single bytes and an "a" are typed in front of the empty note.
    type("\xB9\xB1"
         "a");
    dialogs.expectInput(prompt("S/U", "Save as UniCode (current note)"), "u.txt");
    menuItem("mnuSaveUnicode")->trigger();
    // Both typed bytes come out as the same two-byte unit, then "a" and CR LF at two bytes each:
    // 2+2+2+2+4 = 12.
    EXPECT_EQ(readFile(folder.file("u.txt")), std::string("\xFF\xFE\x05\x01\x05\x01"
                                                          "a\0\r\0\n\0",
                                                          12));
}

TEST_F(SaveTest, TextAllWritesTheHeaderAndEveryNoteInListOrder) {
    // Notes are given b then a; the export follows the list, a first.
    startAt({{"b", "two\r\n"}, {"a", "one"}});
    dialogs.expectInput(prompt("S/TA", "Save all notes as Text"), "all.txt");
    menuItem("mnuSaveTextAll")->trigger();
    // Each note is "=== => title", CR LF, body, then two CR LF; b's body already ends with CR LF,
    // hence three at the end.
    EXPECT_EQ(readFile(folder.file("all.txt")),
              header() + "=== => a\r\none\r\n\r\n=== => b\r\ntwo\r\n\r\n\r\n");
}

TEST_F(SaveTest, TextAllOfAnEmptyCollectionIsTheHeaderAlone) {
    startAt({});
    dialogs.expectInput(prompt("S/TA", "Save all notes as Text"), "all.txt");
    menuItem("mnuSaveTextAll")->trigger();
    // With no notes, only the header is written.
    EXPECT_EQ(readFile(folder.file("all.txt")), header());
    dialogs.expectInput(prompt("S/UA", "Save all notes as UniCode"), "all.utf16");
    menuItem("mnuSaveUnicodeAll")->trigger();
    // The header is plain ASCII, so its UTF-16 form is each byte followed by a zero byte, after
    // the byte order mark.
    std::string expected = "\xFF\xFE";
    for (char c : header())
        expected += std::string{c, '\0'};
    EXPECT_EQ(readFile(folder.file("all.utf16")), expected);
}

TEST_F(SaveTest, TextAllOffersToSaveFirstAndExportsTheStoredNotes) {
    startAt({{"a", "one"}});
    type("x");
    dialogs.expectInput(prompt("S/TA", "Save all notes as Text"), "all.txt");
    // The prompt comes before the offer to save, and No exports what is stored.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::No);
    menuItem("mnuSaveTextAll")->trigger();
    // The file holds "one", not the edited "xone".
    EXPECT_EQ(readFile(folder.file("all.txt")), header() + "=== => a\r\none\r\n\r\n");
}

TEST_F(SaveTest, AFailedTextExportNamesTheFileAndKeepsTheLastName) {
    startAt({{"a", "one"}});
    const Text bad = "no-such-folder/out.txt";
    dialogs.expectInput(prompt("S/T", "Save as Text (current note)"), bad);
    // Opening a file in a missing folder fails with ENOENT, number 2.
    dialogs.expectMessage(std::string(std::strerror(ENOENT)) + " (2)\n" + bad,
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    leftClickSave();
    // The failed current-note export does not record the name.
    EXPECT_EQ(w().lastExportFile(), "");
    // The all-notes text export reports its own failure, so its name stays.
    dialogs.expectInput(prompt("S/TA", "Save all notes as Text"), bad);
    dialogs.expectMessage(std::string(std::strerror(ENOENT)) + " (2)\n" + bad);
    menuItem("mnuSaveTextAll")->trigger();
    // Here the name is recorded despite the failure.
    EXPECT_EQ(w().lastExportFile(), bad);
}

TEST_F(SaveTest, ExeWithoutTheStubSaysItIsMissingAndKeepsTheOldFile) {
    startAt({{"a", "one"}});
    // An older file already sits at the target name.
    writeFile(folder.file("notes.exe"), "old");
    dialogs.expectInput(prompt("S/Exe", "Save as self executable file (all notes)"), "notes.exe");
    // The stub must sit in the collection folder, named Dravik.
    dialogs.expectMessage(folder.file("Dravik") + "\nmissing", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    menuItem("mnuSaveExe")->trigger();
    // Without the stub, the old file is not overwritten.
    EXPECT_EQ(readFile(folder.file("notes.exe")), "old");
}

TEST_F(SaveTest, ExeThatFailsNamesTheNoteItWasWritingAndLeavesNoOutput) {
    // The second note (Gęś) runs past the end of the body file.
    writeFile(base() + ".ind", "0 4 a\r\n4 4 G\xEA\x9C\r\n");
    // The body file has 5 bytes, so the second note's 4 bytes from offset 4 run past its end.
    writeFile(base() + ".txb", "aaaab");
    ASSERT_TRUE(start(base()));
    // With the stub present, the export reaches the notes.
    writeFile(folder.file("Dravik"), "STUB");
    dialogs.expectInput(prompt("S/Exe", "Save as self executable file (all notes)"), "notes");
    // The message names the note being written when the read failed.
    dialogs.expectMessage("Input past end of file (62)\nG\xEA\x9C", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    menuItem("mnuSaveExe")->trigger();
    // No partial output is left behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("notes")));
}

TEST_F(SaveTest, ExeWritesTheStubTheNotesAndTheTrailerCuttingLongBodies) {
    // b's body is one byte over the 32000 limit.
    startAt({{"b", std::string(32001, 'x')}, {"a", "one"}});
    writeFile(folder.file("Dravik"), "STUB");
    dialogs.expectInput(prompt("S/Exe", "Save as self executable file (all notes)"), "notes");
    // A message names each note that was cut.
    dialogs.expectMessage("b\nBytes above 32000 ignored.");
    menuItem("mnuSaveExe")->trigger();
    // Reads the written file back; it must end in a trailer and report no failure.
    const SelfExecContents read = readSelfExecutable(folder.file("notes"), false);
    EXPECT_TRUE(read.hasTrailer);
    EXPECT_FALSE(read.failure);
    // Notes come out in list order, with b cut to exactly 32000 bytes.
    EXPECT_EQ(read.notes, (std::vector<NoteRecord>{{"a", "one"}, {"b", std::string(32000, 'x')}}));
    // The file starts with the stub's bytes.
    EXPECT_EQ(readFile(folder.file("notes")).substr(0, 4), "STUB");
    EXPECT_EQ(w().lastExportFile(), "notes");
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(SaveTest, FileRunsTheShownNoteThroughTheGeneratorAndShowsTheReport) {
    startAt({{"A", "from a note"}});
    w().controls().cmdNew->click();
    // The backslash in "?\?" keeps the compiler from reading a trigraph; the first line names the
    // output file, and the second pulls in note A.
    type("?\?F=page.html\r\n<p>?\?-A!</p>");
    menuItem("mnuSaveFileAs")->trigger(); // asks no file name
    // Note A's body replaces the marker, and the line ends with CR LF.
    EXPECT_EQ(readFile(folder.file("page.html")), "<p>from a note</p>\r\n");
    // The label shows "1" on light green after a clean run.
    EXPECT_EQ(w().controls().lblStatus->text(), "1");
    EXPECT_EQ(w().controls().lblStatus->palette().color(QPalette::Window), QColor(192, 255, 192));
    // The generator reads the shown text without storing it.
    EXPECT_TRUE(w().textChanged()); // the note itself is not stored
    // The work file is removed once the run is done.
    EXPECT_FALSE(std::filesystem::exists(folder.file("Velmora0.tmp")));
}

TEST_F(SaveTest, FileKeepsTheWorkFilesAfterShiftClickOnTheStatusLabel) {
    startAt({});
    // A shift-click on the status label switches work-file keeping on and reports it.
    dialogs.expectMessage("Keep Work Files = True");
    QTest::mouseClick(w().controls().lblStatus, Qt::LeftButton, Qt::ShiftModifier);
    dialogs.expectMessage("1 errors");
    // "missing" names no note, so the run reports one error.
    type("?\?F=page.html\r\n?\?-missing!");
    menuItem("mnuSaveFileAs")->trigger();
    // After an error the label shows "2/1" on another colour.
    EXPECT_EQ(w().controls().lblStatus->text(), "2/1");
    EXPECT_EQ(w().controls().lblStatus->palette().color(QPalette::Window), QColor(192, 255, 255));
    // Both work files stay in the folder.
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora0.tmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Velmora1.tmp")));
}

TEST_F(SaveTest, FileSetsTheStatusLabelBeforeItsReportBoxes) {
    // The label is the answer the user reads behind the boxes: "Possible
    // loop", then the lines-missed warning, come over the finished label.
    startAt({{"loop", "a ?\?-loop!"}});
    w().controls().cmdNew->click();
    type("Velmora\r\nbefore any file\r\n?\?-loop!");
    std::vector<std::pair<Text, Text>> behind; // box text, label caption
    // Each message box records the label's caption at the moment it appears and checks the label's
    // colour.
    dialogs.onMessage = [&](const Text &text) {
        behind.emplace_back(text, ui::toText(w().controls().lblStatus->text()));
        EXPECT_EQ(w().controls().lblStatus->palette().color(QPalette::Window),
                  QColor(255, 192, 192))
            << "behind \"" << text << "\"";
    };
    // The boxes come in this order: the loop warning, then the missed-lines warning.
    dialogs.expectMessage("Possible loop\n(11 recursions)\n");
    dialogs.expectMessage("2 lines missed.\nSee file \"Velmora1.tmp\"");
    menuItem("mnuSaveFileAs")->trigger();
    ASSERT_EQ(behind.size(), 2u);
    // Both boxes already see the final caption, 11.
    EXPECT_EQ(behind[0].second, "11");
    EXPECT_EQ(behind[1].second, "11");
}

TEST_F(SaveTest, FileOnANoteThatIsNoGeneratorNoteLeavesTheLabel) {
    startAt({{"a", "plain text"}});
    // The message quotes the note's first line.
    dialogs.expectMessage(
        "First line must start with:\n\"?\?F=\" or \"Velmora\"\nIt is: \"plain text\"");
    menuItem("mnuSaveFileAs")->trigger();
    // The label keeps its blank caption.
    EXPECT_EQ(w().controls().lblStatus->text(), "   ");
}

} // namespace
} // namespace velmora::test
