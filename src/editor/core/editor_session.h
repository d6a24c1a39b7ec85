// EditorSession: the editor's decisions over one open collection, without a
// window.
//
// The session owns the open NoteStore, the list position of the note on
// display, that note's length and whether its text changed since it was
// shown or saved. It decides what the note commands do: the offer to save
// first and its three outcomes, a title that already exists, rename, delete,
// a new note and text taken in, and reading the collection again when
// another program changed it. It asks the user through the Dialogs port and
// reads and drives the window through EditorView, so that the same
// decisions run under FrmMain and in a test with plain fakes. It includes no
// Qt header.
//
// The routines keep the names of the window's routines they serve
// (possiblySaveText for PossiblySaveText, ...). A routine that returns true
// "stops": the command that called it goes no further, as the window's
// routines of the same name did.
#pragma once

#include "base/dialogs.h"
#include "base/failure.h"
#include "base/progress.h"
#include "editor/core/editor_view.h"
#include "store/collection_name.h"
#include "store/note_store.h"

#include <functional>
#include <memory>
#include <string>

namespace velmora::editor {

class EditorSession {
public:
    /// Starts with no collection (an empty store without files); `dialogs`
    /// and `view` must outlive the session.
    EditorSession(Dialogs &dialogs, EditorView &view);
    ~EditorSession();
    EditorSession(const EditorSession &) = delete;
    EditorSession &operator=(const EditorSession &) = delete;

    // --- The open collection -----------------------------------------------

    /// Opens the collection named by `x` (quotes, a ".ind" or ".txb" in any
    /// case, a bare name in the current folder) in place of the current
    /// one, and shows its first note. Returns false when the program must
    /// end: a name with another extension, a file that is no collection
    /// while none is open yet, a wrong access word. A collection that fails
    /// to open otherwise is reported and the current one stays (or, when
    /// none is open yet, the failed one is taken with an empty list, so
    /// that the window always names one).
    bool loadFiles(const std::string &x);
    /// Whether a collection has been opened.
    bool hasCollection() const { return !collectionBase_.empty(); }
    const NoteStore &store() const { return *store_; }
    /// The collection's path without extension (the system's encoding).
    const std::string &collectionBase() const { return collectionBase_; }
    /// The collection's name and folder, in Windows-1250.
    const Text &collectionName() const { return collectionName_; }
    const Text &collectionDir() const { return collectionDir_; }

    /// Reads the index file again; a failure is reported.
    void loadIndex();
    /// Packs the collection. Stopped by `progress`, the pair stays as it
    /// was and the list is read from it again; a failure is reported.
    void pack(Progress &progress);

    // --- The note on display -----------------------------------------------

    /// The list position of the note on display, -1 when none.
    int currentIndex() const { return currentIndex_; }
    /// The length of that note's body as it was read or saved.
    int64_t noteLength() const { return noteLength_; }
    /// Whether the text on display changed since it was shown or saved.
    bool textChanged() const { return textChanged_; }
    /// The window reports an edit (true), or text it shows that needs no
    /// saving (false).
    void setTextChanged(bool changed) { textChanged_ = changed; }

    /// The list click at `pos`: offers to save first, then shows the clicked
    /// note where it is after the save. Cancel or a failed save puts the
    /// selection back on the note on display.
    void listClicked(int pos);
    /// Reads the note at list position `pos` and shows it, reading the
    /// collection again first when another program changed it. A body that
    /// cannot be read is reported and shown empty.
    void showNote(int pos);
    /// Shows the note at `pos` that the search found: selects it, or shows
    /// it again when it is the selected one.
    void showFound(int pos);
    /// Makes `pos` the note on display with its text unchanged, and selects
    /// it as a click does (after Pack, Del and a save as a new note).
    void selectAfterChange(int pos);

    // --- The note commands -------------------------------------------------

    /// The offer to save changed text. Returns true when the caller must
    /// stop: Cancel (the selection goes back to the note on display) or a
    /// save that did not happen. Unchanged text and No return false.
    bool possiblySaveText();
    /// Saves the text on display under the title in the title box (asking
    /// for one when it is blank): in place when it is the note's own title,
    /// else as a new note, after asking when the title exists. Returns true
    /// when nothing was saved.
    bool saveThisText();
    /// New: after the offer to save, empties the title, the text and the
    /// selection.
    void noNoteSelected();
    /// Get: shows `clip` as the text of a new note, unless it is blank, the
    /// text on display is not, or the offer to save stops it. Returns
    /// whether it was shown.
    bool takeText(const Text &clip);
    /// Ren: gives the selected note the title in the title box. Changed
    /// text is saved instead.
    void rename();
    /// Del: removes the selected note after asking, and shows the note now
    /// at its place (the last one when it was last).
    void remove();

    // --- Another program's changes -----------------------------------------

    /// When another program changed the collection since it was read, reads
    /// it again, tells the user and returns true: the command then stops and
    /// the user repeats it on the fresh list.
    bool collectionChangedElsewhere();
    /// When another program changed the collection since it was read, reads
    /// it again and tells the user once; returns the position in the fresh
    /// list of the note that was at `pos` (-1 when it is gone), else `pos`.
    /// The position of the note on display follows it likewise.
    int followChangesElsewhere(int pos);

    /// Shows `failure` as "description (number)" and the file it names.
    void showFailure(const Failure &failure);

private:
    enum class Opened { Yes, Kept, NotACollection };
    /// Opens the collection `name` in place of the current one.
    Opened openCollection(const CollectionName &name);
    /// Runs `change` on the store inside a change of the index, then shows
    /// the file label; a failure is reported after the list shows the index
    /// as the files hold it, and the note on display is found again in it.
    /// Returns false when it failed.
    bool changeStore(const std::function<void()> &change);

    Dialogs &dialogs_;
    EditorView &view_;
    std::unique_ptr<NoteStore> store_;
    std::string collectionBase_;
    Text collectionName_;
    Text collectionDir_;
    int currentIndex_ = -1;
    int64_t noteLength_ = 0;
    bool textChanged_ = false;
};

} // namespace velmora::editor
