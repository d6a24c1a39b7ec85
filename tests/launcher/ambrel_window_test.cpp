// The launcher's list, its Info text, the command it starts and Dir.
#include "launcher/ambrel_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// The launcher is built on bin as its own folder and runs in folder as the current directory. The
// starter is replaced, so no process is ever started.
class AmbrelTest : public ::testing::Test {
protected:
    // Tests call this only after writing their files. A file written later is listed only after
    // Refresh.
    void start() {
        window =
            std::make_unique<launcher::AmbrelWindow>(dialogs, QString::fromStdString(bin.path()));
        // Records each start as "program | arg | ..." and returns startSucceeds; tests set it to
        // false to make a start fail.
        window->setStarter([this](const QString &program, const QStringList &arguments) {
            started.push_back(program + " | " + arguments.join(" | "));
            return startSucceeds;
        });
        window->show();
    }
    // Texts of the list rows in display order.
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < window->lstA->count(); ++i)
            names << window->lstA->item(i)->text();
        return names;
    }

    // Members are built in declaration order, so folder exists before cwd is built with its path.
    // They are destroyed in reverse, so cwd goes before both folders.
    TempFolder folder;
    TempFolder bin;
    ScopedCurrentFolder cwd{folder.path()};
    ScriptedDialogs dialogs;
    // window is declared after dialogs, so it is destroyed first, while dialogs still exists.
    std::unique_ptr<launcher::AmbrelWindow> window;
    QStringList started;
    bool startSucceeds = true;
};

// Only regular files ending in .ind are listed, without the extension. A folder named dir.ind and
// other extensions are left out.
TEST_F(AmbrelTest, ListsTheIndexFilesWithoutExtensionInAlphabeticalOrder) {
    for (const char *name : {"Notes.ind", "a.ind", "Notes.txb", "b.txt", "zeta.ind"})
        writeFile(folder.file(name), "");
    std::filesystem::create_directory(folder.file("dir.ind")); // a folder is no collection
    start();
    // Without regard to case: a before Notes.
    EXPECT_EQ(listed(), QStringList({"a", "Notes", "zeta"}));
    EXPECT_EQ(window->windowTitle(), "Ambrel: Run Velmora with a Given File");
    // Info shows the title, a version line and the number of listed files.
    dialogs.expectMessage("Ambrel: Run Velmora with a Given File\n2003-08-12\n3 files",
                          MessageIcon::None, MessageButtons::Ok, DialogAnswer::Ok);
    window->mnuInfo_Click();
}

// Digits come first and compare as text, so "10 notes" comes before "2 notes". Case is ignored,
// and each Polish letter sorts right after its base letter: ł after l, ś after s, ź and then ż
// after z.
TEST_F(AmbrelTest, PolishLettersSortRightAfterTheirBaseLetters) {
    // Created out of order; names on disk are UTF-8.
    for (const char *name : {"Żaba", "Zebra", "źródło", "Łódź", "Mapa", "łąka", "Lato", "Ślimak",
                             "sowa", "10 notes", "2 notes"})
        writeFile(folder.file(std::string(name) + ".ind"), "");
    start();
    QStringList expected;
    for (const char *name : {"10 notes", "2 notes", "Lato", "łąka", "Łódź", "Mapa", "sowa",
                             "Ślimak", "Zebra", "źródło", "Żaba"})
        expected << QString::fromUtf8(name);
    EXPECT_EQ(listed(), expected);
}

// The editor opens <name>.ind exactly: a name in other case would become a
// new, empty collection beside the user's file, so it is not offered.
TEST_F(AmbrelTest, OnlyNamesEndingInDotIndExactlyAreListed) {
    // Only a lower-case ".ind" ending counts. Upper or mixed case, a further extension and a bare
    // "ind" are left out.
    for (const char *name : {"UPPER.IND", "Mixed.Ind", "ok.ind", "kept.ind.bak", "ind"})
        writeFile(folder.file(name), "");
    start();
    EXPECT_EQ(listed(), QStringList({"ok"}));
    dialogs.expectMessage("Ambrel: Run Velmora with a Given File\n2003-08-12\n1 files");
    window->mnuInfo_Click();
}

// Info counts the names listed, not the folder at the click: a file added
// since is counted once Refresh lists it.
TEST_F(AmbrelTest, InfoCountsTheEntriesOfTheList) {
    writeFile(folder.file("a.ind"), "");
    writeFile(folder.file("b.ind"), "");
    start();
    // Added after start, so the list, and with it Info's count, still holds two.
    writeFile(folder.file("c.ind"), "");
    dialogs.expectMessage("Ambrel: Run Velmora with a Given File\n2003-08-12\n2 files");
    window->mnuInfo_Click();
    // Confirms the first scripted message was used before the next one is queued.
    dialogs.verifyDone();

    window->mnuRefresh_Click();
    dialogs.expectMessage("Ambrel: Run Velmora with a Given File\n2003-08-12\n3 files");
    window->mnuInfo_Click();
}

TEST_F(AmbrelTest, AnEmptyFolderListsNothingAndInfoSaysZero) {
    start();
    EXPECT_TRUE(listed().isEmpty());
    dialogs.expectMessage("Ambrel: Run Velmora with a Given File\n2003-08-12\n0 files");
    window->mnuInfo_Click();
}

TEST_F(AmbrelTest, MenusInTheirOrder) {
    start();
    QStringList top;
    for (QAction *action : window->menuBar()->actions())
        top << action->text();
    // The top level holds the menu and Refresh. A separator is written as "-" in the item list
    // below.
    EXPECT_EQ(top, QStringList({"&Menu", "&Refresh"}));
    QStringList items;
    for (QAction *action : window->menuBar()->actions().first()->menu()->actions())
        items << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items, QStringList({"&Info", "&Dir", "-", "E&xit"}));
}

// The menu bar of the narrow window holds both top-level items; none goes
// behind the bar's overflow button.
TEST_F(AmbrelTest, BothTopLevelMenusShowAtTheDesignWidth) {
    start();
    QApplication::processEvents();
    // The window must have its design width, given in twips.
    ASSERT_EQ(window->width(), ui::twipsToPixels(1560));
    QMenuBar *bar = window->menuBar();
    for (QAction *action : bar->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        // Each item must have a non-empty rectangle inside the bar, and a hit test at its centre
        // must find that item, so it can be clicked.
        const QRect shown = bar->actionGeometry(action);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(shown.right(), bar->width() - 1);
        EXPECT_EQ(bar->actionAt(shown.center()), action);
    }
    // Qt's overflow button for the menu bar; when it is absent or hidden, every item fits.
    const auto *more = bar->findChild<QWidget *>("qt_menubar_ext_button");
    EXPECT_TRUE(!more || more->isHidden()) << "an item went behind the overflow button";
}

// Sends a whole double-click sequence to the viewport instead of calling the slot, so the
// connection from the list to the slot is tested too.
TEST_F(AmbrelTest, DoubleClickStartsTheEditorOnTheCollectionPath) {
    writeFile(folder.file("Notes.ind"), "");
    start();
    window->lstA->setCurrentRow(0);
    const QRect row = window->lstA->visualItemRect(window->lstA->item(0));
    // The events a desktop delivers for a double click.
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The left button is held during presses and the double click, and none after each
        // release.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(row.center()),
                          window->lstA->viewport()->mapToGlobal(QPointF(row.center())),
                          Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(window->lstA->viewport(), &event);
    }
    // Not beside the launcher: found by name through the PATH.
    ASSERT_EQ(started.size(), 1);
    // With no editor in bin, the bare name Velmora is started and the search is left to PATH. The
    // argument is the collection's path in the current folder, without .ind.
    EXPECT_EQ(started[0], "Velmora | " + QDir::current().filePath("Notes"));
}

TEST_F(AmbrelTest, TheEditorBesideTheLauncherIsPreferred) {
    writeFile(folder.file("Notes.ind"), "");
    // An executable named Velmora in the launcher's folder is started by its full path instead.
    writeFile(bin.file("Velmora"), "#!/bin/sh\n");
    std::filesystem::permissions(bin.file("Velmora"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    start();
    window->lstA->setCurrentRow(0);
    window->lstA_DblClick();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], QString::fromStdString(bin.file("Velmora")) + " | " +
                              QDir::current().filePath("Notes"));
}

TEST_F(AmbrelTest, NoSelectionStartsNothingAndAFailedStartNamesTheCommand) {
    writeFile(folder.file("Notes.ind"), "");
    start();
    // With no current row nothing starts, and no message is expected.
    window->lstA_DblClick();
    EXPECT_TRUE(started.isEmpty());
    startSucceeds = false;
    window->lstA->setCurrentRow(0);
    // A failed start names the program and its argument, separated by a blank.
    dialogs.expectMessage("Cannot start:\nVelmora " +
                              QDir::current().filePath("Notes").toStdString(),
                          MessageIcon::Exclamation, MessageButtons::Ok, DialogAnswer::Ok);
    window->lstA_DblClick();
}

TEST_F(AmbrelTest, DirChangesTheFolderAndIgnoresWhatCannotBeEntered) {
    writeFile(folder.file("here.ind"), "");
    TempFolder other;
    writeFile(other.file("there.ind"), "");
    start();
    // An answer of only blanks leaves the folder and the list as they were.
    dialogs.expectInput("New Directory", "   ", QDir::currentPath().toStdString());
    window->mnuDir_Click();
    EXPECT_EQ(listed(), QStringList({"here"}));
    // A folder that does not exist is ignored in the same way.
    dialogs.expectInput("New Directory", folder.file("missing"));
    window->mnuDir_Click();
    EXPECT_EQ(listed(), QStringList({"here"}));
    dialogs.expectInput("New Directory", other.path());
    window->mnuDir_Click();
    EXPECT_EQ(listed(), QStringList({"there"}));
    // The process's current directory moves to the chosen folder; canonical resolves links in the
    // temporary path before comparing.
    EXPECT_EQ(QDir::currentPath().toStdString(), std::filesystem::canonical(other.path()).string());
}

// The list is read at start and not again until Refresh.
TEST_F(AmbrelTest, RefreshListsFilesAddedAfterStart) {
    start();
    writeFile(folder.file("late.ind"), "");
    EXPECT_TRUE(listed().isEmpty());
    window->mnuRefresh_Click();
    EXPECT_EQ(listed(), QStringList({"late"}));
}

} // namespace
} // namespace velmora::test
