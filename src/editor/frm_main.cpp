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

} // namespace

FrmMain::FrmMain(Dialogs &dialogs, const QString &programFolder, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), programFolder_(programFolder),
      endProgram_([] { std::_Exit(1); }), pickers_(&qtPickers()), clock_(&systemClock()),
      help_(std::make_unique<ui::QoHelp>()) {
    setObjectName("frmMain");
    createControls();
}

FrmMain::~FrmMain() = default;

void FrmMain::createControls() {
    // The controls use the compact dialog font they were laid out for.
    setFont(QFont("MS Sans Serif", 8));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    auto place = [](QWidget *w, double l, double t, double width, double height) {
        w->setGeometry(ui::twipsRect(l, t, width, height));
    };
    auto button = [&](const char *name, const char *caption, unsigned color, double l, double t,
                      double w, double h) {
        auto *b = new ui::CommandButton(QString::fromLatin1(caption), this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::TabFocus);
        ui::setBackColor(b, ui::rgb(color));
        place(b, l, t, w, h);
        return b;
    };

    store_ = std::make_unique<NoteStore>(std::string());
    lstI = new ui::NoteListView(&store_->index(), this);
    lstI->setObjectName("lstI");
    place(lstI, 0, 0, 1875, 4848);
    connect(lstI, &ui::NoteListView::noteClicked, this, &FrmMain::lstI_Click);

    lblFile = new ui::ClickLabel(this);
    lblFile->setObjectName("lblFile");
    ui::setBackColor(lblFile, ui::rgb(0xC0FFFF));
    lblFile->move(ui::twipsToPixels(1920), 0);
    connect(lblFile, &ui::ClickLabel::mouseDown, this, [this] { lblFile_Click(); });

    lblSize = new ui::ClickLabel(this);
    lblSize->setObjectName("lblSize");
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setBackColor(lblSize, ui::rgb(0xC0FFFF));
    lblSize->move(ui::twipsToPixels(6240), 0);
    lblSize->hide(); // until it has a text

    lblSearch = new QLabel("Search String:", this);
    lblSearch->setObjectName("lblSearch");
    ui::setBackColor(lblSearch, ui::rgb(0xFF8080));
    place(lblSearch, 1920, 240, 1095, 255);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    ui::setBackColor(txtSearch, ui::rgb(0xFF8080));
    place(txtSearch, 3000, 240, 4515, 255);

    cmdNew = button("cmdNew", "New", 0xFFFFC0, 1920, 600, 465, 315);
    cmdGet = button("cmdGet", "Get", 0xFFE0C0, 2400, 600, 375, 315);
    cmdStrip = button("cmdStrip", "Del >", 0xFFC0C0, 2820, 600, 525, 315);
    cmdLeading = button("cmdLeading", "Trim", 0xFFC0C0, 3360, 600, 480, 315);
    cmdParg = button("cmdParg", "Parg", 0xFF8080, 3840, 600, 480, 315);
    cmdConvert = button("cmdConvert", "Cnv", 0xFFC0C0, 4320, 600, 405, 315);
    cmdChInp = button("cmdChInp", "Ch", 0xC0FFFF, 4740, 480, 405, 255);
    cmdCh = button("cmdCh", "?", 0xC0FFFF, 4740, 720, 405, 255);
    cmdFind = button("cmdFind", "&Find", 0xC0C0FF, 5160, 600, 480, 315);
    cmdFontMinus = button("cmdFontMinus", "<", 0x00C000, 5700, 480, 255, 225);
    cmdFontBold = button("cmdFontBold", " ", 0x00C000, 5940, 480, 255, 225);
    cmdFontPlus = button("cmdFontPlus", ">", 0x00C000, 6180, 480, 255, 225);
    cmdFont = button("cmdFont", "Font", 0x00C000, 5700, 720, 735, 255);
    cmdScroll = button("cmdScroll", "ww", 0xFFFF80, 6480, 600, 375, 285);
    cmdSave = button("cmdSave", "Save", 0x00FFFF, 6900, 540, 525, 375);
    cmdRen = button("cmdRen", "Ren", 0xC0FFFF, 7440, 540, 525, 375);
    cmdDelete = button("cmdDelete", "Del", 0xFF0000, 7980, 540, 525, 375);
    cmdSaveAs = button("cmdSaveAs", "S/T", 0xC0FFC0, 8520, 540, 615, 375);
    cmdPack = button("cmdPack", "Pack", 0xC0FFFF, 9180, 540, 495, 375);
    cmdHelp = button("cmdHelp", "&Help", 0xC0C0FF, 9720, 540, 555, 372);
    QFont sizeFont("MS Sans Serif");
    sizeFont.setPointSizeF(9.6);
    sizeFont.setBold(true);
    cmdFontMinus->setFont(sizeFont);
    cmdFontPlus->setFont(sizeFont);
    QFont deleteFont("MS Sans Serif");
    deleteFont.setPointSizeF(7.8);
    deleteFont.setBold(true);
    cmdDelete->setFont(deleteFont);

    lblStatus = new ui::ClickLabel("   ", this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    ui::setBackColor(lblStatus, ui::rgb(0xC0FFC0));
    place(lblStatus, 10320, 600, 564, 264);
    connect(lblStatus, &ui::ClickLabel::mouseDown, this, &FrmMain::lblStatus_MouseDown);

    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName("txtTitle");
    ui::setBackColor(txtTitle, ui::rgb(0xC0FFFF));
    place(txtTitle, 1920, 960, 5655, 315);
    txtTitle->installEventFilter(this);

    for (int i = 0; i < 2; ++i) {
        txtA[i] = new ui::NoteTextArea(i == 0, this);
        txtA[i]->setObjectName(QString("txtA%1").arg(i));
        txtA[i]->setFont(QApplication::font());
        connect(txtA[i], &QPlainTextEdit::textChanged, this, [this] { textChanged_ = true; });
    }
    place(txtA[0], 1920, 1260, 5655, 4095);
    place(txtA[1], 1920, 1260, 2295, 1575);
    txtA[1]->hide();

    lstFont = new QListWidget(this);
    lstFont->setObjectName("lstFont");
    lstFont->setSortingEnabled(true);
    lstFont->setToolTip("DblClick to select; Esc, Tab or click Font (above) to cancel");
    place(lstFont, 5040, 960, 2115, 1776);
    lstFont->hide();

    connect(cmdNew, &QPushButton::clicked, this, &FrmMain::cmdNew_Click);
    connect(cmdGet, &QPushButton::clicked, this, &FrmMain::cmdGet_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveThisText(); });
    connect(cmdRen, &QPushButton::clicked, this, &FrmMain::cmdRen_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &FrmMain::cmdDelete_Click);
    connect(cmdPack, &QPushButton::clicked, this, &FrmMain::cmdPack_Click);
    connect(cmdHelp, &ui::CommandButton::mouseDown, this,
            [this](Qt::MouseButton button) { cmdHelp_MouseDown(button); });
    connect(cmdFont, &QPushButton::clicked, this, &FrmMain::cmdFont_Click);
    connect(cmdFont, &ui::CommandButton::mouseDown, this,
            [this](Qt::MouseButton button) { cmdFont_MouseDown(button); });
    connect(lstFont, &QListWidget::itemDoubleClicked, this, &FrmMain::lstFont_DblClick);
    lstFont->installEventFilter(this);
    connect(cmdFontPlus, &QPushButton::clicked, this, &FrmMain::cmdFontPlus_Click);
    connect(cmdFontMinus, &QPushButton::clicked, this, &FrmMain::cmdFontMinus_Click);
    connect(cmdFontBold, &QPushButton::clicked, this, &FrmMain::cmdFontBold_Click);
    connect(cmdScroll, &QPushButton::clicked, this, &FrmMain::cmdScroll_Click);
    txtSearch->installEventFilter(this);
    for (ui::NoteTextArea *area : txtA) {
        area->installEventFilter(this);
        connect(area, &ui::NoteTextArea::mouseDown, this, &FrmMain::txtA_MouseDown);
    }
    createConvertMenu();
    createSaveMenu();

    setTabOrder(lstI, txtSearch);
    setTabOrder(txtSearch, txtTitle);
    setTabOrder(txtTitle, txtA[0]);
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

void FrmMain::cmdHelp_MouseDown(Qt::MouseButton button) {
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
