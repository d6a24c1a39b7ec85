#include "converter/fenwold_window.h"

#include "base/failure.h"
#include "store/self_exec.h"
#include "texttools/win1250.h"
#include "ui/note_text_area.h"
#include "ui/notes_browser.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QFileInfo>
#include <QMenuBar>
#include <string>

namespace velmora::converter {
namespace {

constexpr unsigned kTrailerColor = 0xC0FFC0;   // green: the trailer was found
constexpr unsigned kOldLayoutColor = 0xFFC0C0; // red: the older layout assumed

// Files this short cannot even hold the trailer.
constexpr int64_t kShortestFile = 7;

constexpr const char *kSavePrompt =
    "File to save?\nTwo files will be saved. Do not specify any extensions, as 'ind' and "
    "'txb' will be used automatically";
/// The question before the notes of a load stopped by `failure` are saved.
Text partialSaveQuestion(const Failure &failure, size_t notesRead) {
    return "The file was not read to its end:\n" + failure.message() + "\nSave only the " +
           std::to_string(notesRead) + " notes read before the failure?";
}

constexpr const char *kHelpText = "2003-03-02\n"
                                  "Load a Self Loading file (format 'qoex' or older).\n"
                                  "Save as two files ind/txb.\n"
                                  "Green = Format OK, Red = Assumed old format";

} // namespace

FenwoldWindow::FenwoldWindow(Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), dialogs_(dialogs) {
    setObjectName("Form1");
    setWindowTitle("Fenwold: Convert Data from Self Executing Notes to ind/txb");

    // Each menu is a command of its own, run by a click on the bar.
    mnuLoad = menuBar()->addAction("&Load");
    mnuLoad->setObjectName("mnuLoad");
    mnuSave = menuBar()->addAction("&Save");
    mnuSave->setObjectName("mnuSave");
    mnuHelp = menuBar()->addAction("&Help");
    mnuHelp->setObjectName("mnuHelp");
    connect(mnuLoad, &QAction::triggered, this, &FenwoldWindow::mnuLoad_Click);
    connect(mnuSave, &QAction::triggered, this, &FenwoldWindow::mnuSave_Click);
    connect(mnuHelp, &QAction::triggered, this, &FenwoldWindow::mnuHelp_Click);

    browser = new ui::NotesBrowser(this);
    setCentralWidget(browser);
    ui::setBackColor(browser->txtA, ui::rgb(kTrailerColor));
    resize(ui::NotesBrowser::designSize());
}

void FenwoldWindow::Form_Load(const QString &commandLine) {
    const std::string path(trimBlanks(ui::toNativePath(commandLine)));
    if (path.empty())
        return;
    sourcePath_ = path;
    LoadFile();
}

void FenwoldWindow::LoadFile() {
    const Text shownPath = utf8ToWin1250(sourcePath_);
    const QFileInfo info(ui::fromNativePath(sourcePath_));
    if (!info.exists() || info.isDir()) {
        dialogs_.message("No such file:\n" + shownPath, MessageIcon::Exclamation);
        return;
    }
    const int64_t size = info.size();
    if (size <= kShortestFile) {
        dialogs_.message("File length " + std::to_string(size) + " bytes:\n" + shownPath,
                         MessageIcon::Exclamation);
        return;
    }
    SelfExecTable contents;
    try {
        ui::QtProgress progress(this, "Loading the notes...");
        contents = readSelfExecutableTable(sourcePath_, true, progress);
    } catch (const Cancelled &) {
        return; // stopped by the user: the list stays as it was
    } catch (const Failure &f) {
        dialogs_.message(f.message(), MessageIcon::Exclamation);
        return;
    }
    ui::setBackColor(browser->txtA,
                     ui::rgb(contents.found.hasTrailer ? kTrailerColor : kOldLayoutColor));
    browser->setNotes(std::move(contents.records));
    loadFailure_ = std::move(contents.found.failure);
    if (loadFailure_)
        dialogs_.message(loadFailure_->message(), MessageIcon::Exclamation);
}

void FenwoldWindow::mnuLoad_Click() {
    const Text answer(
        trimBlanks(dialogs_.input("Enter file name", {}, utf8ToWin1250(sourcePath_))));
    if (answer.empty())
        return;
    sourcePath_ = win1250ToUtf8(answer);
    LoadFile();
}

void FenwoldWindow::mnuSave_Click() {
    if (browser->notes().empty()) {
        dialogs_.message("Nothing to save");
        return;
    }
    // A part of a file saved under the name of the collection it came from
    // would replace the whole of it: only when the user says so.
    if (loadFailure_ &&
        dialogs_.message(
            partialSaveQuestion(*loadFailure_, static_cast<size_t>(browser->notes().count())),
            MessageIcon::Question, MessageButtons::YesNo, DialogAnswer::No) != DialogAnswer::Yes)
        return;
    const Text answer(trimBlanks(dialogs_.input(kSavePrompt, {}, utf8ToWin1250(lastSaveName_))));
    if (answer.empty())
        return;
    lastSaveName_ = win1250ToUtf8(answer);
    try {
        ui::QtProgress progress(this, "Saving the notes...");
        const int changed = writeCollectionPair(lastSaveName_, browser->notes(), progress);
        if (changed != 0)
            dialogs_.message(changedTitlesReport(changed));
    } catch (const Cancelled &) {
        // Stopped before any file was replaced: the old pair, if any, stays.
    } catch (const Failure &f) {
        dialogs_.message(f.message(), MessageIcon::Exclamation);
    }
}

void FenwoldWindow::mnuHelp_Click() {
    dialogs_.message(kHelpText);
}

} // namespace velmora::converter
