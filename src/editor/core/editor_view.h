// EditorView: what the editor's session needs from the window that shows it.
//
// The session (editor_session.h) makes the editor's decisions without a
// window; it reads what the window shows (the title and the text, the
// selection) and tells it what to show and select through this interface.
// FrmMain implements it over its controls; the session's tests implement it
// over plain fields.
#pragma once

#include "base/text.h"

namespace velmora {
class NoteIndex;
}

namespace velmora::editor {

class EditorView {
public:
    virtual ~EditorView() = default;

    /// The title box's text as it stands, blanks included.
    virtual Text title() const = 0;
    /// The text of the note on display, as edited.
    virtual Text text() const = 0;
    /// The selected part of that text; empty when nothing is selected.
    virtual Text selectedText() const = 0;
    /// The list position selected, -1 when none.
    virtual int selectedPosition() const = 0;

    /// Shows `title` in the title box, from its start.
    virtual void showTitle(const Text &title) = 0;
    /// Shows `text` as the note's text.
    virtual void showText(const Text &text) = 0;
    /// Empties the title box, the text and the size label.
    virtual void clearNote() = 0;
    /// Shows the session's position and note length in the size label.
    virtual void ShowNoteNumberAndSize() = 0;
    /// Shows the count of notes and the body file's size in the file label.
    virtual void ShowTxbSize() = 0;
    /// Another collection was opened: the window names it and shows its
    /// file label, with no note number and size.
    virtual void collectionOpened() = 0;

    /// Selects list position `pos` (-1 clears the selection) without
    /// running the list click.
    virtual void selectQuietly(int pos) = 0;
    /// Selects list position `pos` (-1 clears the selection) as a click
    /// does: when the selection changes, the window passes the click on to
    /// EditorSession::listClicked.
    virtual void selectListPosition(int pos) = 0;

    /// Bracket every change of the store's index (and the change to another
    /// collection's): in between the list shows nothing and reports no
    /// click, afterwards it shows `index`.
    virtual void beginIndexChange() = 0;
    virtual void endIndexChange(const NoteIndex &index) = 0;
};

} // namespace velmora::editor
