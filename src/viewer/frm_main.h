// FrmMain: the presentation viewer's one window.
//
// Down the left side of the page are two lists: the collections of the
// current folder (lstF) and the titles of the open collection (lstN). The
// rest of the page shows the chosen note in a large font inside margins,
// with a scroll bar (vsbA) at the right edge. The presenter draws frames and
// freehand lines over the page, drags the lists to size, changes fonts,
// colours and widths (kept in Ostrak.ini), and searches, edits and saves
// notes. The viewer reads collections and never writes them.
//
// The window holds the state; the Qt-free core wraps the page (page_wrap.h),
// keeps the margins (page_layout.h), reads and writes the settings
// (viewer_settings.h) and does the text work (viewer_text.h). Positions are
// kept in pixels of the page; the distances the viewer is designed with are
// in twips and go through ui::twipsToPixels.
//
// The class is split over several files: frm_main.cpp (controls, menus,
// start-up, closing), frm_main_files.cpp (the command line, the collection
// list, opening a collection, the note list, Dir, Refresh),
// frm_main_paint.cpp (painting, scrolling, layout, margins, the font menu
// items), frm_main_mouse.cpp (frame, freehand drawing, list dragging,
// whiteboard, Test), frm_main_prefs.cpp (the settings and the Preferences
// menu) and frm_main_tools.cpp (Search, Edit, the text exports, Help).
#pragma once

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/failure.h"
#include "store/note_store.h"
#include "ui/note_list_view.h"
#include "viewer/core/page_layout.h"
#include "viewer/core/page_lines.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/page_widget.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <functional>
#include <memory>

namespace velmora::ui {
class NoteTextArea;
class Pickers;
class QoHelp;
} // namespace velmora::ui

namespace velmora::viewer {

/// The frame's corners in pixels: x in window coordinates, y in page
/// coordinates (window y + scroll offset when the corner was set).
struct FrameCorners {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
};

class FrmMain : public QMainWindow {
    Q_OBJECT

public:
    FrmMain(Dialogs &dialogs, ui::Pickers &pickers, QWidget *parent = nullptr);
    ~FrmMain() override;

    /// The start-up sequence, with the program's arguments joined by single
    /// blanks. Returns false when the program was ended (wrong extension).
    bool Form_Load(const QString &commandLine);

    /// How the program ends at once, without any closing step. The default
    /// leaves the process immediately; tests record the call instead.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }
    /// The clock of edit-log records and export headers.
    void setClock(const Clock &clock) { clock_ = &clock; }

    // The collection list, opening a collection, the note list.
    /// -1 for an empty command line; else the position in lstF of the
    /// collection it names (0 when it is not listed), after making its
    /// folder the current folder; -2 when the program was ended.
    int GetFileAndDirFromCommandLine(const QString &commandLine);
    void ShowFileList();
    void LoadFile(const QString &F);
    void LoadIndex();
    /// `X` without its last four characters.
    static QString CutFileName(const QString &X);

    // Settings.
    void SetPreferencesToProgramDefaults();
    void SetPreferencesFromFile();
    void SavePreferences();
    /// The colour dialog starting from `Cl`; `Cl` when cancelled.
    int32_t GetColor(int32_t Cl);
    /// The font dialog for `O`'s font (the page or a list); on a choice
    /// takes its family and size.
    void SetFont(QWidget *O);
    /// All 23 settings as they stand: the fonts of the page and the lists,
    /// the rest from the window's state.
    ViewerSettings preferences() const;

    // Painting and layout.
    void PaintAll();
    void PaintInit();
    void ResizeListsAndMargins();
    void ResizeMargins();
    void CalculateWinMarRatios();
    void SetFrameToMargins();

    // Frame and freehand drawing (window coordinates in pixels).
    void PaintFrameOn();
    void PaintFrameOff();
    void ListDragEnd();
    void Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF at);
    void Form_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPointF at);
    void Form_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF at);

    // Search, edit and save.
    void SaveFile(bool saveAll);

    // Window state, for the viewer's parts and for tests.
    PageWidget *page() const { return page_; }
    ui::QoHelp *helpWindow() const { return help_.get(); }
    const NoteStore &store() const { return *store_; }
    const Text &noteText() const { return shownNote_.note(); }
    int noteIndex() const { return noteIndex_; }
    const std::string &indexPath() const { return indexPath_; }
    const std::string &textPath() const { return textPath_; }
    /// The position selected in lstN, -1 when none.
    int selectedNote() const;
    const TextArea &textArea() const { return area_; }
    float listWidth() const { return listWidth_; }
    float scrollOffset() const { return scrollOffset_; }
    float scrollUnit() const { return scrollUnit_; }
    bool pageMeasured() const { return pageMeasured_; }
    bool frameShown() const { return frameShown_; }
    bool whiteboardOn() const { return whiteboardOn_; }
    bool editing() const;
    const FrameCorners &frame() const { return frame_; }
    const Text &lastSearch() const { return lastSearch_; }
    /// The height of one printed line in the page font.
    float lineHeight() const;

    // The controls, named as the rest of the viewer knows them.
    QListWidget *lstF;
    ui::NoteListView *lstN;
    QScrollBar *vsbA;
    ui::NoteTextArea *txtA;

    QAction *mnuSearch;
    QMenu *mnuPreferences;
    QAction *mnuMainBackColor, *mnuMainForeColor;
    QAction *mnuFilesFont, *mnuFilesBackColor, *mnuFilesForeColor;
    QAction *mnuNotesFont, *mnuNotesBackColor, *mnuNotesForeColor;
    QAction *mnuFrameColor, *mnuFrameWidth, *mnuFrameFilled;
    QAction *mnuDrawColor, *mnuDrawWidth;
    QAction *mnuResetFile, *mnuResetProgram;
    QAction *mnuFontMinus, *mnuFont, *mnuFontPlus;
    QMenu *mnuTools;
    QAction *mnuToolsRefresh, *mnuToolsChangeDir;
    QMenu *mnuToolsMargins;
    QAction *mnuToolsMarginsDisplay, *mnuToolsMarginsSet, *mnuToolsMarginsZero;
    QAction *mnuToolsWhiteboard, *mnuToolsEdit, *mnuToolsSaveThis, *mnuToolsSaveAll, *mnuToolsTest;
    QAction *mnuHelp;
    QAction *mnuExit;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void endProgram();

    // frm_main_files.cpp
    void lstF_Click();
    void lstN_Click();
    void mnuToolsRefresh_Click();
    void mnuToolsChangeDir_Click();
    /// Selects `pos` in lstF (or clears the selection), running lstF_Click
    /// as a user's click does.
    void selectFile(int pos);
    /// Reads the collection's index into lstN in place of the open one;
    /// a failure is reported and leaves the list empty. Returns whether it
    /// was read.
    bool readIndexIntoList();
    /// Shows `store` in lstN in place of the open one.
    void replaceStore(std::unique_ptr<NoteStore> store);
    /// Empties lstN, keeping the paths of the collection.
    void clearNoteList();
    /// When another program changed the collection since it was read, reads
    /// its index again into lstN and tells the user once; returns the
    /// position in the fresh list of the note that was at `pos` (-1 when it
    /// is gone), else `pos`. The note on display follows it likewise.
    int followChangesElsewhere(int pos);
    /// The collection's name as exports and the edit log write it.
    Text collectionName() const;
    /// The title selected in lstN, empty when none.
    Text selectedTitle() const;

    // frm_main_paint.cpp
    void Form_Resize();
    void vsbA_Change();
    void mnuFont_Click();
    void mnuFontPlus_Click();
    void mnuFontMinus_Click();
    /// Steps the page font's size by quarter points in `direction` (+1 or
    /// -1) until the size it really gets changes; beeps when none does.
    void stepFontSize(int direction);
    void mnuToolsMarginsDisplay_Click();
    void mnuToolsMarginsSet_Click();
    void mnuToolsMarginsZero_Click();
    QColor backColor() const;
    QColor foreColor() const;

    // frm_main_mouse.cpp
    void PaintFrameBoth(const QColor &Frc);
    /// The pixels the frame covers on the page as it is scrolled now.
    QRegion frameRegion() const;
    /// Adds a drawing to what the page shows until the next PaintAll.
    void drawDirect(DirectDrawing drawing);
    void mnuToolsWhiteboard_Click();
    void mnuToolsTest_Click();

    // frm_main_prefs.cpp
    /// Puts `settings` into the fonts, colours and state; font sizes that a
    /// font cannot take are refused and keep the size it has.
    void applyPreferences(const ViewerSettings &settings, std::vector<SettingsError> *errors,
                          std::string_view contents);
    void applyListColors();
    void mnuFrameFilled_Click();
    void connectPreferencesMenu();

    // frm_main_tools.cpp
    void mnuSearch_Click();
    void mnuToolsEdit_Click();
    void txtA_LostFocus();
    void mnuHelp_Click();
    /// The date and time as export headers and the edit log write them.
    Text dateTimeText() const;

    Dialogs &dialogs_;
    ui::Pickers &pickers_;
    std::function<void()> endProgram_;
    const Clock *clock_;
    std::unique_ptr<ui::QoHelp> help_;
    PageWidget *page_ = nullptr;

    // The open collection and the note on display.
    std::unique_ptr<NoteStore> store_;
    std::string indexPath_;
    std::string textPath_;
    int noteIndex_ = -1;
    /// NoteText and its lines as the page wraps them.
    PageLines shownNote_;
    std::string commandDir_;
    std::string commandName_;

    // Settings other than the fonts, which live in the page and the lists.
    ViewerSettings prefs_;

    // Layout, in pixels of the page.
    float listWidth_ = 0;
    float areaWidth_ = 0;
    TextArea area_;

    // Paint state.
    float scrollOffset_ = 0;
    float scrollUnit_ = 0;
    bool pageMeasured_ = false;
    bool frameShown_ = false;
    bool whiteboardOn_ = false;
    FrameCorners frame_;
    bool freeDrawing_ = false;
    bool listDragging_ = false;
    float lastX_ = 0;
    float lastY_ = 0;
    /// The width of the next line drawn on the page, as the last frame or
    /// freehand press left it.
    int lineWidth_ = 1;

    Text lastSearch_;
};

} // namespace velmora::viewer
