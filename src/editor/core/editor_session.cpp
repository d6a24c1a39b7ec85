#include "editor/core/editor_session.h"

#include "base/errors.h"
#include "base/platform.h"
#include "editor/core/note_rules.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"

namespace velmora::editor {
namespace {

/// Brackets a change of the index for the view, also when the change throws;
/// the view then shows the index of the store as it is at the end (another
/// store's after a collection was opened).
class IndexChange {
public:
    IndexChange(EditorView &view, const std::unique_ptr<NoteStore> &store)
        : view_(view), store_(store) {
        view_.beginIndexChange();
    }
    ~IndexChange() { view_.endIndexChange(store_->index()); }
    IndexChange(const IndexChange &) = delete;
    IndexChange &operator=(const IndexChange &) = delete;

private:
    EditorView &view_;
    const std::unique_ptr<NoteStore> &store_;
};

} // namespace

EditorSession::EditorSession(Dialogs &dialogs, EditorView &view)
    : dialogs_(dialogs), view_(view), store_(std::make_unique<NoteStore>(std::string())) {}

EditorSession::~EditorSession() = default;

bool EditorSession::loadFiles(const std::string &x) {
    std::string name = stripQuotes(x);
    std::string folder;
    try {
        folder = platform::currentFolder();
    } catch (const Failure &) {
        // Without a current folder a bare name cannot be placed; it is then
        // taken relative to wherever the process stands.
    }
    std::optional<CollectionName> parsed = parseCollectionName(name, folder);
    if (!parsed) {
        dialogs_.message(utf8ToWin1250(name) + "\n" + kNotIndOrTxb);
        return false;
    }
    switch (openCollection(*parsed)) {
    case Opened::NotACollection:
        // At start-up a file that is no collection ends the program, as a
        // wrong extension does, and creates nothing.
        return hasCollection();
    case Opened::Kept:
        return true;
    case Opened::Yes:
        break;
    }

    if (store_->index().empty()) {
        view_.clearNote();
        textChanged_ = false;
        return true;
    }
    view_.selectListPosition(0);

    const Text shown = view_.text();
    if (asksAccessWord(shown)) {
        Text answer = dialogs_.maskedInput("Virus encountered...", "Warning!", "");
        if (!accessWordMatches(shown, answer))
            return false;
    }
    return true;
}

EditorSession::Opened EditorSession::openCollection(const CollectionName &name) {
    auto next = std::make_unique<NoteStore>(name.base);
    try {
        next->open();
    } catch (const Failure &f) {
        showFailure(f);
        // A file that is no collection is never taken for one.
        if (f.number == kNotACollectionError.number)
            return Opened::NotACollection;
        // A collection that cannot be opened replaces the current one only
        // when there is none yet, so that the window always names one.
        if (hasCollection())
            return Opened::Kept;
    }
    {
        IndexChange change(view_, store_);
        store_ = std::move(next);
    }
    collectionBase_ = name.base;
    collectionName_ = utf8ToWin1250(name.name);
    collectionDir_ = utf8ToWin1250(name.dir);
    currentIndex_ = -1;
    view_.collectionOpened();
    return Opened::Yes;
}

void EditorSession::loadIndex() {
    changeStore([this] { store_->LoadIndex(); });
}

void EditorSession::pack(Progress &progress) {
    // Cancel stops Pack only before it swaps any file; the pair is then as
    // it was, and the list is read from it again.
    changeStore([&] {
        try {
            store_->Pack(progress);
        } catch (const Cancelled &) {
            store_->LoadIndex();
        }
    });
}

bool EditorSession::changeStore(const std::function<void()> &change) {
    // The shown note, to be found again when a failed change leaves the
    // list as another program's change made it.
    const std::optional<NoteStore::NoteMark> shown = store_->markAt(currentIndex_);
    std::optional<Failure> failure;
    {
        IndexChange reset(view_, store_);
        try {
            change();
        } catch (const Failure &f) {
            // The store has loaded the index again from the files; the list
            // shows it once the change ends, before the message is shown.
            failure = f;
        }
    }
    view_.ShowTxbSize();
    if (failure) {
        if (shown)
            currentIndex_ = store_->findAgain(shown);
        showFailure(*failure);
    }
    return !failure;
}

void EditorSession::showFailure(const Failure &failure) {
    dialogs_.message(failureBoxText(failure), MessageIcon::Exclamation);
}

void EditorSession::listClicked(int pos) {
    // The clicked note, marked before the offer to save: saving the shown
    // text reselects its own note or adds a new entry that moves the others.
    const std::optional<NoteStore::NoteMark> clicked = store_->markAt(pos);
    if (possiblySaveText()) {
        // Not saved: the edited note stays shown, and selected.
        view_.selectQuietly(currentIndex_);
        return;
    }
    const int now = store_->findAgain(clicked);
    if (now < 0)
        return;
    view_.selectQuietly(now);
    showNote(now);
}

void EditorSession::showNote(int pos) {
    // The clicked title belongs to the list as it was read; after another
    // program packed or rewrote the files, its offset would read another
    // note's bytes.
    pos = followChangesElsewhere(pos);
    if (pos < 0) {
        currentIndex_ = -1;
        view_.clearNote();
        textChanged_ = false;
        return;
    }
    currentIndex_ = pos;
    noteLength_ = store_->index().entryAt(pos).length;
    Text body;
    try {
        const platform::FileLock lock = store_->lockUnchanged();
        InputFile file(store_->txbPath());
        body = store_->GetOneText(file, pos);
    } catch (const Failure &f) {
        view_.showText({});
        dialogs_.message(failureErrorBoxText(f) + "\n0", MessageIcon::Exclamation);
        body.clear();
    }
    view_.ShowNoteNumberAndSize();
    view_.showTitle(Text(store_->index().titleAt(pos)));
    view_.showText(body);
    textChanged_ = false;
}

void EditorSession::showFound(int pos) {
    currentIndex_ = pos;
    if (pos == view_.selectedPosition())
        showNote(pos); // selecting it again would not show it again
    else
        view_.selectListPosition(pos);
}

void EditorSession::selectAfterChange(int pos) {
    textChanged_ = false;
    currentIndex_ = pos;
    view_.selectListPosition(pos);
}

bool EditorSession::possiblySaveText() {
    if (!textChanged_)
        return false;
    switch (dialogs_.message("Save the existing text?", MessageIcon::Question,
                             MessageButtons::YesNoCancel)) {
    case DialogAnswer::Yes:
        return saveThisText();
    case DialogAnswer::No:
        return false;
    default:
        // Undo a selection the user may just have made.
        view_.selectQuietly(currentIndex_);
        return true;
    }
}

bool EditorSession::saveThisText() {
    if (collectionChangedElsewhere())
        return true;
    Text noteTitle(trimBlanks(view_.title()));
    const Text text = view_.text();
    bool askedForTitle = false;
    if (noteTitle.empty()) {
        const Text selected = view_.selectedText();
        Text proposal = !selected.empty() ? firstLineOf(selected) : proposeTitle(text);
        Text answer = dialogs_.input("Title?", {}, proposal);
        if (answer.empty())
            return true;
        noteTitle = Text(trimBlanks(answer));
        askedForTitle = true;
    }

    const NoteIndex &index = store_->index();
    if (!askedForTitle && currentIndex_ >= 0 && currentIndex_ < index.count() &&
        noteTitle == index.titleAt(currentIndex_)) {
        const int pos = currentIndex_;
        if (!changeStore([&] { store_->saveInPlace(pos, text); })) {
            view_.selectQuietly(currentIndex_);
            return true;
        }
        view_.selectQuietly(currentIndex_);
        noteLength_ = static_cast<int64_t>(text.size());
        view_.ShowNoteNumberAndSize();
        textChanged_ = false;
        return false;
    }

    for (int pos = 0; pos < index.count(); ++pos) {
        if (index.titleAt(pos) != noteTitle)
            continue;
        DialogAnswer answer = dialogs_.message("Title\n" + noteTitle +
                                                   "\nalready exists.\nSave under the same title?",
                                               MessageIcon::Exclamation, MessageButtons::OkCancel);
        if (answer == DialogAnswer::Cancel)
            return true;
        break;
    }

    int newPos = -1;
    if (!changeStore([&] { newPos = store_->saveAsNew(text, noteTitle); })) {
        view_.selectQuietly(currentIndex_);
        return true;
    }
    selectAfterChange(newPos);
    return false;
}

void EditorSession::noNoteSelected() {
    if (possiblySaveText())
        return;
    view_.clearNote();
    textChanged_ = false;
    view_.selectQuietly(-1);
    currentIndex_ = -1;
}

bool EditorSession::takeText(const Text &clip) {
    if (trimBlanks(clip).empty()) {
        dialogs_.message("No text in Clipboard", MessageIcon::Question);
        return false;
    }
    if (!trimBlanks(view_.text()).empty()) {
        dialogs_.message("Text not empty.\nClick \"New\" first.", MessageIcon::Question);
        return false;
    }
    if (possiblySaveText())
        return false;
    view_.showText(clip);
    textChanged_ = true; // text that came from elsewhere is not in the collection yet
    return true;
}

void EditorSession::rename() {
    if (textChanged_) {
        saveThisText();
        return;
    }
    if (collectionChangedElsewhere())
        return;
    const int pos = view_.selectedPosition();
    if (pos < 0) {
        dialogs_.message("Nothing to rename", MessageIcon::Question);
        return;
    }
    const Text t(trimBlanks(view_.title()));
    if (t.empty()) {
        dialogs_.message("Enter a new title", MessageIcon::Question);
        return;
    }
    if (t == store_->index().titleAt(pos)) {
        dialogs_.message("Current title is:\n" + t + "\nUse a new title to rename",
                         MessageIcon::Question);
        return;
    }
    int newPos = -1;
    if (!changeStore([&] { newPos = store_->rename(pos, t); })) {
        view_.selectQuietly(currentIndex_);
        return;
    }
    view_.selectQuietly(newPos);
    currentIndex_ = newPos;
    if (newPos >= 0)
        view_.ShowNoteNumberAndSize(); // the note's number follows its new place
}

void EditorSession::remove() {
    if (collectionChangedElsewhere())
        return;
    const int pos = view_.selectedPosition();
    if (pos < 0) {
        dialogs_.message("No item selected for deletion");
        return;
    }
    if (dialogs_.message("Delete " + Text(store_->index().titleAt(pos)) + " ?",
                         MessageIcon::Question, MessageButtons::OkCancel,
                         DialogAnswer::Cancel) != DialogAnswer::Ok)
        return;
    if (!changeStore([&] { store_->remove(pos); })) {
        view_.selectQuietly(currentIndex_);
        return;
    }
    const int count = store_->index().count();
    selectAfterChange(pos < count ? pos : count - 1);
}

bool EditorSession::collectionChangedElsewhere() {
    if (!store_->changedOnDisk())
        return false;
    followChangesElsewhere(-1);
    return true;
}

int EditorSession::followChangesElsewhere(int pos) {
    if (!store_->changedOnDisk())
        return pos;
    // The notes at `pos` and on display, to be found again in the fresh
    // list by their title and body (or by a title no other note shares).
    const std::optional<NoteStore::NoteMark> wanted = store_->markAt(pos);
    const std::optional<NoteStore::NoteMark> shown = store_->markAt(currentIndex_);
    loadIndex();
    currentIndex_ = store_->findAgain(shown);
    const int now = store_->findAgain(wanted);
    view_.selectQuietly(pos >= 0 ? now : currentIndex_);
    dialogs_.message("The collection was changed by another program and has been reloaded.",
                     MessageIcon::Information);
    return now;
}

} // namespace velmora::editor
