/*
 * Builds the viewer's window and runs its start-up and closing. The constructor first makes the
 * page and the controls placed on it, then the menu bar with its signal connections. Form_Load
 * initializes help, shows the editing tools only when the edit log exists, loads the settings and
 * the collection list, maximizes the window, and lets the command line decide which collection is
 * selected first. Closing through the window saves the preferences, while endProgram leaves at
 * once through a function that can be replaced. The event filter turns txtA's focus loss into
 * txtA_LostFocus, except when focus goes to a menu, a popup or another window.
 */
#include "viewer/frm_main.h"

#include "ui/note_list_view.h"
#include "ui/note_text_area.h"
#include "ui/qo_help.h"
#include "ui/qt_clock.h"
#include "ui/twips.h"
#include "viewer/core/page_wrap.h"
#include "viewer/core/viewer_text.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <cstdlib>

namespace velmora::viewer {
namespace {

// Passed to the help window's Ini in Form_Load, together with the help text and its width.
constexpr const char *kProgramName = "Ostrak";
constexpr const char *kProgramTitle = "QO Presentation Viewer";
constexpr const char *kVersion = "2002-09-02";

// Width of the help window's text, in twips.
constexpr double kHelpWidth = 6300;

// Sizes of the window and its controls as designed, in twips.
constexpr double kDesignWidth = 12000;
constexpr double kDesignHeight = 9000;
constexpr double kScrollBarWidth = 255;

// helpText joins these paragraphs with an empty line between each pair.
const char *const kHelpParagraphs[] = {
    "Main area (on the right) shows a selected note.  On the left, the top list shows Ostrak "
    "files in the current directory (select one).  The bottom list shows titles of the notes "
    "available in that file (select one).",
    "A frame can be drawn with the left mouse button.  Freedrawing is available with the right "
    "mouse button.  Margins in the main area are adjustable.",
    "Search = Find a note containing a given string (at least once) in the current file.",
    "Preferences = Colors and fonts can be changed for the Main area and both lists.  Colors and "
    "draw width can be changed for the frame and free-draw.  The frame can be filled or not.  "
    "Preferences are saved on exit.  You can Reset preferences to the values the program started "
    "with (File defaults) or the values the program is distributed with (Program defaults).",
    "Font: select font, < decrease, or > increase font size.",
    "Tools/Refresh = use when new Ostrak files were added (or deleted) to the current directory "
    "when the program was runing.",
    "Tools/Dir = Change the current directory.",
    "Tools/Margins = Display or set new margins.  Draw a frame to show new margins and then use "
    "the \"Set to current frame\" option.  The \"No margins\" option sets new margins to zero "
    "(all four of them).",
};

// With eight paragraphs the text gets seven "\n\n" separators and one final "\n"; fromLatin1 turns
// each byte into one character.
QString helpText() {
    QString text;
    for (const char *paragraph : kHelpParagraphs) {
        if (!text.isEmpty())
            text += "\n\n";
        text += QString::fromLatin1(paragraph);
    }
    return text + "\n";
}

// A function-local static, so one QtClock is built on first use and shared by every window;
// setClock can replace it for one window.
const Clock &systemClock() {
    static const ui::QtClock clock;
    return clock;
}

} // namespace

// By default endProgram_ calls std::_Exit(1), which ends the process with status 1 without running
// destructors or atexit handlers, so no settings are saved.
FrmMain::FrmMain(Dialogs &dialogs, ui::Pickers &pickers, QWidget *parent)
    : QMainWindow(parent), dialogs_(dialogs), pickers_(pickers), endProgram_([] { std::_Exit(1); }),
      clock_(&systemClock()), help_(std::make_unique<ui::QoHelp>()) {
    setObjectName("frmMain");
    createControls();
    createMenus();
}

FrmMain::~FrmMain() = default;

void FrmMain::createControls() {
    // The page is the parent of both lists, the scroll bar and the text area, so they lie over the
    // page and move with it.
    page_ = new PageWidget(this);
    setCentralWidget(page_);
    QFont pageFont("MS Sans Serif");
    pageFont.setPointSizeF(18);
    page_->setFont(pageFont);
    connect(page_, &PageWidget::mouseDown, this, &FrmMain::Form_MouseDown);
    connect(page_, &PageWidget::mouseMove, this, &FrmMain::Form_MouseMove);
    connect(page_, &PageWidget::mouseUp, this, &FrmMain::Form_MouseUp);
    // A resize of the page, not of the main window, triggers the relayout in Form_Resize.
    connect(page_, &PageWidget::resized, this, &FrmMain::Form_Resize);

    QFont listFont("MS Sans Serif");
    listFont.setPointSizeF(8.25);

    // Sizes are given in twips; lstF covers the top 840 twips and lstN starts at 840, so the two
    // lists are stacked in one column 1875 twips wide.
    lstF = new QListWidget(page_);
    lstF->setObjectName("lstF");
    lstF->setFont(listFont);
    lstF->setSelectionMode(QAbstractItemView::SingleSelection);
    lstF->setGeometry(ui::twipsRect(0, 0, 1875, 840));
    connect(lstF, &QListWidget::itemSelectionChanged, this, &FrmMain::lstF_Click);

    // The empty store must exist before lstN is made, because the view is given a pointer to the
    // store's index.
    store_ = std::make_unique<NoteStore>(std::string());
    lstN = new ui::NoteListView(&store_->index(), page_);
    lstN->setObjectName("lstN");
    lstN->setFont(listFont);
    lstN->setGeometry(ui::twipsRect(0, 840, 1875, 1230));
    connect(lstN, &ui::NoteListView::noteClicked, this, &FrmMain::lstN_Click);

    vsbA = new QScrollBar(Qt::Vertical, page_);
    vsbA->setObjectName("vsbA");
    // Only the scroll bar's width is fixed here; its height stays as Qt gave it.
    vsbA->resize(ui::twipsToPixels(kScrollBarWidth), vsbA->height());
    connect(vsbA, &QScrollBar::valueChanged, this, &FrmMain::vsbA_Change);

    // txtA stays hidden until it is needed; the event filter is installed so that eventFilter sees
    // its focus changes.
    txtA = new ui::NoteTextArea(true, page_);
    txtA->setObjectName("txtA");
    QFont editFont("Fixedsys");
    editFont.setPointSizeF(9);
    txtA->setFont(editFont);
    txtA->hide();
    txtA->installEventFilter(this);

    // At the standard 1440 twips to the inch the designed window is 8.33 by 6.25 inches; Form_Load
    // later maximizes it.
    resize(ui::twipsToPixels(kDesignWidth), ui::twipsToPixels(kDesignHeight));
}

void FrmMain::createMenus() {
    QMenuBar *bar = menuBar();
    // The owner is `auto`, so the same helper adds actions both to the menu bar and to a QMenu.
    auto item = [this](auto *owner, const char *name, const char *caption) {
        QAction *action = owner->addAction(QString::fromLatin1(caption));
        action->setObjectName(name);
        return action;
    };
    auto submenu = [](QMenu *owner, const char *name, const char *caption) {
        QMenu *menu = owner->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(name);
        return menu;
    };

    mnuSearch = item(bar, "mnuSearch", "&Search");
    connect(mnuSearch, &QAction::triggered, this, &FrmMain::mnuSearch_Click);

    // Preferences holds submenus, so it is made as a menu; all of its actions are connected in
    // connectPreferencesMenu.
    mnuPreferences = bar->addMenu("&Preferences");
    mnuPreferences->setObjectName("mnuPreferences");
    QMenu *mainMenu = submenu(mnuPreferences, "mnuMain", "Main");
    mnuMainBackColor = item(mainMenu, "mnuMainBackColor", "BackColor");
    mnuMainForeColor = item(mainMenu, "mnuMainForeColor", "ForeColor");
    QMenu *filesMenu = submenu(mnuPreferences, "mnuFileList", "File List");
    mnuFilesFont = item(filesMenu, "mnuFilesFont", "Font");
    mnuFilesBackColor = item(filesMenu, "mnuFilesBackColor", "BackColor");
    mnuFilesForeColor = item(filesMenu, "mnuFilesForeColor", "ForeColor");
    QMenu *notesMenu = submenu(mnuPreferences, "mnuNoteList", "Note List");
    mnuNotesFont = item(notesMenu, "mnuNotesFont", "Font");
    mnuNotesBackColor = item(notesMenu, "mnuNotesBackColor", "BackColor");
    mnuNotesForeColor = item(notesMenu, "mnuNotesForeColor", "ForeColor");
    QMenu *frameMenu = submenu(mnuPreferences, "mnuFrame", "Frame");
    mnuFrameColor = item(frameMenu, "mnuFrameColor", "Color");
    mnuFrameWidth = item(frameMenu, "mnuFrameWidth", "Width");
    mnuFrameFilled = item(frameMenu, "mnuFrameFilled", "Filled");
    // Checkable, so the item can carry a check mark.
    mnuFrameFilled->setCheckable(true);
    QMenu *drawMenu = submenu(mnuPreferences, "mnuDraw", "Draw");
    mnuDrawColor = item(drawMenu, "mnuDrawColor", "Color");
    mnuDrawWidth = item(drawMenu, "mnuDrawWidth", "Width");
    mnuPreferences->addSeparator();
    QMenu *resetMenu = submenu(mnuPreferences, "mnuReset", "Reset to:");
    mnuResetFile = item(resetMenu, "mnuResetFile", "File defaults");
    mnuResetProgram = item(resetMenu, "mnuResetProgram", "Program defaults");
    connectPreferencesMenu();

    // "<", Font and ">" are actions placed directly on the menu bar, not inside a menu.
    mnuFontMinus = item(bar, "mnuFontMinus", "<");
    mnuFont = item(bar, "mnuFont", "&Font");
    mnuFontPlus = item(bar, "mnuFontPlus", ">");
    connect(mnuFontMinus, &QAction::triggered, this, &FrmMain::mnuFontMinus_Click);
    connect(mnuFont, &QAction::triggered, this, &FrmMain::mnuFont_Click);
    connect(mnuFontPlus, &QAction::triggered, this, &FrmMain::mnuFontPlus_Click);

    mnuTools = bar->addMenu("&Tools");
    mnuTools->setObjectName("mnuTools");
    mnuToolsRefresh = item(mnuTools, "mnuToolsRefresh", "Refresh");
    mnuToolsChangeDir = item(mnuTools, "mnuToolsChangeDir", "Dir");
    mnuToolsMargins = submenu(mnuTools, "mnuToolsMargins", "Margins");
    mnuToolsMarginsDisplay = item(mnuToolsMargins, "mnuToolsMarginsDisplay", "Display");
    mnuToolsMarginsSet = item(mnuToolsMargins, "mnuToolsMarginsSet", "Set to current frame");
    mnuToolsMarginsZero = item(mnuToolsMargins, "mnuToolsMarginsZero", "No margins");
    mnuToolsWhiteboard = item(mnuTools, "mnuToolsWhiteboard", "Whiteboard");
    mnuToolsEdit = item(mnuTools, "mnuToolsEdit", "Edit");
    mnuToolsSaveThis = item(mnuTools, "mnuToolsSaveThis", "Save This Note");
    mnuToolsSaveAll = item(mnuTools, "mnuToolsSaveAll", "Save All");
    mnuToolsTest = item(mnuTools, "mnuToolsTest", "Test");
    // These five stay hidden unless Form_Load finds the edit log file.
    for (QAction *hidden :
         {mnuToolsWhiteboard, mnuToolsEdit, mnuToolsSaveThis, mnuToolsSaveAll, mnuToolsTest})
        hidden->setVisible(false);
    connect(mnuToolsRefresh, &QAction::triggered, this, &FrmMain::mnuToolsRefresh_Click);
    connect(mnuToolsChangeDir, &QAction::triggered, this, &FrmMain::mnuToolsChangeDir_Click);
    connect(mnuToolsMarginsDisplay, &QAction::triggered, this,
            &FrmMain::mnuToolsMarginsDisplay_Click);
    connect(mnuToolsMarginsSet, &QAction::triggered, this, &FrmMain::mnuToolsMarginsSet_Click);
    connect(mnuToolsMarginsZero, &QAction::triggered, this, &FrmMain::mnuToolsMarginsZero_Click);
    connect(mnuToolsWhiteboard, &QAction::triggered, this, &FrmMain::mnuToolsWhiteboard_Click);
    connect(mnuToolsEdit, &QAction::triggered, this, &FrmMain::mnuToolsEdit_Click);
    // Both items share SaveFile; the flag chooses between the note on display and all notes.
    connect(mnuToolsSaveThis, &QAction::triggered, this, [this] { SaveFile(false); });
    connect(mnuToolsSaveAll, &QAction::triggered, this, [this] { SaveFile(true); });
    connect(mnuToolsTest, &QAction::triggered, this, &FrmMain::mnuToolsTest_Click);

    mnuHelp = item(bar, "mnuHelp", "&Help");
    connect(mnuHelp, &QAction::triggered, this, &FrmMain::mnuHelp_Click);
    mnuExit = item(bar, "mnuExit", "E&xit");
    // Exit goes through close(), so closeEvent runs and the preferences are saved, unlike
    // endProgram.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
}

bool FrmMain::Form_Load(const QString &commandLine) {
    help_->Ini(this, kProgramName, kProgramTitle, kVersion, helpText(), kHelpWidth);
    // The tools that change or write notes are offered only where the edit
    // log already exists.
    if (QFileInfo(QString::fromLatin1(kEditLogName)).isFile()) {
        for (QAction *hidden :
             {mnuToolsWhiteboard, mnuToolsEdit, mnuToolsSaveThis, mnuToolsSaveAll, mnuToolsTest})
            hidden->setVisible(true);
    }
    // The scroll bar's range is set before any note can be shown.
    vsbA->setRange(0, kScrollMax);
    // The settings are applied before the collection list is filled and before the window is
    // maximized.
    SetPreferencesFromFile();
    ShowFileList();
    // The whole screen also where no window manager maximizes windows.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    const int position = GetFileAndDirFromCommandLine(commandLine);
    // -2 means the program was already ended, so nothing is selected and the caller learns of it.
    if (position == -2)
        return false;
    // With no command line the first collection is selected; with no collections at all the
    // whiteboard is shown instead.
    if (position == -1) {
        if (lstF->count() > 0) {
            selectFile(0);
        } else {
            mnuToolsWhiteboard_Click();
        }
        return true;
    }
    // A position past the list's end selects nothing; for example, position 3 with only 2
    // collections listed leaves lstF unselected.
    if (position < lstF->count())
        selectFile(position);
    return true;
}

// Goes through endProgram_, so tests can record the call instead of ending the process.
void FrmMain::endProgram() {
    endProgram_();
}

void FrmMain::closeEvent(QCloseEvent *event) {
    // Every accepted close saves the preferences and hides the separate help window.
    SavePreferences();
    help_->hide();
    event->accept();
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event) {
    // Only txtA's focus loss is handled; every event is still passed on to the base class.
    if (watched == txtA && event->type() == QEvent::FocusOut) {
        // Focus that leaves for a menu, a message box or another program is
        // no move to another control of the window.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        default:
            txtA_LostFocus();
            break;
        }
    }
    // The base class's answer is returned unchanged, so the filter never consumes an event.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velmora::viewer
