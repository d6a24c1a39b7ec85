/*
 * Runs Qt's modal colour and font dialogs for the Pickers port, starting each from the given value
 * and returning the choice, or nothing once the dialog is cancelled.
 */
#include "ui/pickers.h"

#include <QFontDialog>

namespace velmora::ui {

std::optional<QColor> QtPickers::pickColor(const QColor &start, QWidget *parent) {
    QColorDialog dialog(start, parent);
    // The stored options are OR-ed onto the dialog's defaults, so the constructor's flags only
    // ever add to them.
    dialog.setOptions(dialog.options() | colorOptions_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> QtPickers::pickFont(const QFont &start, QWidget *parent) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, parent);
    // getFont returns a font even when cancelled, so only `ok` tells a choice from a cancel.
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace velmora::ui
