// The editor session saving: the offer to save on a click, and Save in place
// or as a new note with its questions.
#include "session_fixture.h"

#include <optional>
#include <utility>

namespace velmora::test {
namespace {

// --- The offer to save ------------------------------------------------------

TEST_F(SessionTest, ClickingAnotherNoteOffersToSaveTheChangedText) {
    // Each row sets the state before clicking position 1 and gives the expected offer, answers,
    // files, display and changed flag.
    struct Row {
        const char *name;
        bool edited;
        Text title;                     // in the title box when the click comes
        DialogAnswer answer;            // None: no offer
        std::optional<Text> titleAsked; // the answer to "Title?"
        Notes stored;
        Text shownTitle, shownText;
        int current;
        bool changed;
    };
    const Notes kAsOpened = {{"b", "one"}, {"c", "two"}};
    const Row rows[] = {
        {"unchanged: no offer",
         false,
         "b",
         DialogAnswer::None,
         {},
         kAsOpened,
         "c",
         "two",
         1,
         false},
        {"Yes saves in place, then shows the click",
         true,
         "b",
         DialogAnswer::Yes,
         {},
         {{"b", "edited"}, {"c", "two"}},
         "c",
         "two",
         1,
         false},
        // The new note sorts before the clicked one, which moves down.
        {"Yes under a new title",
         true,
         "a",
         DialogAnswer::Yes,
         {},
         {{"a", "edited"}, {"b", "one"}, {"c", "two"}},
         "c",
         "two",
         2,
         false},
        {"No drops the change", true, "b", DialogAnswer::No, {}, kAsOpened, "c", "two", 1, false},
        {"Cancel keeps the edited note",
         true,
         "b",
         DialogAnswer::Cancel,
         {},
         kAsOpened,
         "b",
         "edited",
         0,
         true},
        {"Yes without a title given saves nothing", true, "", DialogAnswer::Yes, Text(), kAsOpened,
         "", "edited", 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open(kAsOpened);
        if (row.edited)
            edit("edited");
        view.titleBox = row.title;
        if (row.answer != DialogAnswer::None)
            dialogs.expectMessage("Save the existing text?", MessageIcon::Question,
                                  MessageButtons::YesNoCancel, row.answer);
        if (row.titleAsked)
            dialogs.expectInput("Title?", *row.titleAsked);
        // The click is always on position 1 of the list as opened.
        click(1);
        dialogs.verifyDone();
        EXPECT_EQ(readCollection(base()), row.stored);
        EXPECT_EQ(view.titleBox, row.shownTitle);
        EXPECT_EQ(view.textBox, row.shownText);
        EXPECT_EQ(session.currentIndex(), row.current);
        EXPECT_EQ(view.selected, row.current) << "the selection is on the note shown";
        EXPECT_EQ(session.textChanged(), row.changed);
    }
}

// --- Save -------------------------------------------------------------------

TEST_F(SessionTest, SaveStoresInPlaceOrAsANewNoteAfterItsQuestions) {
    struct Row {
        // Each row gives the title box, the selection, the expected title question and
        // existing-title question, and whether the save stops.
        const char *name;
        Text title;
        // Its first line, not the text's, is offered as the title.
        Text selection;
        std::optional<std::pair<Text, Text>> askTitle;       // proposal, answer
        std::optional<std::pair<Text, DialogAnswer>> exists; // title, answer
        bool stops;
        Notes stored;
        int current;
    };
    // The first line, trimmed, is "First line". The whole text is 2 + 10 + 1 + 2 + 6 = 21
    // characters.
    const Text text = "  First line \r\nsecond";
    const Row rows[] = {
        {"its own title: in place", "a", "", {}, {}, false, {{"a", text}, {"c", "three"}}, 0},
        {"a new title, trimmed",
         "  b ",
         "",
         {},
         {},
         false,
         {{"a", "one"}, {"b", text}, {"c", "three"}},
         1},
        {"no title: the first line is proposed",
         " ",
         "",
         std::pair<Text, Text>{"First line", "b"},
         {},
         false,
         {{"a", "one"}, {"b", text}, {"c", "three"}},
         1},
        {"no title: the selection's first line is proposed",
         "",
         "ond\r\nx",
         std::pair<Text, Text>{"ond", " d "},
         {},
         false,
         {{"a", "one"}, {"c", "three"}, {"d", text}},
         2},
        {"no title given",
         "",
         "",
         std::pair<Text, Text>{"First line", ""},
         {},
         true,
         {{"a", "one"}, {"c", "three"}},
         0},
        {"another note's title, Cancel",
         "c",
         "",
         {},
         std::pair<Text, DialogAnswer>{"c", DialogAnswer::Cancel},
         true,
         {{"a", "one"}, {"c", "three"}},
         0},
        {"another note's title, Ok",
         "c",
         "",
         {},
         std::pair<Text, DialogAnswer>{"c", DialogAnswer::Ok},
         false,
         {{"a", "one"}, {"c", "three"}, {"c", text}},
         2},
        // A title asked for is never taken for the note's own: a second note.
        {"asked for its own title",
         "",
         "",
         std::pair<Text, Text>{"First line", "a"},
         std::pair<Text, DialogAnswer>{"a", DialogAnswer::Ok},
         false,
         {{"a", "one"}, {"a", text}, {"c", "three"}},
         1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        open({{"a", "one"}, {"c", "three"}});
        edit(text);
        view.titleBox = row.title;
        view.selection = row.selection;
        if (row.askTitle)
            dialogs.expectInput("Title?", row.askTitle->second, row.askTitle->first);
        if (row.exists)
            dialogs.expectMessage(
                "Title\n" + row.exists->first + "\nalready exists.\nSave under the same title?",
                MessageIcon::Exclamation, MessageButtons::OkCancel, row.exists->second);
        // True means the save stopped, and then nothing was written and the note stays changed.
        EXPECT_EQ(session.saveThisText(), row.stops);
        dialogs.verifyDone();
        EXPECT_EQ(readCollection(base()), row.stored);
        EXPECT_EQ(session.currentIndex(), row.current);
        EXPECT_EQ(view.selected, row.current);
        EXPECT_EQ(session.textChanged(), row.stops);
        EXPECT_EQ(view.textBox, text) << "the saved text stays on display";
        if (!row.stops) {
            // The label is the new 1-based position and the text's length, 21.
            EXPECT_EQ(view.sizeLabel,
                      "(" + std::to_string(row.current + 1) + ") " + std::to_string(text.size()));
        }
    }
}

TEST_F(SessionTest, SaveInPlaceRewritesTheIndexAndANewNoteAppendsALine) {
    // The bodies "one" (3 bytes) and "three" (5 bytes) fill offsets 0 to 7, so the body file is 8
    // bytes long.
    open({{"a", "one"}, {"c", "three"}});
    const int clicks = view.listClicks;
    edit("new one");
    view.titleBox = "a";
    // Saving in place appends the 7-byte body at offset 8 and rewrites the "a" line where it
    // stands. The old bytes stay in the body file.
    EXPECT_FALSE(session.saveThisText());
    EXPECT_EQ(indexFile(), "8 7 a\r\n3 5 c\r\n");
    EXPECT_EQ(view.listClicks, clicks) << "the note on display is not read again";

    edit("bee");
    view.titleBox = "b";
    // A new note appends its body at 8 + 7 = 15 and adds its line at the end of the index, not in
    // title order.
    EXPECT_FALSE(session.saveThisText());
    EXPECT_EQ(indexFile(), "8 7 a\r\n3 5 c\r\n15 3 b\r\n");
    // Selecting the new note counts as one more list click, unlike a save in place.
    EXPECT_EQ(view.listClicks, clicks + 1) << "the new note is selected as a click selects it";
    EXPECT_EQ(view.titleBox, "b");
}

} // namespace
} // namespace velmora::test
