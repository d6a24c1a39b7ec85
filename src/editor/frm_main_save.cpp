// FrmMain: the export button and its Save menu: the current note or all
// notes as 8-bit text or UTF-16, all notes as a self-executing file, and the
// current note through the generator.
#include "editor/frm_main.h"

#include "base/file_util.h"
#include "generator/exports.h"
#include "generator/generator.h"
#include "store/self_exec.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"
#include "ui/note_text_area.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

#include <QCursor>

#include <vector>

namespace velmora::editor {
namespace {

struct SaveChoice {
    const char *caption;
    const char *description;
    unsigned color;
};

// Indexed by the choice number.
constexpr SaveChoice kSaveChoices[] = {
    {"S/T", "Save as Text (current note)", 0xC0FFC0},
    {"S/U", "Save as UniCode (current note)", 0xC0C0FF},
    {"S/Exe", "Save as self executable file (all notes)", 0xFF80FF},
    {"S/TA", "Save all notes as Text", 0x00FF00},
    {"S/UA", "Save all notes as UniCode", 0x8080FF},
    {"S/F", "Save as File (current note)", 0xE9C856},
};

constexpr int kChoiceText = 0;
constexpr int kChoiceUnicode = 1;
constexpr int kChoiceExe = 2;
constexpr int kChoiceTextAll = 3;
constexpr int kChoiceUnicodeAll = 4;
constexpr int kChoiceFile = 5;

} // namespace

void FrmMain::createSaveMenu() {
    mnuSaveFile = new QMenu("Save", this);
    mnuSaveFile->setObjectName("mnuSaveFile");
    auto item = [this](const char *name, const char *caption, int choice) {
        QAction *action = mnuSaveFile->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, choice] { SaveFileSetNN(choice); });
        return action;
    };
    item("mnuSaveText", "Text", kChoiceText);
    item("mnuSaveUnicode", "Unicode", kChoiceUnicode);
    item("mnuSaveFileAs", "File", kChoiceFile);
    mnuSaveFile->addSeparator()->setObjectName("mnudash1");
    item("mnuSaveExe", "Exe", kChoiceExe);
    item("mnuSaveTextAll", "Text All", kChoiceTextAll);
    item("mnuSaveUnicodeAll", "Unicode All", kChoiceUnicodeAll);
}

void FrmMain::cmdSaveAs_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers) {
    if (button == Qt::RightButton)
        mnuSaveFile->popup(QCursor::pos());
    else
        SaveFile();
}

void FrmMain::SaveFileSetNN(int nn) {
    saveChoice_ = nn;
    cmdSaveAs->setText(kSaveChoices[nn].caption);
    ui::setBackColor(cmdSaveAs, ui::rgb(kSaveChoices[nn].color));
    SaveFile();
}

void FrmMain::SaveFile() {
    // The exports of all notes and the generator read bodies at the offsets
    // of the list: a list that another program's change made stale is read
    // again first.
    if (saveChoice_ != kChoiceText && saveChoice_ != kChoiceUnicode)
        session_.followChangesElsewhere(-1);
    Text name;
    if (saveChoice_ < kChoiceFile) {
        const SaveChoice &choice = kSaveChoices[saveChoice_];
        name = Text(trimBlanks(dialogs_.input(
            std::string(choice.caption) + " = " + choice.description + "\nOutput File Name:", {},
            lastExportFile_)));
        if (name.empty())
            return;
    }
    const std::string path = win1250ToUtf8(name);
    ui::QtProgress progress(this, "Exporting...");
    try {
        switch (saveChoice_) {
        case kChoiceText:
            saveTextFile(path, activeTextArea()->text());
            break;
        case kChoiceUnicode:
            saveUnicodeNote(path, activeTextArea()->text());
            break;
        case kChoiceExe:
            SaveFileExe(name, progress);
            break;
        case kChoiceTextAll:
            SaveFileTextAll(name, progress);
            break;
        case kChoiceUnicodeAll:
            saveUnicodeAll(path, session_.store(), session_.collectionName(),
                           clock_->generalDateTime(clock_->now()), progress);
            break;
        case kChoiceFile:
            SaveFileAs(progress);
            return; // the generator takes its output names from the note
        }
    } catch (const Cancelled &) {
        return; // stopped by the user; the partial output is gone
    } catch (const Failure &f) {
        dialogs_.message(failureBoxText(f, name), MessageIcon::Exclamation);
        return;
    }
    lastExportFile_ = name;
}

void FrmMain::SaveFileAs(Progress &progress) {
    RunLog log = runLog();
    Generator generator(session_.store(), dialogs_, *clock_, log, keepWorkFiles_);
    generator.setOnReport([this](const GeneratorReport &report) {
        lblStatus->setText(ui::toQString(report.caption()));
        ui::setBackColor(lblStatus, ui::rgb(report.color()));
    });
    generator.SaveFileAs(activeTextArea()->text(), progress);
}

void FrmMain::SaveFileTextAll(const Text &name, Progress &progress) {
    if (PossiblySaveText())
        return;
    try {
        velmora::SaveFileTextAll(win1250ToUtf8(name), session_.store(), session_.collectionName(),
                                 clock_->generalDateTime(clock_->now()), progress);
    } catch (const Failure &f) {
        dialogs_.message(failureBoxText(f, name), MessageIcon::Exclamation);
    }
}

void FrmMain::SaveFileExe(const Text &name, Progress &progress) {
    const std::string stub = joinPath(ui::toNativePath(programFolder_), "Dravik");
    if (!fileExists(stub)) {
        dialogs_.message(utf8ToWin1250(stub) + "\nmissing", MessageIcon::Exclamation);
        return;
    }
    if (PossiblySaveText())
        return;
    // The writer reads the bodies under the collection's lock: the notes it
    // had to cut are told once it has let the lock go, in their order, so
    // that no message box waits for the user while other programs wait for
    // the collection.
    std::vector<Text> cuts;
    auto tellCuts = [&] {
        for (const Text &cut : cuts)
            dialogs_.message(cut);
        cuts.clear();
    };
    try {
        writeSelfExecutable(
            stub, win1250ToUtf8(name), session_.store(),
            [&cuts](const Text &title, RecordCut cut) {
                cuts.push_back(title + "\n" + recordCutText(cut));
            },
            progress);
    } catch (const Failure &f) {
        tellCuts();
        // The note being written, or none before the first.
        dialogs_.message(failureBoxText(f, f.title), MessageIcon::Exclamation);
        return;
    } catch (const Cancelled &) {
        tellCuts();
        throw;
    }
    tellCuts();
}

} // namespace velmora::editor
