// FrmMain: the commands on single notes and the title box.
#include "editor/frm_main.h"

#include "editor/core/note_rules.h"
#include "ui/note_list_model.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velmora::editor {

bool FrmMain::PossiblySaveText() {
    if (!textChanged_)
        return false;
    switch (dialogs_.message("Save the existing text?", MessageIcon::Question,
                             MessageButtons::YesNoCancel)) {
    case DialogAnswer::Yes:
        return SaveThisText();
    case DialogAnswer::No:
        return false;
    default:
        // Undo a selection the user may just have made.
        selectQuietly(currentIndex_);
        return true;
    }
}

Text FrmMain::TakeFirstLineOfSelectedText() const {
    return firstLineOf(activeTextArea()->selectedText());
}

bool FrmMain::SaveThisText() {
    if (collectionChangedElsewhere())
        return true;
    Text noteTitle(trimBlanks(ui::toText(txtTitle->text())));
    const Text text = activeTextArea()->text();
    bool askedForTitle = false;
    if (noteTitle.empty()) {
        Text proposal = activeTextArea()->selectionLength() > 0 ? TakeFirstLineOfSelectedText()
                                                                : proposeTitle(text);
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
            selectQuietly(currentIndex_);
            return true;
        }
        selectQuietly(currentIndex_);
        noteLength_ = static_cast<int64_t>(text.size());
        ShowNoteNumberAndSize();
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
        selectQuietly(currentIndex_);
        return true;
    }
    textChanged_ = false;
    currentIndex_ = newPos;
    selectListPosition(newPos);
    return false;
}

void FrmMain::NoNoteSelected() {
    if (PossiblySaveText())
        return;
    txtTitle->clear();
    activeTextArea()->setText({});
    ui::setAutoSizeText(lblSize, {});
    textChanged_ = false;
    selectQuietly(-1);
    currentIndex_ = -1;
}

void FrmMain::cmdNew_Click() {
    NoNoteSelected();
    activeTextArea()->setFocus();
}

void FrmMain::cmdGet_Click() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    Text clip;
    if (mime && mime->hasText())
        clip = ui::fromDisplayText(mime->text());
    if (trimBlanks(clip).empty()) {
        dialogs_.message("No text in Clipboard", MessageIcon::Question);
        return;
    }
    if (!trimBlanks(activeTextArea()->text()).empty()) {
        dialogs_.message("Text not empty.\nClick \"New\" first.", MessageIcon::Question);
        return;
    }
    if (PossiblySaveText())
        return;
    activeTextArea()->setText(clip);
    activeTextArea()->setFocus();
}

void FrmMain::txtTitle_Click() {
    if (!trimBlanks(ui::toText(txtTitle->text())).empty()) {
        titleArmed_ = true;
        return;
    }
    titleArmed_ = false;
    if (activeTextArea()->selectionLength() > 0)
        txtTitle->setText(ui::toQString(TakeFirstLineOfSelectedText()));
}

void FrmMain::txtTitle_DblClick() {
    if (titleArmed_ && activeTextArea()->selectionLength() > 0)
        txtTitle->setText(ui::toQString(TakeFirstLineOfSelectedText()));
}

void FrmMain::cmdRen_Click() {
    if (textChanged_) {
        SaveThisText();
        return;
    }
    if (collectionChangedElsewhere())
        return;
    const int pos = selectedPosition();
    if (pos < 0) {
        dialogs_.message("Nothing to rename", MessageIcon::Question);
        return;
    }
    const Text t(trimBlanks(ui::toText(txtTitle->text())));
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
        selectQuietly(currentIndex_);
        return;
    }
    selectQuietly(newPos);
    currentIndex_ = newPos;
    if (newPos >= 0)
        ShowNoteNumberAndSize(); // the note's number follows its new place
}

void FrmMain::cmdDelete_Click() {
    if (collectionChangedElsewhere())
        return;
    const int pos = selectedPosition();
    if (pos < 0) {
        dialogs_.message("No item selected for deletion");
        return;
    }
    if (dialogs_.message("Delete " + Text(store_->index().titleAt(pos)) + " ?",
                         MessageIcon::Question, MessageButtons::OkCancel,
                         DialogAnswer::Cancel) != DialogAnswer::Ok)
        return;
    if (!changeStore([&] { store_->remove(pos); })) {
        selectQuietly(currentIndex_);
        return;
    }
    const int count = store_->index().count();
    currentIndex_ = pos < count ? pos : count - 1;
    textChanged_ = false;
    selectListPosition(currentIndex_);
}

} // namespace velmora::editor
