// FrmColor: the colour lines of a note as bands, one per line in text
// order, filling the window. A double click on a band asks the pickers'
// colour dialog, starting from the band's colour; the codes the window ends
// with are read back by the caller.
#pragma once

#include "base/text.h"

#include <QDialog>
#include <QLabel>
#include <vector>

namespace velmora::ui {
class Pickers;
}

namespace velmora::editor {

class FrmColor : public QDialog {
    Q_OBJECT

public:
    /// `pickers` answer a double click on a band; they must outlive the
    /// window.
    FrmColor(const std::vector<Text> &codes, ui::Pickers &pickers, QWidget *parent = nullptr);

    /// The codes of the bands, in order.
    std::vector<Text> codes() const;

    /// The bands, lblC(1)..lblC(n).
    std::vector<QLabel *> lblC;

    /// Double click on band `index` (0-based). Cancel keeps the band's
    /// colour and writes its code again, in lower case.
    void lblC_DblClick(size_t index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::Pickers &pickers_;
};

} // namespace velmora::editor
