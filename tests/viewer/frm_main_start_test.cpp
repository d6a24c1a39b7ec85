// The viewer's start-up: the help window, the hidden tools, the list of
// collections, the command line, opening a collection and its first note,
// and the reports of files that are missing or cannot be read.
#include "viewer_fixture.h"

#include "store/note_store.h"
#include "support/failing_file_system.h"
#include "ui/qo_help.h"

#include <QDir>
#include <QMenuBar>
#include <cerrno>
#include <filesystem>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The byte-escaped title sorts between the other two, so the list is not in raw byte order.
const std::vector<Note> kNotes = {{"zebra", "Z body"}, {"Ala", "A body"}, {"\xE6ma", "C body"}};

TEST_F(ViewerTest, AFolderWithoutCollectionsOpensTheWhiteboard) {
    ASSERT_TRUE(start());
    // With no collection, the viewer starts on the whiteboard with both lists hidden and the tools
    // item relabelled.
    EXPECT_TRUE(w().whiteboardOn());
    EXPECT_TRUE(w().lstF->isHidden());
    EXPECT_TRUE(w().lstN->isHidden());
    EXPECT_EQ(w().mnuToolsWhiteboard->text(), "Back to notes");
    EXPECT_TRUE(content().lines.empty());
    EXPECT_EQ(w().windowTitle(), "Ostrak: QO Presentation Viewer");
    EXPECT_TRUE(w().isMaximized());
}

TEST_F(ViewerTest, TheFirstCollectionOpensAtItsFirstTitleInOrder) {
    writeCollection(folder.file("beta"), {{"x", "beta body"}});
    writeCollection(folder.file("Alpha"), kNotes);
    // Neither a folder nor another extension is a collection.
    fs::create_directory(folder.file("Folder.txb"));
    writeFile(folder.file("Upper.TXB"), "");
    writeFile(folder.file("Notes.txt"), "");
    ASSERT_TRUE(start());
    EXPECT_EQ(fileList(), (std::vector<QString>{"Alpha", "beta"}));
    EXPECT_EQ(w().lstF->currentRow(), 0);
    EXPECT_EQ(w().windowTitle(), "Alpha QO Presentation Viewer");
    // The index and body paths are the collection name plus .ind and .txb.
    EXPECT_EQ(w().indexPath(), "Alpha.ind");
    EXPECT_EQ(w().textPath(), "Alpha.txb");
    EXPECT_EQ(titles(), (std::vector<Text>{"Ala", "\xE6ma", "zebra"}));
    EXPECT_EQ(w().selectedNote(), 0);
    EXPECT_EQ(w().noteIndex(), 0);
    EXPECT_EQ(w().noteText(), "A body");
    EXPECT_EQ(printed(), (std::vector<Text>{"A body"}));
    EXPECT_FALSE(w().whiteboardOn());
}

TEST_F(ViewerTest, ClickingATitleShowsItsBodyFromTop) {
    startWith(kNotes);
    // Row 2 of the sorted titles is "zebra", and its body is shown from the top.
    clickRow(w().lstN, 2);
    EXPECT_EQ(w().noteIndex(), 2);
    EXPECT_EQ(w().noteText(), "Z body");
    EXPECT_EQ(printed(), (std::vector<Text>{"Z body"}));
    EXPECT_EQ(w().scrollOffset(), 0);
    EXPECT_TRUE(w().pageMeasured());
}

TEST_F(ViewerTest, EqualTitlesShowTheirOwnBodiesAndBadIndexLinesAreSkipped) {
    writeFile(folder.file("Demo.txb"), "firstsecondthird");
    // Each index line holds an offset, a length and a title. "noblank" and "11 oneblank" lack a
    // field and are skipped. A title keeps its inner and trailing blanks.
    writeFile(folder.file("Demo.ind"), "0 5 same\r\nnoblank\r\n5 6 same\r\n11 oneblank\r\n"
                                       "11 5 a title  with blanks \r\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(titles(), (std::vector<Text>{"a title  with blanks ", "same", "same"}));
    EXPECT_EQ(w().store().index().entryNumberAt(2), 2);
    // The two equal titles keep their file order: row 1 reads offset 0 length 5, giving "first",
    // and row 2 reads offset 5 length 6, giving "second".
    clickRow(w().lstN, 1);
    EXPECT_EQ(w().noteText(), "first");
    clickRow(w().lstN, 2);
    EXPECT_EQ(w().noteText(), "second");
}

TEST_F(ViewerTest, HelpWindowCarriesTheViewerTextAndShowsFromItsMenu) {
    startWith(kNotes);
    const QString expected =
        "Main area (on the right) shows a selected note.  On the left, the top list shows Ostrak "
        "files in the current directory (select one).  The bottom list shows titles of the notes "
        "available in that file (select one).\n\n"
        "A frame can be drawn with the left mouse button.  Freedrawing is available with the "
        "right mouse button.  Margins in the main area are adjustable.\n\n"
        "Search = Find a note containing a given string (at least once) in the current file.\n\n"
        "Preferences = Colors and fonts can be changed for the Main area and both lists.  Colors "
        "and draw width can be changed for the frame and free-draw.  The frame can be filled or "
        "not.  Preferences are saved on exit.  You can Reset preferences to the values the "
        "program started with (File defaults) or the values the program is distributed with "
        "(Program defaults).\n\n"
        "Font: select font, < decrease, or > increase font size.\n\n"
        "Tools/Refresh = use when new Ostrak files were added (or deleted) to the current "
        "directory when the program was runing.\n\n"
        "Tools/Dir = Change the current directory.\n\n"
        "Tools/Margins = Display or set new margins.  Draw a frame to show new margins and then "
        "use the \"Set to current frame\" option.  The \"No margins\" option sets new margins to "
        "zero (all four of them).\n";
    EXPECT_EQ(w().helpWindow()->lblHelp->text(), expected);
    EXPECT_EQ(w().helpWindow()->windowTitle(), "Ostrak  2002-09-02");
    EXPECT_EQ(w().helpWindow()->lblHelp->width(), px(6300));
    EXPECT_FALSE(w().helpWindow()->isVisible());
    w().mnuHelp->trigger();
    EXPECT_TRUE(w().helpWindow()->isVisible());
}

TEST_F(ViewerTest, TheToolsThatChangeNotesShowOnlyWithAFileNamedQO) {
    enum class Log { None, File, Folder };
    // Three cases are checked: no QO, QO as a file and QO as a folder. Only the file makes the
    // five editing tools visible, while Refresh and Dir always are.
    for (Log log : {Log::None, Log::File, Log::Folder}) {
        SCOPED_TRACE(static_cast<int>(log));
        fs::remove_all(folder.file("QO"));
        if (log == Log::File)
            writeFile(folder.file("QO"), "");
        if (log == Log::Folder)
            fs::create_directory(folder.file("QO"));
        startWith(kNotes);
        for (QAction *tool : {w().mnuToolsWhiteboard, w().mnuToolsEdit, w().mnuToolsSaveThis,
                              w().mnuToolsSaveAll, w().mnuToolsTest})
            EXPECT_EQ(tool->isVisible(), log == Log::File) << tool->text().toStdString();
        EXPECT_TRUE(w().mnuToolsRefresh->isVisible());
        EXPECT_TRUE(w().mnuToolsChangeDir->isVisible());
    }
}

TEST_F(ViewerTest, MenusStandInTheirOrder) {
    startWith(kNotes);
    QStringList bar;
    for (QAction *a : w().menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Search", "&Preferences", "<", "&Font", ">", "&Tools", "&Help",
                                "E&xit"}));
    QStringList tools;
    for (QAction *a : w().mnuTools->actions())
        tools << a->text();
    EXPECT_EQ(tools, (QStringList{"Refresh", "Dir", "Margins", "Whiteboard", "Edit",
                                  "Save This Note", "Save All", "Test"}));
    QStringList preferences;
    for (QAction *a : w().mnuPreferences->actions())
        preferences << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(preferences,
              (QStringList{"Main", "File List", "Note List", "Frame", "Draw", "-", "Reset to:"}));
}

TEST_F(ViewerTest, ACollectionWithoutItsIndexIsReportedAndTheListReadAgain) {
    writeCollection(folder.file("Demo"), kNotes);
    writeFile(folder.file("Lone.txb"), "x");
    writeCollection(folder.file("Other"), {{"o", "other"}});
    ASSERT_TRUE(start());
    ASSERT_EQ(fileList(), (std::vector<QString>{"Demo", "Lone", "Other"}));

    dialogs.expectMessage("File Lone.ind is missing", MessageIcon::Critical, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // A missing index is reported, and nothing stays selected in lstF.
    clickRow(w().lstF, 1);
    EXPECT_EQ(w().lstF->selectedItems().size(), 0);
    // No title of Demo may read its body from the files of Lone.
    EXPECT_EQ(w().store().index().count(), 0);
    // The note already shown stays, along with the window title.
    EXPECT_EQ(w().noteText(), "A body");
    EXPECT_EQ(w().windowTitle(), "Demo QO Presentation Viewer");

    // A collection whose files went away is no longer listed; the index is
    // named when both are missing.
    fs::remove(folder.file("Other.ind"));
    fs::remove(folder.file("Other.txb"));
    dialogs.expectMessage("File Other.ind is missing", MessageIcon::Critical, MessageButtons::Ok,
                          DialogAnswer::Ok);
    // When both files are gone, the message names the index, and the collection is dropped from
    // the list when it is read again.
    clickRow(w().lstF, 2);
    EXPECT_EQ(fileList(), (std::vector<QString>{"Demo", "Lone"}));

    fs::remove(folder.file("Lone.txb"));
    writeFile(folder.file("Lone.ind"), "0 1 x\r\n");
    // With the index back but the body gone, the message names the .txb file.
    dialogs.expectMessage("File Lone.txb is missing");
    clickRow(w().lstF, 1);
    EXPECT_EQ(fileList(), (std::vector<QString>{"Demo"}));

    // Clicking Demo reads its three titles in again.
    clickRow(w().lstF, 0);
    EXPECT_EQ(w().noteText(), "A body");
    EXPECT_EQ(w().store().index().count(), 3);
}

TEST_F(ViewerTest, ANoteBeyondTheBodyFileIsReportedAndTheViewerStaysUsable) {
    writeFile(folder.file("Demo.txb"), "short");
    // The first entry runs past the 5-byte body. "broken" sorts first, so it is selected at start;
    // it reports error 62 and shows an empty note.
    writeFile(folder.file("Demo.ind"), "2 100 broken\r\n0 5 fine\r\n");
    dialogs.expectMessage("Input past end of file (62)\nDemo.txb", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start());
    EXPECT_EQ(w().selectedNote(), 0);
    EXPECT_EQ(w().noteText(), "");
    EXPECT_EQ(printed(), (std::vector<Text>{""}));
    clickRow(w().lstN, 1);
    EXPECT_EQ(w().noteText(), "short");
}

TEST_F(ViewerTest, AnIndexThatCannotBeReadIsReportedWithAnEmptyList) {
    writeCollection(folder.file("Demo"), kNotes);
    FailingFileSystem failing;
    ScopedFileSystem installed(failing);
    // The first open, of Demo.ind, fails, so the list is empty while Demo stays selected and named
    // in the title.
    failing.failAt(FailingFileSystem::Op::Open, 1, EIO);
    dialogs.expectMessage("Input/output error (5)\nDemo.ind", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start());
    EXPECT_EQ(w().store().index().count(), 0);
    EXPECT_EQ(w().windowTitle(), "Demo QO Presentation Viewer");
    clickRow(w().lstF, 0); // already selected: nothing happens
    // Refresh clears the selection, so the next click on row 0 opens Demo again and reads it.
    w().mnuToolsRefresh->trigger();
    clickRow(w().lstF, 0);
    EXPECT_EQ(w().noteText(), "A body");
}

TEST_F(ViewerTest, AWrongExtensionOnTheCommandLineEndsTheProgramAtOnce) {
    writeCollection(folder.file("Demo"), kNotes);
    dialogs.expectMessage("my notes.bak\nis not .ind or .txb", MessageIcon::None,
                          MessageButtons::Ok, DialogAnswer::Ok);
    // The bad extension is reported and end is called once. Nothing is loaded, and no settings
    // file is written.
    EXPECT_FALSE(start("\"my notes.bak\""));
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(w().store().index().count(), 0);
    EXPECT_FALSE(fs::exists(folder.file("Ostrak.ini")));
}

TEST_F(ViewerTest, TheCommandLineOpensTheCollectionItNamesInItsFolder) {
    const std::string notes = folder.file("my.notes");
    fs::create_directory(notes);
    writeCollection(notes + "/Alpha", {{"a", "alpha"}});
    writeCollection(notes + "/Filmy", {{"f", "films"}});
    writeCollection(folder.file("Demo"), kNotes);
    for (const std::string &argument :
         {"\" " + notes + "/Filmy.IND \"", notes + "/Filmy.txb", notes + "/Filmy"}) {
        SCOPED_TRACE(argument);
        // The working folder is reset each time, because opening a named collection makes its
        // folder current.
        fs::current_path(folder.path());
        // The argument is tried in three forms: quoted with blanks around it and an upper-case
        // .IND, with .txb, and with no extension.
        ASSERT_TRUE(start(argument));
        EXPECT_EQ(QDir::currentPath().toStdString(), notes);
        EXPECT_EQ(fileList(), (std::vector<QString>{"Alpha", "Filmy"}));
        EXPECT_EQ(w().lstF->currentRow(), 1);
        EXPECT_EQ(w().windowTitle(), "Filmy QO Presentation Viewer");
        EXPECT_EQ(w().noteText(), "films");
    }
}

TEST_F(ViewerTest, ANameThatIsNotListedOpensTheFirstCollection) {
    writeCollection(folder.file("Demo"), kNotes);
    writeCollection(folder.file("Extra"), {{"e", "extra"}});
    // A name that is not in the list falls back to the first collection, while a listed name opens
    // that collection.
    ASSERT_TRUE(start("Nothing"));
    EXPECT_EQ(w().windowTitle(), "Demo QO Presentation Viewer");
    EXPECT_EQ(w().noteText(), "A body");
    ASSERT_TRUE(start("Extra"));
    EXPECT_EQ(w().noteText(), "extra");
}

TEST_F(ViewerTest, ANameWithNoCollectionsAroundSelectsNothing) {
    ASSERT_TRUE(start("Nothing.ind"));
    // Unlike a start with no name, no collections with a name given does not switch to the
    // whiteboard.
    EXPECT_FALSE(w().whiteboardOn());
    EXPECT_EQ(w().lstF->count(), 0);
    EXPECT_EQ(w().windowTitle(), "Ostrak: QO Presentation Viewer");
}

TEST_F(ViewerTest, RefreshListsNewCollectionsAndKeepsTheNotes) {
    startWith(kNotes);
    writeCollection(folder.file("Added"), {{"n", "new"}});
    // Refresh reads the list again and clears its selection, but keeps the open titles and note.
    w().mnuToolsRefresh->trigger();
    EXPECT_EQ(fileList(), (std::vector<QString>{"Added", "Demo"}));
    EXPECT_TRUE(w().lstF->selectedItems().isEmpty());
    EXPECT_EQ(w().store().index().count(), 3);
    EXPECT_EQ(w().noteText(), "A body");
}

TEST_F(ViewerTest, DirOpensTheFirstCollectionOfTheNewFolder) {
    startWith(kNotes);
    const std::string other = folder.file("other");
    fs::create_directory(other);
    writeCollection(other + "/Next", {{"n", "next"}});
    // The answer names the new folder. It becomes current, and its first collection opens with its
    // first note.
    dialogs.expectInput("New directory ?", other, Text(folder.path()));
    w().mnuToolsChangeDir->trigger();
    EXPECT_EQ(QDir::currentPath().toStdString(), other);
    EXPECT_EQ(fileList(), (std::vector<QString>{"Next"}));
    EXPECT_EQ(w().noteText(), "next");
    EXPECT_EQ(titles(), (std::vector<Text>{"n"}));
}

TEST_F(ViewerTest, DirToAFolderWithoutCollectionsEmptiesBothLists) {
    startWith(kNotes);
    fs::create_directory(folder.file("empty"));
    dialogs.expectInput("New directory ?", "empty");
    // Both lists empty, but the last note's text is still held.
    w().mnuToolsChangeDir->trigger();
    EXPECT_EQ(w().lstF->count(), 0);
    EXPECT_EQ(w().store().index().count(), 0);
    EXPECT_EQ(w().noteText(), "A body");
}

TEST_F(ViewerTest, DirCancelledOrUnreachableKeepsEverything) {
    startWith(kNotes);
    // An empty answer changes nothing. A missing folder is reported with error 2, and the current
    // folder, list and titles all stay.
    dialogs.expectInput("New directory ?", "");
    w().mnuToolsChangeDir->trigger();
    dialogs.expectInput("New directory ?", folder.file("missing"));
    dialogs.expectMessage("Error 2\nNo such file or directory", MessageIcon::None,
                          MessageButtons::Ok, DialogAnswer::Ok);
    w().mnuToolsChangeDir->trigger();
    EXPECT_EQ(QDir::currentPath().toStdString(), folder.path());
    EXPECT_EQ(fileList(), (std::vector<QString>{"Demo"}));
    EXPECT_EQ(w().store().index().count(), 3);
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

// Another program packed the collection while the viewer shows it: the
// offsets of its list now point at other notes' bytes. A click reads the
// index again first, says so once, and shows the clicked note's own body
// under its own title.
TEST_F(ViewerTest, AClickAfterAnotherProgramPackedShowsTheClickedNotesOwnBody) {
    startWith({{"a", "first body"}, {"b", "second"}, {"c", "the third body"}});
    {
        NoteStore other(folder.file("Demo"));
        other.open();
        other.saveInPlace(0, "FIRST");
        other.remove(1);
        other.Pack();
    }
    dialogs.expectMessage("The collection was changed by another program and has been reloaded.",
                          MessageIcon::Information, MessageButtons::Ok, DialogAnswer::Ok);
    // Row 2 was "c" before the reload, and after it "c" is row 1 of the new list.
    clickRow(w().lstN, 2); // "c" in the list as it was read
    EXPECT_EQ(titles(), (std::vector<Text>{"a", "c"}));
    EXPECT_EQ(w().noteIndex(), 1);
    EXPECT_EQ(w().store().index().titleAt(w().noteIndex()), "c");
    EXPECT_EQ(w().noteText(), "the third body");
    EXPECT_EQ(printed(), (std::vector<Text>{"the third body"}));
    clickRow(w().lstN, 0); // said once: the list is the files' list now
    EXPECT_EQ(w().noteText(), "FIRST");
}

} // namespace
} // namespace velmora::test
