// The fixture of the editor session's tests: a temporary current folder, the
// scripted dialogs, and a session over a view of plain fields that behaves
// as the window's controls do.
#pragma once

#include "editor/core/editor_session.h"
#include "editor/core/editor_view.h"
#include "store/note_index.h"
#include "support/collection_builder.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::test {

using Notes = std::vector<Note>;

/// The message of a file failure with `err` on `path`.
inline Text failureText(int err, const std::string &path) {
    return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")\n" + path;
}

/// What the window shows, as fields. It keeps the habits of the window's
/// controls that the session relies on: every text shown counts as an edit
/// of the text area; a selection that changes by program runs the list
/// click, unless the list is being changed; a change of the index clears
/// the selection without a click.
class FakeView : public editor::EditorView {
public:
    editor::EditorSession *session = nullptr;

    Text titleBox;
    Text textBox;
    Text selection;    // the selected part of textBox
    int selected = -1; // the list's selection
    int rows = 0;      // the rows the list shows
    Text sizeLabel;    // "(number) length", empty when none
    Text fileLabel;    // "<notes> notes", as last drawn
    int collectionsOpened = 0;
    int listClicks = 0; // clicks the list passed on

    Text title() const override { return titleBox; }
    Text text() const override { return textBox; }
    Text selectedText() const override { return selection; }
    int selectedPosition() const override { return selected; }

    void showTitle(const Text &title) override { titleBox = title; }
    void showText(const Text &text) override {
        textBox = text;
        selection.clear();
        session->setTextChanged(true); // as the text area reports any new text
    }
    void clearNote() override {
        titleBox.clear();
        showText({});
        sizeLabel.clear();
    }
    void ShowNoteNumberAndSize() override {
        sizeLabel = "(" + std::to_string(session->currentIndex() + 1) + ") " +
                    std::to_string(session->noteLength());
    }
    void ShowTxbSize() override {
        fileLabel = std::to_string(session->store().index().count()) + " notes";
    }
    void collectionOpened() override {
        ++collectionsOpened;
        ShowTxbSize();
        sizeLabel.clear();
    }

    void selectQuietly(int pos) override { selected = inList(pos) ? pos : -1; }
    void selectListPosition(int pos) override {
        const int before = selected;
        selectQuietly(pos);
        if (selected != before && !changingIndex_) {
            ++listClicks;
            session->listClicked(selected);
        }
    }
    void beginIndexChange() override { changingIndex_ = true; }
    void endIndexChange(const NoteIndex &index) override {
        rows = index.count();
        selected = -1;
        changingIndex_ = false;
    }

private:
    bool inList(int pos) const { return pos >= 0 && pos < rows; }

    bool changingIndex_ = false;
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest() { view.session = &session; }

    std::string base(const std::string &name = "Notes") const { return folder.file(name); }
    std::string indexFile() const { return readFile(base() + ".ind"); }

    /// Builds the collection "Notes" from `notes` and opens it, any change
    /// on display dropped first (as the file label does).
    void open(const std::vector<Note> &notes) {
        writeCollection(base(), notes);
        session.setTextChanged(false);
        ASSERT_TRUE(session.loadFiles(base()));
    }
    /// The user edits the shown text into `text`.
    void edit(const Text &text) {
        view.textBox = text;
        session.setTextChanged(true);
    }
    /// The user clicks list position `pos`.
    void click(int pos) { view.selectListPosition(pos); }

    TempFolder folder;
    ScopedCurrentFolder cwd{folder.path()};
    ScriptedDialogs dialogs;
    FakeView view;
    editor::EditorSession session{dialogs, view};
};

} // namespace velmora::test
