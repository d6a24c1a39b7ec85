#include "launcher/ambrel_window.h"

#include "base/platform.h"
#include "texttools/title_order.h"
#include "ui/text_bridge.h"
#include "ui/twips.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <algorithm>

namespace velmora::launcher {
namespace {

constexpr const char *kCaption = "Ambrel: Run Velmora with a Given File";
constexpr const char *kVersionDate = "2003-08-12";

#ifdef _WIN32
constexpr const char *kEditorName = "Velmora.exe";
#else
constexpr const char *kEditorName = "Velmora";
#endif

} // namespace

AmbrelWindow::AmbrelWindow(Dialogs &dialogs, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent), dialogs_(dialogs), programFolder_(programFolder),
      start_([](const QString &program, const QStringList &arguments) {
          return QProcess::startDetached(program, arguments);
      }) {
    setObjectName("Form1");
    setWindowTitle(kCaption);

    lstA = new QListWidget(this);
    lstA->setObjectName("lstA");
    lstA->setSortingEnabled(false);
    ui::setBackColor(lstA, ui::rgb(0xC0FFC0));
    setCentralWidget(lstA);
    connect(lstA, &QListWidget::itemDoubleClicked, this, [this] { lstA_DblClick(); });

    // The bar is laid out in the compact dialog font of the design, in
    // which both top-level items fit the narrow window side by side; in a
    // larger font "&Refresh" would go behind the bar's overflow button.
    menuBar()->setFont(QFont("MS Sans Serif", 8));
    QMenu *mnuMnu = menuBar()->addMenu("&Menu");
    mnuMnu->setObjectName("mnuMnu");
    QAction *mnuInfo = mnuMnu->addAction("&Info");
    mnuInfo->setObjectName("mnuInfo");
    QAction *mnuDir = mnuMnu->addAction("&Dir");
    mnuDir->setObjectName("mnuDir");
    mnuMnu->addSeparator()->setObjectName("mnudash1");
    QAction *mnuExit = mnuMnu->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
    QAction *mnuRefresh = menuBar()->addAction("&Refresh");
    mnuRefresh->setObjectName("mnuRefresh");
    connect(mnuInfo, &QAction::triggered, this, &AmbrelWindow::mnuInfo_Click);
    connect(mnuDir, &QAction::triggered, this, &AmbrelWindow::mnuDir_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuRefresh, &QAction::triggered, this, &AmbrelWindow::mnuRefresh_Click);

    // Narrow and as tall as the screen less 600 twips.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    resize(ui::twipsToPixels(1560), screenHeight - ui::twipsToPixels(600));
    GetList();
}

QStringList AmbrelWindow::collectionNames() const {
#ifdef _WIN32
    // The file system knows no case: the editor opens NOTES.IND as Notes.
    constexpr QDir::Filters kFiles = QDir::Files;
#else
    // The editor forms <name>.ind from the name it is given, so only a name
    // that ends in ".ind" exactly is a collection it opens; NOTES.IND would
    // become a new, empty NOTES.ind beside it.
    constexpr QDir::Filters kFiles = QDir::Files | QDir::CaseSensitive;
#endif
    QStringList names;
    for (const QString &file : QDir::current().entryList({"*.ind"}, kFiles, QDir::NoSort))
        names.append(file.left(file.size() - 4));
    // The collections sort as the note list orders titles: letters without
    // regard to case, each Polish letter right after its base letter; names
    // of equal weight ("a" and "A") in a fixed order all the same.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = compareTitles(ui::toText(a), ui::toText(b));
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

void AmbrelWindow::GetList() {
    lstA->clear();
    lstA->addItems(collectionNames());
}

QString AmbrelWindow::editorProgram() const {
    const QString beside = QDir(programFolder_).filePath(kEditorName);
    return QFileInfo(beside).isExecutable() ? beside : QString(kEditorName);
}

void AmbrelWindow::lstA_DblClick() {
    const QListWidgetItem *item = lstA->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString path = QDir::current().filePath(item->text());
    const QString program = editorProgram();
    if (!start_(program, {path}))
        dialogs_.message(ui::toText("Cannot start:\n" + program + " " + path),
                         MessageIcon::Exclamation);
}

void AmbrelWindow::mnuInfo_Click() {
    dialogs_.message(std::string(kCaption) + "\n" + kVersionDate + "\n" +
                     std::to_string(lstA->count()) + " files");
}

void AmbrelWindow::mnuDir_Click() {
    const Text answer(
        trimBlanks(dialogs_.input("New Directory", {}, ui::toText(QDir::currentPath()))));
    if (answer.empty())
        return;
    // A folder that cannot be entered leaves everything as it was.
    QDir::setCurrent(ui::toQString(answer));
    GetList();
}

void AmbrelWindow::mnuRefresh_Click() {
    GetList();
}

} // namespace velmora::launcher
