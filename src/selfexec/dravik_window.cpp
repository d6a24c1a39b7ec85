/*
 * Builds the viewer window and fills it from its own program file. Form_Load sets the caption and
 * reads the appended table. It then either hands the records to NotesBrowser or reports the
 * problem and calls endProgram_.
 */
#include "selfexec/dravik_window.h"

#include "store/self_exec.h"
#include "ui/text_bridge.h"

#include <QFileInfo>
#include <cstdlib>

namespace velmora::selfexec {

QString programCaption(const QString &ownPath) {
    // A copy of an exported file under another name is titled by that name.
    return QFileInfo(ownPath).completeBaseName();
}

DravikWindow::DravikWindow(Dialogs &dialogs, QWidget *parent)
    : ui::NotesBrowser(parent), dialogs_(dialogs), endProgram_([] { std::_Exit(1); }) {
    setObjectName("Form1");
    resize(designSize());
}

bool DravikWindow::Form_Load(const QString &ownPath) {
    setWindowTitle(programCaption(ownPath));
    SelfExecTable contents;
    try {
        contents = readSelfExecutableTable(ui::toNativePath(ownPath), false);
    } catch (const Failure &f) {
        dialogs_.message(f.message(), MessageIcon::Exclamation);
        endProgram_();
        // This is reached only when a replaced endProgram_ returns.
        return false;
    }
    if (!contents.found.hasTrailer) {
        dialogs_.message("Wrong ID: " + contents.found.magic, MessageIcon::Critical);
        endProgram_();
        return false;
    }
    setNotes(std::move(contents.records));
    // The records read before the failure are already shown, so the message comes after them.
    if (contents.found.failure)
        dialogs_.message(contents.found.failure->message(), MessageIcon::Exclamation);
    return true;
}

} // namespace velmora::selfexec
