// FrmMain: opening a collection, the note list, the status labels and Pack.
#include "editor/frm_main.h"

#include "editor/core/note_rules.h"
#include "texttools/win1250.h"
#include "ui/note_list_view.h"
#include "ui/note_text_area.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QLocale>

namespace velmora::editor {
namespace {

// The digit-group separator of the user's locale, passed to the status and size texts so that
// large counts read in the local style.
Text groupSeparator() {
    return ui::toText(QLocale().groupSeparator());
}

} // namespace

// When the session cannot open `x`, the program ends and false is returned, so callers must not
// touch the window after a false answer.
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
    // Keeps lblSize flush with the window's right edge. For example, a window 800 wide and a label
    // 120 wide puts it at x = 680. A label wider than the window is left where it is.
    if (width() - lblSize->width() > 0)
        lblSize->move(width() - lblSize->width(), lblSize->y());
}

void FrmMain::selectListPosition(int pos) {
    lstI->selectRow(pos);
}

void FrmMain::selectQuietly(int pos) {
    lstI->selectQuietly(pos);
}

void FrmMain::beginIndexChange() {
    lstI->beginIndexChange();
}

// The list gets the new index before endIndexChange, so it redraws over the new rows rather than
// the old ones.
void FrmMain::endIndexChange(const NoteIndex &index) {
    lstI->setIndex(&index);
    lstI->endIndexChange();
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
    // Puts the cursor at the start so a long title shows its beginning rather than its end.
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
    session_.listClicked(selectedPosition());
}

void FrmMain::lblFile_Click() {
    // The current base name is converted to Windows-1250 to serve as the suggested answer. A blank
    // answer cancels.
    Text answer(
        trimBlanks(dialogs_.input("New file name?", {}, utf8ToWin1250(session_.collectionBase()))));
    if (answer.empty())
        return;
    // Unsaved text of the current collection is offered for saving here; once
    // the user has answered, it never follows into the next collection.
    if (PossiblySaveText())
        return;
    session_.setTextChanged(false);
    // The answer is converted back to UTF-8, the encoding the session's names use.
    LoadFiles(win1250ToUtf8(answer));
}

void FrmMain::lblStatus_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    // Only Shift on its own toggles the flag; Shift with Ctrl or Alt does nothing. Any mouse
    // button counts.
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
    // PossiblySaveText answers true when the user stopped the command. Pack also stops when the
    // session reports that the collection changed elsewhere.
    if (PossiblySaveText() || session_.collectionChangedElsewhere())
        return;
    activeTextArea()->setText("Wait...");
    // Paints "Wait..." right away, because the pack blocks the event loop until it is done.
    repaint();
    // The list position is taken before packing and reselected through the session once the list
    // is rebuilt.
    const int remembered = selectedPosition();
    {
        // The progress window lives only inside this block, so it closes before the text area is
        // cleared and the position is reselected.
        ui::QtProgress progress(this, "Packing the collection...");
        session_.pack(progress);
    }
    activeTextArea()->setText({});
    session_.selectAfterChange(remembered);
}

} // namespace velmora::editor
