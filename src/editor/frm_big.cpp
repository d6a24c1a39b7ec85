/*
 * A top-level window that shows one note's text in a text area filling it. It deletes itself on
 * close, and each resize makes the area cover the whole client size again.
 */
#include "editor/frm_big.h"

#include "ui/note_text_area.h"
#include "ui/twips.h"

#include <QResizeEvent>

namespace velmora::editor {

FrmBig::FrmBig(const QString &caption, const Text &text, const QFont &font, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("frmBig");
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(caption);
    txtBig = new ui::NoteTextArea(true, this);
    txtBig->setObjectName("txtBig");
    txtBig->setFont(font);
    txtBig->setText(text);
    resize(ui::twipsToPixels(5880), ui::twipsToPixels(3600));
}

void FrmBig::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The area follows every resize, so the window has no margins.
    txtBig->setGeometry(0, 0, event->size().width(), event->size().height());
}

} // namespace velmora::editor
