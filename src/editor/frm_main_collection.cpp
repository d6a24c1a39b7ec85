// FrmMain: opening a collection, the note list, the status labels and Pack.
#include "editor/frm_main.h"

#include "base/file_util.h"
#include "base/platform.h"
#include "editor/core/note_rules.h"
#include "store/index_check.h"
#include "texttools/win1250.h"
#include "ui/note_list_view.h"
#include "ui/note_text_area.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QLocale>

namespace velmora::editor {
namespace {

Text groupSeparator() {
    return ui::toText(QLocale().groupSeparator());
}

} // namespace

bool FrmMain::LoadFiles(const std::string &x) {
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
        endProgram();
        return false;
    }
    if (!openCollection(*parsed))
        return !collectionBase_.empty(); // at start-up a refused file ends the program

    if (store_->index().empty()) {
        activeTextArea()->setText({});
        txtTitle->clear();
        textChanged_ = false;
        return true;
    }
    selectListPosition(0);

    const Text shown = activeTextArea()->text();
    if (asksAccessWord(shown)) {
        Text answer = dialogs_.maskedInput("Virus encountered...", "Warning!", "");
        if (!accessWordMatches(shown, answer)) {
            endProgram();
            return false;
        }
    }
    return true;
}

bool FrmMain::openCollection(const CollectionName &name) {
    auto next = std::make_unique<NoteStore>(name.base);
    try {
        next->open();
    } catch (const Failure &f) {
        showFailure(f);
        // A file that is no collection is never taken for one: at start-up
        // the program ends, as on a wrong extension, and creates nothing.
        if (f.number == kNotACollectionError) {
            if (collectionBase_.empty())
                endProgram();
            return false;
        }
        // A collection that cannot be opened replaces the current one only
        // when there is none yet, so that the window always names one.
        if (!collectionBase_.empty())
            return false;
    }
    lstI->changeIndex([&] {
        store_ = std::move(next);
        lstI->setIndex(&store_->index());
    });
    collectionBase_ = name.base;
    collectionName_ = utf8ToWin1250(name.name);
    collectionDir_ = utf8ToWin1250(name.dir);
    currentIndex_ = -1;
    setWindowTitle(ui::toQString(collectionName_ + " Note Handler"));
    ShowTxbSize();
    ui::setAutoSizeText(lblSize, {});
    return true;
}

void FrmMain::LoadIndex() {
    changeStore([this] { store_->LoadIndex(); });
}

void FrmMain::ShowTxbSize() {
    int64_t size = 0;
    try {
        size = store_->bodyFileSize();
    } catch (const Failure &) {
        // A body file that vanished shows as empty; the next command that
        // needs it reports the failure.
    }
    lblFile->setText(
        ui::toQString(statusLineText(store_->index().count(), size, store_->index().usedBytes(),
                                     collectionName_, collectionDir_, groupSeparator())));
    lblFile->adjustSize();
}

void FrmMain::ShowNoteNumberAndSize() {
    ui::setAutoSizeText(lblSize,
                        ui::toQString(sizeLabelText(currentIndex_, noteLength_, groupSeparator())));
    if (width() - lblSize->width() > 0)
        lblSize->move(width() - lblSize->width(), lblSize->y());
}

void FrmMain::lstI_Click() {
    // The clicked note, marked before the offer to save: saving the shown
    // text reselects its own note or adds a new entry that moves the others.
    const std::optional<NoteStore::NoteMark> clicked = store_->markAt(selectedPosition());
    if (PossiblySaveText()) {
        // Not saved: the edited note stays shown, and selected.
        selectQuietly(currentIndex_);
        return;
    }
    const int pos = store_->findAgain(clicked);
    if (pos < 0)
        return;
    selectQuietly(pos);
    showNote(pos);
}

void FrmMain::showNote(int pos) {
    // The clicked title belongs to the list as it was read; after another
    // program packed or rewrote the files, its offset would read another
    // note's bytes.
    pos = followChangesElsewhere(pos);
    if (pos < 0) {
        currentIndex_ = -1;
        txtTitle->clear();
        activeTextArea()->setText({});
        ui::setAutoSizeText(lblSize, {});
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
        activeTextArea()->setText({});
        dialogs_.message("Error " + std::to_string(f.number) + "\n" + f.description + "\n0",
                         MessageIcon::Exclamation);
        body.clear();
    }
    ShowNoteNumberAndSize();
    txtTitle->setText(ui::toQString(store_->index().titleAt(pos)));
    txtTitle->setCursorPosition(0);
    activeTextArea()->setText(body);
    textChanged_ = false;
}

void FrmMain::lblFile_Click() {
    Text answer(trimBlanks(dialogs_.input("New file name?", {}, utf8ToWin1250(collectionBase_))));
    if (answer.empty())
        return;
    // Unsaved text of the current collection is offered for saving here; once
    // the user has answered, it never follows into the next collection.
    if (PossiblySaveText())
        return;
    textChanged_ = false;
    LoadFiles(win1250ToUtf8(answer));
}

void FrmMain::lblStatus_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    if (modifiers != Qt::ShiftModifier)
        return;
    keepWorkFiles_ = !keepWorkFiles_;
    dialogs_.message(std::string("Keep Work Files = ") + (keepWorkFiles_ ? "True" : "False"),
                     MessageIcon::Information);
}

bool FrmMain::changeStore(const std::function<void()> &change) {
    // The shown note, to be found again when a failed change leaves the
    // list as another program's change made it.
    const std::optional<NoteStore::NoteMark> shown = store_->markAt(currentIndex_);
    std::optional<Failure> failure;
    lstI->changeIndex([&] {
        try {
            change();
        } catch (const Failure &f) {
            // The store has loaded the index again from the files; the list
            // shows it once the reset ends, before the message is shown.
            failure = f;
        }
    });
    ShowTxbSize();
    if (failure) {
        if (shown)
            currentIndex_ = store_->findAgain(shown);
        showFailure(*failure);
    }
    return !failure;
}

void FrmMain::showFailure(const Failure &failure) {
    Text text = failure.message();
    if (!failure.path.empty())
        text += "\n" + utf8ToWin1250(failure.path);
    dialogs_.message(text, MessageIcon::Exclamation);
}

bool FrmMain::collectionChangedElsewhere() {
    if (!store_->changedOnDisk())
        return false;
    followChangesElsewhere(-1);
    return true;
}

int FrmMain::followChangesElsewhere(int pos) {
    if (!store_->changedOnDisk())
        return pos;
    // The notes at `pos` and on display, to be found again in the fresh
    // list by their title and body (or by a title no other note shares).
    const std::optional<NoteStore::NoteMark> wanted = store_->markAt(pos);
    const std::optional<NoteStore::NoteMark> shown = store_->markAt(currentIndex_);
    LoadIndex();
    currentIndex_ = store_->findAgain(shown);
    const int now = store_->findAgain(wanted);
    selectQuietly(pos >= 0 ? now : currentIndex_);
    dialogs_.message("The collection was changed by another program and has been reloaded.",
                     MessageIcon::Information);
    return now;
}

void FrmMain::cmdPack_Click() {
    if (PossiblySaveText() || collectionChangedElsewhere())
        return;
    activeTextArea()->setText("Wait...");
    repaint();
    const int remembered = selectedPosition();
    {
        // Cancel stops Pack only before it swaps any file; the pair is then
        // as it was, and the list is read from it again.
        ui::QtProgress progress(this, "Packing the collection...");
        changeStore([&] {
            try {
                store_->Pack(progress);
            } catch (const Cancelled &) {
                store_->LoadIndex();
            }
        });
    }
    activeTextArea()->setText({});
    textChanged_ = false;
    currentIndex_ = remembered;
    selectListPosition(remembered);
}

} // namespace velmora::editor
