// FrmBig: a note in a separate, freely sizeable large-text window for
// easier reading. Its text is never saved; the main window closes every one
// of them when it closes.
#pragma once

#include "base/text.h"

#include <QWidget>

namespace velmora::ui {
class NoteTextArea;
}

namespace velmora::editor {

class FrmBig : public QWidget {
    Q_OBJECT

public:
    FrmBig(const QString &caption, const Text &text, const QFont &font, QWidget *parent = nullptr);

    ui::NoteTextArea *txtBig;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace velmora::editor
