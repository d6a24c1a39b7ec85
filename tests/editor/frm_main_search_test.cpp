// The search box: Enter finds the next note, in list order, that holds the
// string, and shows it with the string selected.
#include "editor_fixture.h"

namespace velmora::test {
namespace {

// Adds two helpers: one runs a single search from the search box, the other reads what the search
// left selected in the text.
class SearchTest : public EditorTest {
protected:
    // Setting the box text alone does not search. The Return key press is what runs it, so each
    // call is exactly one search step.
    void search(const Text &s) {
        w().controls().txtSearch->setText(ui::toQString(s));
        QTest::keyClick(w().controls().txtSearch, Qt::Key_Return);
    }
    Text selected() { return w().activeTextArea()->selectedText(); }
};

// In list order, "key" is at offset 4 in b ("one " is 4 characters) and at offset 0 in d. Starting
// from the first note, a, the search finds b, then d, then wraps back to b.
TEST_F(SearchTest, EnterVisitsTheNotesAfterTheSelectedOneThenFromTheTop) {
    startWith({{"a", "no"}, {"b", "one key"}, {"c", "nothing"}, {"d", "key two"}});
    search("key");
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(w().selectedPosition(), 1);
    EXPECT_EQ(shownTitle(), "b");
    EXPECT_EQ(w().activeTextArea()->selectionStart(), 4);
    EXPECT_EQ(selected(), "key");
    // A found string is kept as findText, which later Find prompts use as their default.
    EXPECT_EQ(w().findText(), "key");
    search("key");
    EXPECT_EQ(shownTitle(), "d");
    EXPECT_EQ(w().activeTextArea()->selectionStart(), 0);
    search("key"); // past the end: from the top again
    EXPECT_EQ(shownTitle(), "b");
}

TEST_F(SearchTest, AStringOnlyInTheSelectedNoteIsFoundLastAndShownAgain) {
    // The selection start is 18 because "line\r\n" counts as 6 characters and "here is the " as
    // 12, so the CR and LF each count as one.
    startWith({{"a", "x"}, {"b", "line\r\nhere is the word"}, {"c", "y"}});
    // With b selected, only b holds "word". The search passes over c and then a, and comes back to
    // b last.
    clickList(1);
    search("word");
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(shownText(), "line\r\nhere is the word");
    EXPECT_EQ(w().activeTextArea()->selectionStart(), 18);
    EXPECT_EQ(selected(), "word");
}

TEST_F(SearchTest, WithNothingSelectedTheSearchStartsAtTheFirstNote) {
    startWith({{"a", "key"}, {"b", "key"}});
    // cmdNew leaves no note selected, so the first note is searched too, and "a" wins over "b".
    w().controls().cmdNew->click();
    search("key");
    EXPECT_EQ(shownTitle(), "a");
}

TEST_F(SearchTest, NotFoundSaysSoAndChangesNothing) {
    startWith({{"a", "Key"}, {"b", "other"}});
    clickList(1);
    // The message shows "key" trimmed of blanks. "Key" in note a does not match, so the comparison
    // here is case-sensitive.
    dialogs.expectMessage("String:\nkey\nNot found", MessageIcon::None, MessageButtons::Ok,
                          DialogAnswer::Ok);
    search("  key ");
    EXPECT_EQ(w().currentIndex(), 1);
    EXPECT_EQ(shownText(), "other");
    // A miss leaves findText as it was, which is empty here.
    EXPECT_EQ(w().findText(), "");
}

TEST_F(SearchTest, BlankSearchOrEmptyListDoesNothing) {
    startWith({{"a", "text"}});
    // No dialog is scripted for a blank-only search, and the selection stays at note 0.
    search("   ");
    EXPECT_EQ(w().currentIndex(), 0);
    // The window is destroyed first so that start can build a new one over the empty folder.
    window.reset();
    TempFolder empty;
    ScopedCurrentFolder inEmpty(empty.path());
    ASSERT_TRUE(start(""));
    search("x"); // no "Not found": there is nothing to search
}

TEST_F(SearchTest, UnsavedTextIsOfferedForSavingFirst) {
    startWith({{"a", "one"}, {"b", "key"}});
    // The typed "x" marks the text changed. Cancel on the save prompt stops the search before it
    // moves, and "xone" stays shown.
    type("x");
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    search("key");
    EXPECT_EQ(w().currentIndex(), 0);
    EXPECT_EQ(shownText(), "xone");
}

TEST_F(SearchTest, PolishLettersAreFoundByTheirBytes) {
    // The needle is the same byte sequence as the end of b's body. The test expects a match and
    // selection on those bytes as stored.
    startWith({{"a", "nic"}, {"b", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9"}});
    search("g\xEA\x9Cl\xB9");
    EXPECT_EQ(shownTitle(), "b");
    EXPECT_EQ(selected(), "g\xEA\x9Cl\xB9");
}

} // namespace
} // namespace velmora::test
