// The editor's start-up: opening a collection by name, the access word, the
// status labels, the settings file and closing the window.
#include "editor_fixture.h"

#include <QCloseEvent>
#include <filesystem>

namespace velmora::test {
namespace {

// Shortens the file checks below. It is true for any path that exists, file or folder.
bool exists(const std::string &path) {
    return std::filesystem::exists(path);
}

// With no command line, the base is "Notes" in the current folder. Both the .ind and .txb files
// are created even though they hold nothing.
TEST_F(EditorTest, NoCommandLineOpensNotesInTheCurrentFolderCreatingIt) {
    ASSERT_TRUE(start(""));
    EXPECT_TRUE(exists(folder.file("Notes.ind")));
    EXPECT_TRUE(exists(folder.file("Notes.txb")));
    EXPECT_EQ(w().collectionBase(), folder.file("Notes"));
    EXPECT_EQ(w().windowTitle(), "Notes Note Handler");
    // The status line's shape is "<count> notes  <bytes> bytes  File: <name> in <folder>", with
    // two blanks between parts.
    EXPECT_EQ(statusLine(), "0 notes  0 bytes  File: Notes in " + folder.path());
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(shownTitle(), "");
    EXPECT_FALSE(w().textChanged());
    // An empty collection has no current note, so the index is -1.
    EXPECT_EQ(w().currentIndex(), -1);
}

TEST_F(EditorTest, QuotedNameWithBlanksAndAnyCaseExtensionOpensThePair) {
    writeCollection(folder.file("my notes"), {{"a", "x"}});
    // The argument carries quotes, blanks inside the quotes and an upper-case extension. start
    // strips all three to reach the base "my notes".
    ASSERT_TRUE(start("\" " + folder.file("my notes.TXB") + " \""));
    EXPECT_EQ(w().collectionBase(), folder.file("my notes"));
    EXPECT_EQ(w().store()->index().count(), 1);
    // There is one note with the one-byte body "x", hence "1 notes  1 bytes".
    EXPECT_EQ(statusLine(), "1 notes  1 bytes  File: my notes in " + folder.path());
}

TEST_F(EditorTest, WrongExtensionShowsTheNameAndEndsAtOnce) {
    // The message shows only the name given. The start then ends at once, and endCalls counts one
    // end.
    dialogs.expectMessage("notes.txt\nis not .ind or .txb", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    EXPECT_FALSE(start("notes.txt"));
    EXPECT_EQ(endCalls, 1);
    EXPECT_FALSE(exists(folder.file("notes.ind")));
    EXPECT_FALSE(exists(folder.file("notes.txb")));
}

TEST_F(EditorTest, OpeningSelectsAndShowsTheFirstTitleInOrder) {
    // The titles are written unordered. The one shown first is "Ala", and index and list position
    // are both 0.
    startWith({{"zebra", "Z body"}, {"Ala", "A body"}, {"\xE6ma", "C body"}});
    EXPECT_EQ(w().currentIndex(), 0);
    EXPECT_EQ(w().selectedPosition(), 0);
    EXPECT_EQ(shownTitle(), "Ala");
    EXPECT_EQ(shownText(), "A body");
    // 6 is the byte length of "A body".
    EXPECT_EQ(sizeLabel(), "(1) 6");
    EXPECT_FALSE(w().textChanged());
}

TEST_F(EditorTest, StatusLineShowsUnusedBytesOnlyWhenThereAreSome) {
    writeCollection(base(), {{"a", "1234"}});
    // The body file is padded to 2000 bytes while the one note uses 4, so 1996 bytes belong to no
    // entry. Both numbers appear with thousands separators.
    writeFile(base() + ".txb", std::string(2000, 'x')); // 1996 bytes no entry names
    ASSERT_TRUE(start(base()));
    EXPECT_EQ(statusLine(), "1 notes  2,000 bytes (1,996 unused)  File: Notes in " + folder.path());
}

TEST_F(EditorTest, AccessWordRightAnswerOpensTheCollection) {
    // Here the first title's body is "*" followed by the access word. The masked prompt, titled
    // "Warning!", must get that word for the collection to open.
    writeCollection(base(), {{"0 lock", "*Sezam"}, {"b", "text"}});
    dialogs.expectMaskedInput("Virus encountered...", "Sezam", Text(), Text("Warning!"));
    EXPECT_TRUE(start(base()));
    EXPECT_EQ(endCalls, 0);
    EXPECT_EQ(shownText(), "*Sezam");
}

TEST_F(EditorTest, AccessWordIsCaseSensitiveAndAWrongOneEndsTheProgram) {
    writeCollection(base(), {{"!lock", "*Sezam"}});
    // "sezam" differs from "Sezam" only in case and is refused. start returns false and the
    // program end is called once.
    dialogs.expectMaskedInput("Virus encountered...", "sezam");
    EXPECT_FALSE(start(base()));
    EXPECT_EQ(endCalls, 1);
}

TEST_F(EditorTest, CancelledAccessWordPassesOnlyALoneStar) {
    writeCollection(base(), {{"lock", "*"}});
    // An empty answer matches only a body that is a lone "*", meaning an empty word.
    dialogs.expectMaskedInput("Virus encountered...", "");
    EXPECT_TRUE(start(base()));
    EXPECT_EQ(endCalls, 0);
}

TEST_F(EditorTest, AccessWordIsAskedAgainWhenOpenedFromTheFileLabel) {
    // Opening "Locked" through the file label (its prompt defaults to the current base) checks the
    // access word again. A wrong word ends the program just as at start-up.
    writeCollection(folder.file("Locked"), {{"a", "*key"}});
    ASSERT_TRUE(start(""));
    dialogs.expectInput("New file name?", "Locked", Text(folder.file("Notes")));
    dialogs.expectMaskedInput("Virus encountered...", "nope");
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(endCalls, 1);
}

TEST_F(EditorTest, UnreadableNoteShowsTheErrorAndAnEmptyText) {
    writeFile(base() + ".txb", "short");
    // Index lines are "offset length title". The entry "broken" asks for 100 bytes at offset 2 of
    // a 5-byte body file, so reading it fails. The entry "fine" covers exactly the 5 bytes.
    writeFile(base() + ".ind", "2 100 broken\r\n0 5 fine\r\n");
    dialogs.expectMessage("Error 62\nInput past end of file\n0", MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    ASSERT_TRUE(start(base()));
    EXPECT_EQ(shownTitle(), "broken");
    EXPECT_EQ(shownText(), "");
    EXPECT_FALSE(w().textChanged());
    // After the failed read, the other entry still loads normally.
    clickList(1);
    EXPECT_EQ(shownText(), "short");
}

TEST_F(EditorTest, FileLabelOpensAnotherCollection) {
    startWith({{"a", "first"}});
    writeCollection(folder.file("Other"), {{"x", "other"}});
    // The answer's blanks and its ".ind" extension are dropped, so it resolves to the base
    // "Other".
    dialogs.expectInput("New file name?", "  Other.ind ", Text(base()));
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(w().collectionBase(), folder.file("Other"));
    EXPECT_EQ(shownText(), "other");
    EXPECT_EQ(w().windowTitle(), "Other Note Handler");
}

TEST_F(EditorTest, AnEmptySizeLabelLeavesNoBox) {
    // The size label sizes itself to its text and has a background: with
    // no text it must not show as a small box, nor keep its old width.
    ASSERT_TRUE(start(base("Empty")));
    // A new, empty collection has an empty size label, and the label is hidden.
    EXPECT_FALSE(w().controls().lblSize->isVisible()) << "a new, empty collection";
    startWith({{"a", "first"}});
    EXPECT_TRUE(w().controls().lblSize->isVisible());
    writeCollection(folder.file("Other"), {});
    dialogs.expectInput("New file name?", "Other", Text(base()));
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    // Opening an empty collection from the file label clears the text and hides the label again.
    EXPECT_EQ(sizeLabel(), "");
    EXPECT_FALSE(w().controls().lblSize->isVisible())
        << "an empty collection opened from the file label";
}

// What LaTeX's makeindex writes into a ".ind" file.
const std::string kMakeindexOutput = "\\begin{theindex}\n  \\item alpha, 1\n\\end{theindex}\n";
// The message starts with this text, and the index file's path follows on the last line.
const Text kNotACollection = "Not a collection of notes: the file's lines are not index lines "
                             "(offset, length, title), and no body file was created beside it "
                             "(321)\n";

// An .ind file whose lines are not index lines ends the start. No body or lock file is created,
// and the .ind file is left byte for byte as it was.
TEST_F(EditorTest, AnIndexOfAnotherProgramEndsTheStartCreatingNothing) {
    writeFile(folder.file("book.ind"), kMakeindexOutput);
    dialogs.expectMessage(kNotACollection + folder.file("book.ind"), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    EXPECT_FALSE(start(folder.file("book.ind")));
    EXPECT_EQ(endCalls, 1);
    EXPECT_FALSE(exists(folder.file("book.txb")));
    EXPECT_FALSE(exists(folder.file("book.lock")));
    EXPECT_EQ(readFile(folder.file("book.ind")), kMakeindexOutput);
}

// The same file opened from the file label only shows the message. The open collection and its
// text stay, and nothing ends.
TEST_F(EditorTest, AnIndexOfAnotherProgramFromTheFileLabelKeepsTheCollection) {
    startWith({{"a", "first"}});
    writeFile(folder.file("book.ind"), kMakeindexOutput);
    dialogs.expectInput("New file name?", "book", Text(base()));
    dialogs.expectMessage(kNotACollection + folder.file("book.ind"), MessageIcon::Exclamation,
                          MessageButtons::Ok, DialogAnswer::Ok);
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(endCalls, 0);
    EXPECT_EQ(w().collectionBase(), base());
    EXPECT_EQ(shownText(), "first");
    EXPECT_FALSE(exists(folder.file("book.txb")));
    EXPECT_EQ(readFile(folder.file("book.ind")), kMakeindexOutput);
}

// An empty answer to the file-name prompt counts as Cancel.
TEST_F(EditorTest, FileLabelCancelledKeepsTheCollection) {
    startWith({{"a", "first"}});
    dialogs.expectInput("New file name?", "");
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(w().collectionBase(), base());
}

// The file name is asked first and the save offer comes after it. Cancel there keeps the old
// collection, the edited text and its changed flag.
TEST_F(EditorTest, FileLabelOffersToSaveAndCancelKeepsTheCollectionAndText) {
    startWith({{"a", "first"}});
    writeCollection(folder.file("Other"), {{"x", "other"}});
    type("more ");
    dialogs.expectInput("New file name?", "Other");
    dialogs.expectMessage("Save the existing text?", MessageIcon::Question,
                          MessageButtons::YesNoCancel, DialogAnswer::Cancel);
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(w().collectionBase(), base());
    EXPECT_EQ(shownText(), "more first");
    EXPECT_TRUE(w().textChanged());
}

// Answering No opens "Other" without writing "draft " anywhere. Both files on disk hold only their
// original notes.
TEST_F(EditorTest, UnsavedTextDeclinedNeverReachesTheNextCollection) {
    startWith({{"a", "first"}});
    writeCollection(folder.file("Other"), {{"x", "other"}});
    type("draft ");
    dialogs.expectInput("New file name?", "Other");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::No);
    QTest::mouseClick(w().controls().lblFile, Qt::LeftButton);
    EXPECT_EQ(w().collectionBase(), folder.file("Other"));
    EXPECT_EQ(shownText(), "other");
    EXPECT_FALSE(w().textChanged());
    EXPECT_EQ(readCollection(folder.file("Other")), (std::vector<Note>{{"x", "other"}}));
    EXPECT_EQ(readCollection(base()), (std::vector<Note>{{"a", "first"}}));
}

// Only a click with Shift alone toggles the setting, and either mouse button does. If the
// Shift+Ctrl click had toggled, the right-click would have set True again and the scripted "False"
// message would not match.
TEST_F(EditorTest, ShiftClickOnTheStatusLabelSwitchesKeepWorkFiles) {
    ASSERT_TRUE(start(""));
    dialogs.expectMessage("Keep Work Files = True", MessageIcon::Information, MessageButtons::Ok,
                          DialogAnswer::Ok);
    QTest::mouseClick(w().controls().lblStatus, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(w().keepWorkFiles());
    QTest::mouseClick(w().controls().lblStatus, Qt::LeftButton); // no Shift: nothing
    QTest::mouseClick(w().controls().lblStatus, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier);
    dialogs.expectMessage("Keep Work Files = False");
    QTest::mouseClick(w().controls().lblStatus, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(w().keepWorkFiles());
}

TEST_F(EditorTest, SettingsFileSetsFontAndStyle) {
    // The settings lines are font name, point size and style number, and blanks around the numbers
    // are allowed. Style 3 gives bold and italic, shown as the caption "ib" and spelled out in the
    // tooltip.
    writeFile(folder.file("Velmora.ini"), "Courier New\r\n 14.5 \r\n 3 \r\n");
    ASSERT_TRUE(start(""));
    QFont font = w().activeTextArea()->font();
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 14.5);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(w().GetBold(), 3);
    EXPECT_EQ(w().controls().cmdFontBold->text(), "ib");
    EXPECT_EQ(w().controls().cmdFont->toolTip(), "Courier New 14.5 bold italic");
}

// window.reset lets the second start build a fresh window. The first start, without a settings
// file, supplies the default size and weight to compare against.
TEST_F(EditorTest, SettingsFileWithOnlyAFontNameChangesOnlyTheName) {
    ASSERT_TRUE(start(""));
    QFont before = w().activeTextArea()->font();
    window.reset();
    writeFile(folder.file("Velmora.ini"), "Courier New\r\n");
    ASSERT_TRUE(start(""));
    QFont after = w().activeTextArea()->font();
    EXPECT_EQ(after.family(), "Courier New");
    EXPECT_DOUBLE_EQ(after.pointSizeF(), before.pointSizeF());
    EXPECT_EQ(after.bold(), before.bold());
}

TEST_F(EditorTest, ClosingWritesTheSettingsFile) {
    // A size written with a comma, "9,75", comes back on close as " 9 ". The font name and style 2
    // are written in the same blank-padded line layout.
    writeFile(folder.file("Velmora.ini"), "Courier New\r\n 9,75 \r\n 2 \r\n");
    ASSERT_TRUE(start(""));
    EXPECT_TRUE(w().close());
    EXPECT_EQ(readFile(folder.file("Velmora.ini")), "Courier New\r\n 9 \r\n 2 \r\n");
}

TEST_F(EditorTest, ClosingWithUnsavedTextAndCancelKeepsTheWindowAndWritesNothing) {
    startWith({{"a", "first"}});
    type("x");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    // Cancel refuses the close, and the settings file is not written at all.
    EXPECT_FALSE(w().close());
    EXPECT_TRUE(w().isVisible());
    EXPECT_FALSE(exists(folder.file("Velmora.ini")));
}

TEST_F(EditorTest, ClosingWithUnsavedTextAndYesSavesIt) {
    startWith({{"a", "first"}});
    type("x");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Yes);
    // Yes writes the edited text, "x" typed before "first", into the collection before the window
    // closes.
    EXPECT_TRUE(w().close());
    EXPECT_EQ(readCollection(base()), (std::vector<Note>{{"a", "xfirst"}}));
}

TEST_F(EditorTest, ResizeStretchesTheTextListAndTitleAndMovesTheSizeLabel) {
    startWith({{"a", "first"}});
    // QRect::right() and bottom() are one less than the edge, hence the +1. Each stretched control
    // must reach the 900 by 600 window's edge.
    w().resize(900, 600);
    QApplication::processEvents();
    const QRect text = w().activeTextArea()->geometry();
    EXPECT_EQ(text.right() + 1, 900);
    EXPECT_EQ(text.bottom() + 1, 600);
    // The second text area is expected to have exactly the active area's geometry.
    EXPECT_EQ(w().controls().txtA[1]->geometry(), text);
    EXPECT_EQ(w().controls().txtTitle->geometry().right() + 1, 900);
    EXPECT_EQ(w().controls().txtSearch->geometry().right() + 1, 900);
    EXPECT_EQ(w().controls().lstI->geometry().bottom() + 1, 600);
    EXPECT_EQ(w().controls().lblSize->geometry().right() + 1, 900);
}

} // namespace
} // namespace velmora::test
