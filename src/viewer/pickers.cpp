/*
 * Shows the Qt colour and font dialogs over parent_ and returns the choice, or nothing when the
 * user cancels.
 */
#include "viewer/pickers.h"

#include <QColorDialog>
#include <QFontDialog>

namespace velmora::viewer {

std::optional<QColor> QtPickers::pickColor(const QColor &start) {
    QColorDialog dialog(start, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> QtPickers::pickFont(const QFont &start) {
    bool ok = false;
    // getFont reports acceptance through `ok`; the font it returns on cancel is not used.
    const QFont font = QFontDialog::getFont(&ok, start, parent_);
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace velmora::viewer
