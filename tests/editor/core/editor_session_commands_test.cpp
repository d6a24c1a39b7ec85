// The editor session's New, Get, Ren and Del.
#include "session_fixture.h"

#include <optional>

namespace velmora::test {
namespace {

// --- New and Get ------------------------------------------------------------

TEST_F(SessionTest, NewClearsTheNoteUnlessTheOfferToSaveIsCancelled) {
    open({{"a", "one"}});
    edit("x");
    // noNoteSelected is New. Cancel leaves the note, its text and the selection as they were.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::Cancel);
    session.noNoteSelected();
    EXPECT_EQ(view.textBox, "x");
    EXPECT_EQ(session.currentIndex(), 0);
    EXPECT_EQ(view.selected, 0);

    // No clears the boxes and the selection without saving, so the files keep the old body.
    dialogs.expectMessage("Save the existing text?", DialogAnswer::No);
    session.noNoteSelected();
    EXPECT_EQ(view.titleBox, "");
    EXPECT_EQ(view.textBox, "");
    EXPECT_EQ(view.sizeLabel, "");
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(session.currentIndex(), -1);
    EXPECT_FALSE(session.textChanged());
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}}));
}

TEST_F(SessionTest, GetTakesTextOnlyIntoAnEmptyNote) {
    // Each row gives the display, whether it was edited, the clipboard, and any refusal or save
    // offer expected, and says whether takeText should take the text.
    struct Row {
        const char *name;
        Text shown;
        bool edited;
        Text clip;
        std::optional<Text> refusal;
        std::optional<DialogAnswer> offer;
        bool taken;
    };
    const Row rows[] = {
        {"an empty note", "", false, "clip", {}, {}, true},
        {"blanks on display count as empty", "  ", false, "clip", {}, {}, true},
        {"a blank clipboard", "", false, "   ", "No text in Clipboard", {}, false},
        {"text on display", "x", false, "clip", "Text not empty.\nClick \"New\" first.", {}, false},
        // Blanks typed over an emptied note: the offer to save comes first.
        {"changed blanks, Cancel", " ", true, "clip", {}, DialogAnswer::Cancel, false},
        {"changed blanks, No", " ", true, "clip", {}, DialogAnswer::No, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a freshly loaded collection, so no state carries over from the row
        // before.
        ASSERT_TRUE(session.loadFiles(base()));
        view.textBox = row.shown;
        session.setTextChanged(row.edited);
        if (row.refusal)
            dialogs.expectMessage(*row.refusal, MessageIcon::Question, MessageButtons::Ok,
                                  DialogAnswer::Ok);
        if (row.offer)
            dialogs.expectMessage("Save the existing text?", *row.offer);
        // The display counts as empty when it holds only blanks. A blank clipboard or a non-blank
        // display is refused. Edited blanks bring the save offer first: Cancel stops the take, No
        // lets it go on.
        EXPECT_EQ(session.takeText(row.clip), row.taken);
        dialogs.verifyDone();
        EXPECT_EQ(view.textBox, row.taken ? row.clip : row.shown);
        // Taking the text marks the note changed. A refusal leaves the flag as set before.
        EXPECT_EQ(session.textChanged(), row.taken || row.edited);
    }
}

// --- Rename -----------------------------------------------------------------

TEST_F(SessionTest, RenameRefusesWithoutANewTitleOrASelection) {
    struct Row {
        Text title;
        bool selected;
        Text message;
    };
    const Row rows[] = {
        {"x", false, "Nothing to rename"},
        {"   ", true, "Enter a new title"},
        {" a ", true, "Current title is:\na\nUse a new title to rename"},
    };
    open({{"a", "one"}});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        view.selected = row.selected ? 0 : -1;
        view.titleBox = row.title;
        dialogs.expectMessage(row.message, MessageIcon::Question, MessageButtons::Ok,
                              DialogAnswer::Ok);
        session.rename();
        dialogs.verifyDone();
        // The index line is unchanged: offset 0, length 3, title "a".
        EXPECT_EQ(indexFile(), "0 3 a\r\n");
    }
}

TEST_F(SessionTest, RenameMovesTheSelectedNoteAndFollowsIt) {
    open({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    // The title is trimmed to "zz". The list is ordered by title, so the note moves from 0 to 2
    // and the session follows it there.
    view.titleBox = " zz ";
    session.rename();
    EXPECT_EQ(readCollection(base()), (Notes{{"b", "two"}, {"c", "three"}, {"zz", "one"}}));
    EXPECT_EQ(session.currentIndex(), 2);
    EXPECT_EQ(view.selected, 2);
    // The size label shows the note's 1-based position and its body length: position 3, and "one"
    // has 3 characters.
    EXPECT_EQ(view.sizeLabel, "(3) 3");
    EXPECT_EQ(view.textBox, "one");
    // Following the renamed note reads nothing again, so the click count stays at 1.
    EXPECT_EQ(view.listClicks, 1) << "only the click that opened the collection";
}

// With the text changed, rename saves a new note under the new title. The old note keeps its old
// body.
TEST_F(SessionTest, RenameWithChangedTextSavesItUnderTheNewTitleInstead) {
    open({{"a", "one"}});
    edit("xone");
    view.titleBox = "b";
    session.rename();
    EXPECT_EQ(readCollection(base()), (Notes{{"a", "one"}, {"b", "xone"}}));
    EXPECT_FALSE(session.textChanged());
}

// --- Delete -----------------------------------------------------------------

TEST_F(SessionTest, DeleteAsksThenShowsTheNoteNowAtThatPlace) {
    struct Row {
        const char *name;
        Notes notes;
        int selected;
        // Each row gives the notes, the selected position, the answer to the question and the
        // expected files and display after remove().
        std::optional<DialogAnswer> answer; // nothing: "No item selected"
        Notes stored;
        int current;
        Text shown;
    };
    const Notes abc = {{"a", "one"}, {"b", "two"}, {"c", "three"}};
    const Row rows[] = {
        {"nothing selected", abc, -1, {}, abc, 0, "unsaved"},
        {"Cancel", abc, 1, DialogAnswer::Cancel, abc, 1, "unsaved"},
        {"in the middle", abc, 1, DialogAnswer::Ok, {{"a", "one"}, {"c", "three"}}, 1, "three"},
        {"the last", abc, 2, DialogAnswer::Ok, {{"a", "one"}, {"b", "two"}}, 1, "two"},
        // Nothing is left to show: the text stays, so that Save stores it again.
        {"the only one", {{"a", "one"}}, 0, DialogAnswer::Ok, {}, -1, "unsaved"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open(row.notes);
        // A real note is clicked first so that a note is current, then the selection is set to the
        // row's value, even -1.
        click(row.selected < 0 ? 0 : row.selected);
        edit("unsaved");
        view.selected = row.selected;
        if (!row.answer)
            dialogs.expectMessage("No item selected for deletion", MessageIcon::None,
                                  MessageButtons::Ok, DialogAnswer::Ok);
        else
            dialogs.expectMessage("Delete " + row.notes[row.selected].first + " ?",
                                  MessageIcon::Question, MessageButtons::OkCancel, *row.answer,
                                  DialogAnswer::Cancel);
        session.remove();
        dialogs.verifyDone();
        EXPECT_EQ(readCollection(base()), row.stored);
        // The file label counts the notes left in the files.
        EXPECT_EQ(view.fileLabel, std::to_string(row.stored.size()) + " notes");
        EXPECT_EQ(session.currentIndex(), row.current);
        EXPECT_EQ(view.textBox, row.shown);
        // Only a confirmed deletion clears the changed flag. Refusals and Cancel keep it.
        EXPECT_EQ(session.textChanged(), row.answer != DialogAnswer::Ok)
            << "a deletion drops the edits";
    }
}

} // namespace
} // namespace velmora::test
