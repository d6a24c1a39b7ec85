// FrmMain: the editor's main window over one open collection.
//
// The window wires its controls to the editor's session (editor_session.h),
// which owns the open collection and the shown note's state and makes the
// decisions of the note commands; the window shows what the session decides
// through the EditorView it implements. The text tools, fonts, exports and
// help stay here, over the core's functions. The routines keep the names the
// rest of the editor knows them by (LoadFiles, PossiblySaveText,
// SaveThisText, ...); the controls are private, reached through controls().
//
// The class is split over several files: frm_main.cpp (the table of
// controls, start-up, layout, settings, help, closing),
// frm_main_collection.cpp (the list, the labels, Pack),
// frm_main_notes.cpp (the note commands), frm_main_search.cpp (the search
// box), frm_main_font.cpp (the font buttons and word wrap),
// frm_main_tools.cpp (the text tools, the Convert menu and the Alt-key
// letters) and frm_main_save.cpp (the exports).
#pragma once

#include "base/dialogs.h"
#include "base/failure.h"
#include "base/progress.h"
#include "editor/core/editor_session.h"
#include "editor/core/editor_view.h"
#include "editor/frm_main_controls.h"
#include "store/note_store.h"
#include "store/run_log.h"
#include "texttools/find_replace.h"
#include "texttools/text_result.h"
#include "ui/note_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::ui {
class Pickers;
class QoHelp;
} // namespace velmora::ui

namespace velmora::editor {

class FrmBig;
class FrmColor;

class FrmMain : public QWidget, private FrmMainControls, private EditorView {
    Q_OBJECT

public:
    /// `programFolder` is the folder of the running program, where its
    /// companion programs lie.
    FrmMain(Dialogs &dialogs, const QString &programFolder, QWidget *parent = nullptr);
    ~FrmMain() override;

    /// The start-up sequence, with the program's arguments joined by single
    /// blanks. Returns false when the program was ended (wrong extension or
    /// access word).
    bool Form_Load(const QString &commandLine);

    /// How the program ends at once, without any closing step. The default
    /// leaves the process immediately; tests record the call instead.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }
    /// The clock of run-log records; the system's by default.
    void setClock(const Clock &clock) { clock_ = &clock; }

    // Opening a collection and showing notes.
    bool LoadFiles(const std::string &x);
    void LoadIndex();
    void ShowTxbSize() override;
    void ShowNoteNumberAndSize() override;

    // The note commands.
    bool PossiblySaveText();
    bool SaveThisText();
    void NoNoteSelected();
    Text TakeFirstLineOfSelectedText() const;

    // Fonts of the text area in use, and word wrap.
    int GetBold() const;
    void SetBoldAndItalic(int ii);
    void SetcmdFontToolTip();
    void EndFontChange();
    /// The character set of the text area in use (kept with its font).
    int charSet() const { return charSets_[activeText_]; }

    // The large-text and colour windows (frm_main_windows.cpp).
    void ShowFormText();
    void ShowFormColor();
    /// The large-text windows still open.
    std::vector<FrmBig *> largeTextWindows() const;
    /// How the modal colour window runs; tests answer it instead of a user.
    void setColorWindowRunner(std::function<void(FrmColor &)> run) {
        runColorWindow_ = std::move(run);
    }
    /// The pickers that the colour window asks for the colour of a band
    /// (Qt's colour dialog unless a test answers it).
    void setPickers(ui::Pickers &pickers) { pickers_ = &pickers; }

    // Help.
    void Help();
    void ShellHelp();
    ui::QoHelp *helpWindow() const { return help_.get(); }
    /// Warnings and errors of long commands, shown and logged.
    RunLog runLog();

    // Window state, for the editor's other parts and for tests.
    /// The controls, named as the rest of the editor knows them.
    const FrmMainControls &controls() const { return *this; }
    const NoteStore *store() const { return &session_.store(); }
    ui::NoteTextArea *activeTextArea() const { return txtA[activeText_]; }
    int activeText() const { return activeText_; }
    int currentIndex() const { return session_.currentIndex(); }
    bool textChanged() const { return session_.textChanged(); }
    bool keepWorkFiles() const { return keepWorkFiles_; }
    const std::string &collectionBase() const { return session_.collectionBase(); }
    const std::string &helpCommand() const { return helpCommand_; }
    const Text &findText() const { return findText_; }
    const Text &replaceText() const { return replaceText_; }
    /// The list position selected in lstI, -1 when none.
    int selectedPosition() const override { return lstI->selectedRow(); }

    // The exports (frm_main_save.cpp).
    void SaveFileSetNN(int nn);
    void SaveFile();
    int saveChoice() const { return saveChoice_; }
    const Text &lastExportFile() const { return lastExportFile_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Builds the controls from the table of controls in frm_main.cpp.
    void createControls();
    void readSettingsFile();
    void writeSettingsFile();

    // What the session reads from the window and tells it to show.
    Text title() const override;
    Text text() const override;
    Text selectedText() const override;
    void showTitle(const Text &title) override;
    void showText(const Text &text) override;
    void clearNote() override;
    void collectionOpened() override;
    /// Selects list position `pos` (-1 clears the selection); runs the list
    /// click unless suppressListClick is set.
    void selectListPosition(int pos) override;
    /// Selects `pos` with the list click suppressed.
    void selectQuietly(int pos) override;
    void beginIndexChange() override;
    void endIndexChange(const NoteIndex &index) override;

    // The handlers of the controls, named after the control and its event.
    void lstI_Click();
    void lblFile_Click();
    void lblStatus_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void cmdNew_Click();
    void cmdGet_Click();
    void cmdSave_Click();
    void cmdRen_Click();
    void cmdDelete_Click();
    void cmdPack_Click();
    void txtTitle_Click();
    void txtTitle_DblClick();
    void txtSearch_Enter();
    void cmdHelp_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void txtA_Change();

    void cmdFont_Click();
    void cmdFont_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void lstFont_DblClick();
    void cmdFontPlus_Click();
    void cmdFontMinus_Click();
    /// Steps the size of the text area in use to the next size the font
    /// really changes to, `direction` +1 or -1; beeps at the limits.
    void stepFontSize(int direction);
    void cmdFontBold_Click();
    void cmdScroll_Click();

    void createSaveMenu();
    /// A right click pops up the Save menu, any other button exports.
    void cmdSaveAs_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void SaveFileTextAll(const Text &name, Progress &progress);
    void SaveFileExe(const Text &name, Progress &progress);
    /// Runs the shown note through the generator (S/F).
    void SaveFileAs(Progress &progress);

    // The text tools (frm_main_tools.cpp).
    void createConvertMenu();
    /// Writes `result` back into the text area in use as one edit, gives it
    /// the focus and, when `message` is not empty, shows the count followed
    /// by `message`.
    void finishTextCommand(const TextResult &result, const char *message);
    /// Shows "Wait...", then writes back what `tool` makes of the text.
    void runWithWait(Text (*tool)(std::string_view));
    void cmdStrip_Click();
    void cmdLeading_Click();
    void cmdParg_Click();
    void cmdConvert_Click();
    void ConvertCase(int N);
    void mnuConvert1313_Click();
    void mnuKrzaczkiAuto_Click();
    void mnuReplace_Click();
    void cmdFind_Click();
    void cmdCh_Click();
    void cmdChInp_Click();
    /// Types the Polish letter of an Alt key; false when the key is none.
    bool txtA_KeyDown(QKeyEvent *event);

    void showFailure(const Failure &failure);
    void txtA_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void endProgram();

    Dialogs &dialogs_;
    EditorSession session_;
    QString programFolder_;
    std::function<void()> endProgram_;
    std::function<void(FrmColor &)> runColorWindow_;
    ui::Pickers *pickers_;
    std::vector<QPointer<FrmBig>> largeTextWindows_;
    const Clock *clock_;
    std::unique_ptr<ui::QoHelp> help_;

    std::string helpCommand_;
    Text versionText_;
    Text logFileName_;
    Text findText_;
    Text replaceText_;
    int saveChoice_ = 0;
    Text lastExportFile_;
    AltKeyTable altKeyTable_;
    int activeText_ = 0;
    std::array<int, 2> charSets_{238, 238};
    bool endingFontChange_ = false;
    bool keepWorkFiles_ = false;
    bool titleArmed_ = false;
    bool titleDoubleClicked_ = false;
};

} // namespace velmora::editor
