// FrmMain: the commands on single notes and the title box. The decisions are
// the session's; the window reads the clipboard and moves the focus.
#include "editor/frm_main.h"

#include "editor/core/note_rules.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velmora::editor {

// Callers stop their command when this answers true.
bool FrmMain::PossiblySaveText() {
    return session_.possiblySaveText();
}

Text FrmMain::TakeFirstLineOfSelectedText() const {
    return firstLineOf(activeTextArea()->selectedText());
}

bool FrmMain::SaveThisText() {
    return session_.saveThisText();
}

void FrmMain::cmdSave_Click() {
    SaveThisText();
}

void FrmMain::NoNoteSelected() {
    session_.noNoteSelected();
}

// Any edit in either text area marks the note as changed for the session.
void FrmMain::txtA_Change() {
    session_.setTextChanged(true);
}

void FrmMain::cmdNew_Click() {
    NoNoteSelected();
    activeTextArea()->setFocus();
}

void FrmMain::cmdGet_Click() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    Text clip;
    // A clipboard with no text passes an empty Text. The focus moves only when the session accepts
    // the text.
    if (mime && mime->hasText())
        clip = ui::fromDisplayText(mime->text());
    if (session_.takeText(clip))
        activeTextArea()->setFocus();
}

void FrmMain::txtTitle_Click() {
    // A title that is not blank arms the double click. A blank one is filled with the first line
    // of the selection, if there is a selection.
    if (!trimBlanks(ui::toText(txtTitle->text())).empty()) {
        titleArmed_ = true;
        return;
    }
    titleArmed_ = false;
    if (activeTextArea()->selectionLength() > 0)
        txtTitle->setText(ui::toQString(TakeFirstLineOfSelectedText()));
}

void FrmMain::txtTitle_DblClick() {
    // Replaces a non-blank title only after a single click has armed it, so a stray double click
    // cannot overwrite it.
    if (titleArmed_ && activeTextArea()->selectionLength() > 0)
        txtTitle->setText(ui::toQString(TakeFirstLineOfSelectedText()));
}

void FrmMain::cmdRen_Click() {
    session_.rename();
}

void FrmMain::cmdDelete_Click() {
    session_.remove();
}

} // namespace velmora::editor
