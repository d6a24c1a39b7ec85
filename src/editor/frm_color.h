// FrmColor: the colour lines of a note as bands, one per line in text
// order, filling the window. A double click on a band opens the colour
// dialog on the band's colour; the codes the window ends with are read back
// by the caller.
#pragma once

#include "base/text.h"

#include <QDialog>
#include <QLabel>
#include <functional>
#include <vector>

namespace velmora::editor {

class FrmColor : public QDialog {
    Q_OBJECT

public:
    /// Asks for a colour starting from the given one; returns the start on
    /// Cancel.
    using ColorPicker = std::function<QColor(const QColor &start, QWidget *parent)>;

    FrmColor(const std::vector<Text> &codes, ColorPicker pickColor, QWidget *parent = nullptr);

    /// The codes of the bands, in order.
    std::vector<Text> codes() const;

    /// The bands, lblC(1)..lblC(n).
    std::vector<QLabel *> lblC;

    /// Double click on band `index` (0-based).
    void lblC_DblClick(size_t index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ColorPicker pickColor_;
};

/// The colour dialog with its custom colours shown.
QColor pickColorWithDialog(const QColor &start, QWidget *parent);

} // namespace velmora::editor
