#include "editor/frm_main.h"

#include "base/file_util.h"
#include "base/platform.h"
#include "base/version.h"
#include "editor/core/editor_settings.h"
#include "editor/core/help_text.h"
#include "editor/frm_big.h"
#include "texttools/char_tables.h"
#include "texttools/win1250.h"
#include "ui/note_list_view.h"
#include "ui/note_text_area.h"
#include "ui/pickers.h"
#include "ui/qo_help.h"
#include "ui/qt_clock.h"
#include "ui/text_bridge.h"
#include "ui/twips.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QResizeEvent>
#include <cerrno>
#include <cstdlib>
#include <type_traits>

namespace velmora::editor {
namespace {

constexpr const char *kProgramName = "Velmora";
constexpr const char *kProgramTitle = "Note Handler";
constexpr const char *kVersion = kSuiteVersion;

// Client area of the window as designed, in twips.
constexpr double kDesignWidth = 10836;
constexpr double kDesignHeight = 5640;

// Width of the help window's text, in twips.
constexpr double kHelpWidth = 6300;

const Clock &systemClock() {
    static const ui::QtClock clock;
    return clock;
}

// The colour window shows Qt's own colour dialog, with its custom colours,
// wherever the desktop would offer its own.
ui::Pickers &qtPickers() {
    static ui::QtPickers pickers(QColorDialog::DontUseNativeDialog);
    return pickers;
}

/// What a row of the table of controls makes.
enum class Kind {
    NoteList,      // a ui::NoteListView over the open collection
    Label,         // a QLabel
    ClickLabel,    // a ui::ClickLabel
    LineEdit,      // a QLineEdit
    Button,        // a ui::CommandButton, reached by Tab only
    WrappingText,  // a ui::NoteTextArea that wraps long lines
    ScrollingText, // a ui::NoteTextArea that scrolls them
    FontList,      // a sorted QListWidget
};

/// What sets a control apart from the others of its kind.
enum Flags : unsigned {
    Plain = 0,
    Hidden = 1 << 0,      // hidden until it is needed
    TabChain = 1 << 1,    // Tab visits these first, in the order of the table
    Filtered = 1 << 2,    // the window's event filter sees its events first
    TextRight = 1 << 3,   // a label's text at the right, centred vertically
    TextCentred = 1 << 4, // a label's text in the middle
    BoldLarger = 1 << 5,  // the bold arrows of the font size buttons
    BoldSmaller = 1 << 6, // Del's bold caption
    DesktopFont = 1 << 7, // the desktop's font, not the window's compact one
};

/// Puts a control into its field of FrmMainControls.
using Keep = void (*)(FrmMainControls &, QWidget *);

template <auto Field>
constexpr Keep into = [](FrmMainControls &controls, QWidget *control) {
    controls.*Field = static_cast<std::remove_reference_t<decltype(controls.*Field)>>(control);
};

template <size_t I>
constexpr Keep intoTextArea = [](FrmMainControls &controls, QWidget *control) {
    controls.txtA[I] = static_cast<ui::NoteTextArea *>(control);
};

constexpr unsigned kPalette = 0xFFFFFFFF; // no colour of its own: the palette's

/// One control of the window, as it was designed.
struct ControlRow {
    Keep keep;
    const char *name;
    Kind kind;
    const char *caption;
    // Place and size in twips; a width of 0 only moves the control there,
    // and it takes the size of its text.
    double left, top, width, height;
    unsigned backColor; // 0xRRGGBB, or kPalette
    unsigned flags;
    /// What the control's own event runs: a button's click, a click label's
    /// press, a new selection in the note list, a double click in the font
    /// list, a change of a text area's text.
    void (FrmMain::*handler)() = nullptr;
    /// What a mouse press on a button, click label or text area runs.
    void (FrmMain::*mouseDown)(Qt::MouseButton, Qt::KeyboardModifiers) = nullptr;
    const char *toolTip = nullptr;
};

constexpr const char *kFontListTip = "DblClick to select; Esc, Tab or click Font (above) to cancel";

/// Makes the control of a row, with what its kind always has.
QWidget *createControl(Kind kind, const char *caption, QWidget *window, const NoteIndex *noteList) {
    switch (kind) {
    case Kind::NoteList:
        return new ui::NoteListView(noteList, window);
    case Kind::Label:
        return new QLabel(caption, window);
    case Kind::ClickLabel:
        return new ui::ClickLabel(caption, window);
    case Kind::LineEdit:
        return new QLineEdit(window);
    case Kind::Button: {
        auto *button = new ui::CommandButton(QString::fromLatin1(caption), window);
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    }
    case Kind::WrappingText:
    case Kind::ScrollingText:
        return new ui::NoteTextArea(kind == Kind::WrappingText, window);
    case Kind::FontList: {
        auto *list = new QListWidget(window);
        list->setSortingEnabled(true);
        return list;
    }
    }
    return nullptr;
}

/// Sets the font and the text alignment that `flags` ask for.
void setControlLook(QWidget *control, unsigned flags) {
    auto bold = [](double pointSize) {
        QFont font("MS Sans Serif");
        font.setPointSizeF(pointSize);
        font.setBold(true);
        return font;
    };
    if (flags & BoldLarger)
        control->setFont(bold(9.6));
    if (flags & BoldSmaller)
        control->setFont(bold(7.8));
    if (flags & DesktopFont)
        control->setFont(QApplication::font());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (flags & TextRight)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (flags & TextCentred)
            label->setAlignment(Qt::AlignCenter);
    }
}

/// Connects the events of a row's control to the window's handlers.
void connectControl(FrmMain *window, QWidget *control, const ControlRow &row) {
    const auto handler = row.handler;
    const auto run = [window, handler] { (window->*handler)(); };
    switch (row.kind) {
    case Kind::NoteList:
        if (handler)
            QObject::connect(static_cast<ui::NoteListView *>(control),
                             &ui::NoteListView::noteClicked, window, run);
        break;
    case Kind::ClickLabel: {
        auto *label = static_cast<ui::ClickLabel *>(control);
        if (handler)
            QObject::connect(label, &ui::ClickLabel::mouseDown, window, run);
        if (row.mouseDown)
            QObject::connect(label, &ui::ClickLabel::mouseDown, window, row.mouseDown);
        break;
    }
    case Kind::Button: {
        auto *button = static_cast<ui::CommandButton *>(control);
        if (handler)
            QObject::connect(button, &QPushButton::clicked, window, handler);
        if (row.mouseDown)
            QObject::connect(button, &ui::CommandButton::mouseDown, window, row.mouseDown);
        break;
    }
    case Kind::WrappingText:
    case Kind::ScrollingText: {
        auto *area = static_cast<ui::NoteTextArea *>(control);
        if (handler)
            QObject::connect(area, &QPlainTextEdit::textChanged, window, handler);
        if (row.mouseDown)
            QObject::connect(area, &ui::NoteTextArea::mouseDown, window, row.mouseDown);
        break;
    }
    case Kind::FontList:
        if (handler)
            QObject::connect(static_cast<QListWidget *>(control), &QListWidget::itemDoubleClicked,
                             window, handler);
        break;
    case Kind::Label:
    case Kind::LineEdit:
        break; // the event filter takes their keys and clicks
    }
}

} // namespace

FrmMain::FrmMain(Dialogs &dialogs, const QString &programFolder, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), session_(dialogs, *this), programFolder_(programFolder),
      endProgram_([] { std::_Exit(1); }), pickers_(&qtPickers()), clock_(&systemClock()),
      help_(std::make_unique<ui::QoHelp>()) {
    setObjectName("frmMain");
    createControls();
}

FrmMain::~FrmMain() = default;

void FrmMain::createControls() {
    using F = FrmMainControls;
    using M = FrmMain;
    // In the order they are made, which is the order in which they lie over
    // one another and Tab visits them (after the tab chain).
    // clang-format off
    static const ControlRow rows[] = {
        // field, name, kind, caption,
        //    left, top, width, height (twips), colour, flags, handler, mouse down, tool tip
        {into<&F::lstI>, "lstI", Kind::NoteList, "",
            0, 0, 1875, 4848, kPalette, TabChain, &M::lstI_Click},
        {into<&F::lblFile>, "lblFile", Kind::ClickLabel, "",
            1920, 0, 0, 0, 0xC0FFFF, Plain, &M::lblFile_Click},
        {into<&F::lblSize>, "lblSize", Kind::ClickLabel, "",
            6240, 0, 0, 0, 0xC0FFFF, Hidden | TextRight}, // hidden until it has a text
        {into<&F::lblSearch>, "lblSearch", Kind::Label, "Search String:",
            1920, 240, 1095, 255, 0xFF8080, Plain},
        {into<&F::txtSearch>, "txtSearch", Kind::LineEdit, "",
            3000, 240, 4515, 255, 0xFF8080, TabChain | Filtered},
        {into<&F::cmdNew>, "cmdNew", Kind::Button, "New",
            1920, 600, 465, 315, 0xFFFFC0, Plain, &M::cmdNew_Click},
        {into<&F::cmdGet>, "cmdGet", Kind::Button, "Get",
            2400, 600, 375, 315, 0xFFE0C0, Plain, &M::cmdGet_Click},
        {into<&F::cmdStrip>, "cmdStrip", Kind::Button, "Del >",
            2820, 600, 525, 315, 0xFFC0C0, Plain, &M::cmdStrip_Click},
        {into<&F::cmdLeading>, "cmdLeading", Kind::Button, "Trim",
            3360, 600, 480, 315, 0xFFC0C0, Plain, &M::cmdLeading_Click},
        {into<&F::cmdParg>, "cmdParg", Kind::Button, "Parg",
            3840, 600, 480, 315, 0xFF8080, Plain, &M::cmdParg_Click},
        {into<&F::cmdConvert>, "cmdConvert", Kind::Button, "Cnv",
            4320, 600, 405, 315, 0xFFC0C0, Plain, &M::cmdConvert_Click},
        {into<&F::cmdChInp>, "cmdChInp", Kind::Button, "Ch",
            4740, 480, 405, 255, 0xC0FFFF, Plain, &M::cmdChInp_Click},
        {into<&F::cmdCh>, "cmdCh", Kind::Button, "?",
            4740, 720, 405, 255, 0xC0FFFF, Plain, &M::cmdCh_Click},
        {into<&F::cmdFind>, "cmdFind", Kind::Button, "&Find",
            5160, 600, 480, 315, 0xC0C0FF, Plain, &M::cmdFind_Click},
        {into<&F::cmdFontMinus>, "cmdFontMinus", Kind::Button, "<",
            5700, 480, 255, 225, 0x00C000, BoldLarger, &M::cmdFontMinus_Click},
        {into<&F::cmdFontBold>, "cmdFontBold", Kind::Button, " ",
            5940, 480, 255, 225, 0x00C000, Plain, &M::cmdFontBold_Click},
        {into<&F::cmdFontPlus>, "cmdFontPlus", Kind::Button, ">",
            6180, 480, 255, 225, 0x00C000, BoldLarger, &M::cmdFontPlus_Click},
        {into<&F::cmdFont>, "cmdFont", Kind::Button, "Font",
            5700, 720, 735, 255, 0x00C000, Plain, &M::cmdFont_Click, &M::cmdFont_MouseDown},
        {into<&F::cmdScroll>, "cmdScroll", Kind::Button, "ww",
            6480, 600, 375, 285, 0xFFFF80, Plain, &M::cmdScroll_Click},
        {into<&F::cmdSave>, "cmdSave", Kind::Button, "Save",
            6900, 540, 525, 375, 0x00FFFF, Plain, &M::cmdSave_Click},
        {into<&F::cmdRen>, "cmdRen", Kind::Button, "Ren",
            7440, 540, 525, 375, 0xC0FFFF, Plain, &M::cmdRen_Click},
        {into<&F::cmdDelete>, "cmdDelete", Kind::Button, "Del",
            7980, 540, 525, 375, 0xFF0000, BoldSmaller, &M::cmdDelete_Click},
        {into<&F::cmdSaveAs>, "cmdSaveAs", Kind::Button, "S/T",
            8520, 540, 615, 375, 0xC0FFC0, Plain, nullptr, &M::cmdSaveAs_MouseDown},
        {into<&F::cmdPack>, "cmdPack", Kind::Button, "Pack",
            9180, 540, 495, 375, 0xC0FFFF, Plain, &M::cmdPack_Click},
        {into<&F::cmdHelp>, "cmdHelp", Kind::Button, "&Help",
            9720, 540, 555, 372, 0xC0C0FF, Plain, nullptr, &M::cmdHelp_MouseDown},
        {into<&F::lblStatus>, "lblStatus", Kind::ClickLabel, "   ",
            10320, 600, 564, 264, 0xC0FFC0, TextCentred, nullptr, &M::lblStatus_MouseDown},
        {into<&F::txtTitle>, "txtTitle", Kind::LineEdit, "",
            1920, 960, 5655, 315, 0xC0FFFF, TabChain | Filtered},
        {intoTextArea<0>, "txtA0", Kind::WrappingText, "",
            1920, 1260, 5655, 4095, kPalette, DesktopFont | TabChain | Filtered,
            &M::txtA_Change, &M::txtA_MouseDown},
        {intoTextArea<1>, "txtA1", Kind::ScrollingText, "",
            1920, 1260, 2295, 1575, kPalette, DesktopFont | Hidden | Filtered,
            &M::txtA_Change, &M::txtA_MouseDown},
        {into<&F::lstFont>, "lstFont", Kind::FontList, "",
            5040, 960, 2115, 1776, kPalette, Hidden | Filtered,
            &M::lstFont_DblClick, nullptr, kFontListTip},
    };
    // clang-format on

    // The controls use the compact dialog font they were laid out for.
    setFont(QFont("MS Sans Serif", 8));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    std::vector<QWidget *> tabChain;
    for (const ControlRow &row : rows) {
        QWidget *control = createControl(row.kind, row.caption, this, &session_.store().index());
        control->setObjectName(row.name);
        row.keep(*this, control);
        if (row.backColor != kPalette)
            ui::setBackColor(control, ui::rgb(row.backColor));
        if (row.width > 0)
            control->setGeometry(ui::twipsRect(row.left, row.top, row.width, row.height));
        else
            control->move(ui::twipsToPixels(row.left), ui::twipsToPixels(row.top));
        setControlLook(control, row.flags);
        if (row.toolTip)
            control->setToolTip(row.toolTip);
        if (row.flags & Hidden)
            control->hide();
        if (row.flags & TabChain)
            tabChain.push_back(control);
        if (row.flags & Filtered)
            control->installEventFilter(this);
        connectControl(this, control, row);
    }
    createConvertMenu();
    createSaveMenu();

    for (size_t i = 1; i < tabChain.size(); ++i)
        setTabOrder(tabChain[i - 1], tabChain[i]);
    resize(ui::twipsToPixels(kDesignWidth), ui::twipsToPixels(kDesignHeight));
}

bool FrmMain::Form_Load(const QString &commandLine) {
    help_->Ini(this, kProgramName, kProgramTitle, kVersion, kEditorHelpText, kHelpWidth);
    versionText_ = std::string(kProgramName) + " " + kVersion;
    logFileName_ = "_Velmora.log";
    helpCommand_ = joinPath(ui::toNativePath(programFolder_), "VelmoraHelp");
    charTables();
    readSettingsFile();
    SetcmdFontToolTip();
    std::string x(trimBlanks(ui::toNativePath(commandLine)));
    if (x.empty())
        x = "Notes";
    if (!LoadFiles(x))
        return false;
    altKeyTable_ = LoadTT();
    return true;
}

void FrmMain::endProgram() {
    endProgram_();
}

void FrmMain::readSettingsFile() {
    Text contents;
    try {
        if (!fileExists(kSettingsFileName))
            return;
        contents = readWholeFile(kSettingsFileName);
    } catch (const Failure &) {
        return; // an unreadable settings file sets nothing, like a missing one
    }
    EditorSettings settings = parseEditorSettings(contents);
    ui::NoteTextArea *area = activeTextArea();
    QFont font = area->font();
    if (settings.fontName)
        font.setFamily(ui::toQString(*settings.fontName));
    if (settings.fontSize && *settings.fontSize > 0)
        font.setPointSizeF(*settings.fontSize);
    area->setFont(font);
    if (settings.styleCode)
        SetBoldAndItalic(*settings.styleCode);
}

void FrmMain::writeSettingsFile() {
    const QFont font = activeTextArea()->font();
    Text contents = formatEditorSettings(ui::toText(font.family()), font.pointSizeF(), GetBold());
    try {
        replaceFileSafely(kSettingsFileName, contents);
    } catch (const Failure &f) {
        // The window closes all the same; the user learns why the font will
        // not be remembered.
        showFailure(f);
    }
}

void FrmMain::Help() {
    help_->Help();
}

void FrmMain::cmdHelp_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers) {
    if (button == Qt::RightButton)
        ShellHelp();
    else
        Help();
}

RunLog FrmMain::runLog() {
    return RunLog(dialogs_, *clock_, versionText_, logFileName_);
}

void FrmMain::ShellHelp() {
    const QString program = ui::fromNativePath(helpCommand_);
    const QFileInfo info(program);
    std::optional<Failure> failure;
    if (!info.exists())
        failure = failureFromErrno(ENOENT);
    else if (info.isDir() || !info.isExecutable())
        failure = failureFromErrno(EACCES);
    else if (!QProcess::startDetached(program, {}))
        failure = failureFromErrno(ENOEXEC);
    if (failure)
        runLog().ShowErrorAndLog(*failure, "When loading help: ", utf8ToWin1250(helpCommand_));
}

void FrmMain::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    for (ui::NoteTextArea *area : txtA) {
        const QRect g = txtA[0]->geometry();
        if (w - g.left() > 0 && h - g.top() > 0)
            area->setGeometry(g.left(), g.top(), w - g.left(), h - g.top());
    }
    if (w - txtTitle->x() > 0) {
        txtTitle->resize(w - txtTitle->x(), txtTitle->height());
        txtTitle->setCursorPosition(0);
    }
    if (w - txtSearch->x() > 0)
        txtSearch->resize(w - txtSearch->x(), txtSearch->height());
    if (h - lstI->y() > 0)
        lstI->resize(lstI->width(), h - lstI->y());
    if (w - lblSize->width() > 0)
        lblSize->move(w - lblSize->width(), lblSize->y());
    lstFont->hide();
}

void FrmMain::closeEvent(QCloseEvent *event) {
    if (PossiblySaveText()) {
        event->ignore();
        return;
    }
    writeSettingsFile();
    for (const QPointer<FrmBig> &big : largeTextWindows_) {
        if (big)
            big->close();
    }
    help_->hide();
    event->accept();
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            txtSearch_Enter();
            return true;
        }
        return false;
    }
    if ((watched == txtA[0] || watched == txtA[1]) && event->type() == QEvent::KeyPress)
        return txtA_KeyDown(static_cast<QKeyEvent *>(event));
    if (watched == lstFont) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            EndFontChange();
            return true;
        }
        if (event->type() == QEvent::FocusOut && lstFont->isVisible())
            EndFontChange();
        return false;
    }
    if (watched != txtTitle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                cmdRen_Click();
            else
                SaveThisText();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The release that ends a double click is no click of its own.
        if (titleDoubleClicked_)
            titleDoubleClicked_ = false;
        else if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            txtTitle_Click();
        break;
    case QEvent::MouseButtonDblClick:
        titleDoubleClicked_ = true;
        txtTitle_DblClick();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::editor
