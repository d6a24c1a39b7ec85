// FrmMain: the note in large-text windows (Ctrl+Shift+click on the text)
// and its colour lines as bands (Ctrl+click).
#include "editor/frm_main.h"

#include "editor/core/color_codes.h"
#include "editor/frm_big.h"
#include "editor/frm_color.h"
#include "ui/note_text_area.h"
#include "ui/text_bridge.h"

namespace velmora::editor {

// The mouse button is ignored and the modifier set must match exactly. With Alt added to either
// combination, nothing opens.
void FrmMain::txtA_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keys == Qt::ControlModifier)
        ShowFormColor();
    else if (keys == (Qt::ControlModifier | Qt::ShiftModifier))
        ShowFormText();
}

// The window has no parent and is shown non-modally. It is remembered through a QPointer, so
// closing and deleting it leaves no dangling entry.
void FrmMain::ShowFormText() {
    QFont font = activeTextArea()->font();
    auto *big = new FrmBig(txtTitle->text(), activeTextArea()->text(), font);
    largeTextWindows_.push_back(big);
    big->show();
}

// Windows already deleted read as null through their QPointer and are skipped, so the result lists
// only open windows.
std::vector<FrmBig *> FrmMain::largeTextWindows() const {
    std::vector<FrmBig *> open;
    for (const QPointer<FrmBig> &big : largeTextWindows_) {
        if (big)
            open.push_back(big);
    }
    return open;
}

void FrmMain::ShowFormColor() {
    std::vector<ColorLine> lines = findColorLines(activeTextArea()->text());
    if (lines.empty()) {
        dialogs_.message("No valid color codes");
        return;
    }
    std::vector<Text> codes;
    for (const ColorLine &line : lines)
        codes.push_back(line.code);
    FrmColor window(codes, *pickers_, this);
    if (runColorWindow_)
        runColorWindow_(window);
    else
        window.exec();
    const std::vector<Text> chosen = window.codes();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].code = chosen[i];
    // When writeBackColorCodes returns nothing, the text is left as it was and no edit is made.
    if (std::optional<Text> text = writeBackColorCodes(activeTextArea()->text(), lines))
        activeTextArea()->replaceAllAsEdit(*text);
}

} // namespace velmora::editor
