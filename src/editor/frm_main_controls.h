// FrmMainControls: the controls of the editor's main window, by the names
// the rest of the editor knows them.
//
// FrmMain builds them from its table of controls (frm_main.cpp) and keeps
// them privately, as a window keeps the controls a Qt Designer form made;
// tests and the editor's other windows reach them through
// FrmMain::controls().
#pragma once

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;

namespace velmora::ui {
class ClickLabel;
class NoteListView;
class CommandButton;
class NoteTextArea;
} // namespace velmora::ui

namespace velmora::editor {

struct FrmMainControls {
    ui::NoteListView *lstI = nullptr;
    ui::ClickLabel *lblFile = nullptr;
    ui::ClickLabel *lblSize = nullptr;
    QLabel *lblSearch = nullptr;
    QLineEdit *txtSearch = nullptr;
    ui::CommandButton *cmdNew = nullptr, *cmdGet = nullptr, *cmdStrip = nullptr,
                      *cmdLeading = nullptr, *cmdParg = nullptr, *cmdConvert = nullptr,
                      *cmdChInp = nullptr, *cmdCh = nullptr, *cmdFind = nullptr,
                      *cmdFontMinus = nullptr, *cmdFontBold = nullptr, *cmdFontPlus = nullptr,
                      *cmdFont = nullptr, *cmdScroll = nullptr, *cmdSave = nullptr,
                      *cmdRen = nullptr, *cmdDelete = nullptr, *cmdSaveAs = nullptr,
                      *cmdPack = nullptr, *cmdHelp = nullptr;
    ui::ClickLabel *lblStatus = nullptr;
    QLineEdit *txtTitle = nullptr;
    QListWidget *lstFont = nullptr;
    /// The text area that wraps long lines, and the one that scrolls them
    /// (cmdScroll switches between them).
    std::array<ui::NoteTextArea *, 2> txtA{};

    // The Convert menu, popped up by cmdConvert.
    QMenu *mnuConvert = nullptr;
    QAction *mnuConvertWI = nullptr, *mnuConvertIW = nullptr, *mnuConvertFixAa = nullptr;
    QMenu *mnuKrzaczki = nullptr;
    QAction *mnuKrzaczkiUni = nullptr, *mnuKrzaczkiUtf7 = nullptr, *mnuKrzaczkiUtf8 = nullptr,
            *mnuKrzaczkiAuto = nullptr;
    QAction *mnuConvert1313 = nullptr, *mnuConvertLcase = nullptr, *mnuConvertUcase = nullptr,
            *mnuReplace = nullptr;

    // The Save menu, popped up by a right click on cmdSaveAs.
    QMenu *mnuSaveFile = nullptr;
};

} // namespace velmora::editor
