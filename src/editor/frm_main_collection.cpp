// FrmMain: opening a collection, the note list, the status labels and Pack.
#include "editor/frm_main.h"

#include "editor/note_rules.h"
#include "texttools/win1250.h"
#include "ui/note_list_model.h"
#include "ui/note_text_area.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QLocale>

namespace velmora::editor {
namespace {

Text groupSeparator() {
    return ui::toText(QLocale().groupSeparator());
}

} // namespace

bool FrmMain::LoadFiles(const std::string &x) {
    if (session_.loadFiles(x))
        return true;
    endProgram();
    return false;
}

void FrmMain::collectionOpened() {
    setWindowTitle(ui::toQString(session_.collectionName() + " Note Handler"));
    ShowTxbSize();
    ui::setAutoSizeText(lblSize, {});
}

void FrmMain::LoadIndex() {
    session_.loadIndex();
}

void FrmMain::ShowTxbSize() {
    const NoteStore &store = session_.store();
    int64_t size = 0;
    try {
        size = store.bodyFileSize();
    } catch (const Failure &) {
        // A body file that vanished shows as empty; the next command that
        // needs it reports the failure.
    }
    lblFile->setText(ui::toQString(
        statusLineText(store.index().count(), size, store.index().usedBytes(),
                       session_.collectionName(), session_.collectionDir(), groupSeparator())));
    lblFile->adjustSize();
}

void FrmMain::ShowNoteNumberAndSize() {
    ui::setAutoSizeText(lblSize,
                        ui::toQString(sizeLabelText(session_.currentIndex(), session_.noteLength(),
                                                    groupSeparator())));
    if (width() - lblSize->width() > 0)
        lblSize->move(width() - lblSize->width(), lblSize->y());
}

int FrmMain::selectedPosition() const {
    const QModelIndexList rows = lstI->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FrmMain::selectListPosition(int pos) {
    QItemSelectionModel *selection = lstI->selectionModel();
    if (pos < 0 || pos >= model_->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(pos);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstI->scrollTo(index);
}

void FrmMain::selectQuietly(int pos) {
    const bool was = suppressListClick_;
    suppressListClick_ = true;
    selectListPosition(pos);
    suppressListClick_ = was;
}

void FrmMain::beginIndexChange() {
    suppressListClick_ = true;
    model_->beginChange();
}

void FrmMain::endIndexChange(const NoteIndex &index) {
    model_->setIndex(&index);
    model_->endChange();
    suppressListClick_ = false;
}

Text FrmMain::title() const {
    return ui::toText(txtTitle->text());
}

Text FrmMain::text() const {
    return activeTextArea()->text();
}

Text FrmMain::selectedText() const {
    return activeTextArea()->selectedText();
}

void FrmMain::showTitle(const Text &title) {
    txtTitle->setText(ui::toQString(title));
    txtTitle->setCursorPosition(0);
}

void FrmMain::showText(const Text &text) {
    activeTextArea()->setText(text);
}

void FrmMain::clearNote() {
    txtTitle->clear();
    activeTextArea()->setText({});
    ui::setAutoSizeText(lblSize, {});
}

void FrmMain::lstI_Click() {
    if (suppressListClick_)
        return;
    session_.listClicked(selectedPosition());
}

void FrmMain::lblFile_Click() {
    Text answer(
        trimBlanks(dialogs_.input("New file name?", {}, utf8ToWin1250(session_.collectionBase()))));
    if (answer.empty())
        return;
    // Unsaved text of the current collection is offered for saving here; once
    // the user has answered, it never follows into the next collection.
    if (PossiblySaveText())
        return;
    session_.setTextChanged(false);
    LoadFiles(win1250ToUtf8(answer));
}

void FrmMain::lblStatus_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    if (modifiers != Qt::ShiftModifier)
        return;
    keepWorkFiles_ = !keepWorkFiles_;
    dialogs_.message(std::string("Keep Work Files = ") + (keepWorkFiles_ ? "True" : "False"),
                     MessageIcon::Information);
}

void FrmMain::showFailure(const Failure &failure) {
    session_.showFailure(failure);
}

void FrmMain::cmdPack_Click() {
    if (PossiblySaveText() || session_.collectionChangedElsewhere())
        return;
    activeTextArea()->setText("Wait...");
    repaint();
    const int remembered = selectedPosition();
    {
        ui::QtProgress progress(this, "Packing the collection...");
        session_.pack(progress);
    }
    activeTextArea()->setText({});
    session_.selectAfterChange(remembered);
}

} // namespace velmora::editor
