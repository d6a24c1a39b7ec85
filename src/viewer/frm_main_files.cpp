// FrmMain: the command line, the list of collections, opening a collection,
// the note list and reading the note on display, Dir and Refresh.
#include "viewer/frm_main.h"

#include "base/platform.h"
#include "store/collection_name.h"
#include "texttools/failure_text.h"
#include "texttools/title_order.h"
#include "texttools/win1250.h"
#include "ui/note_list_view.h"
#include "ui/text_bridge.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace velmora::viewer {
namespace {

constexpr const char *kCaptionEnd = " QO Presentation Viewer";

bool isFile(const std::string &path) {
    return QFileInfo(ui::fromNativePath(path)).isFile();
}

std::string currentFolderOrEmpty() {
    try {
        return platform::currentFolder();
    } catch (const Failure &) {
        // A folder that vanished under the process has no name; names are
        // then taken relative to wherever the process stands.
        return {};
    }
}

/// `path` without its last four characters (".ind" or ".txb").
std::string withoutExtension(const std::string &path) {
    return path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
}

} // namespace

int FrmMain::GetFileAndDirFromCommandLine(const QString &commandLine) {
    const std::string x(trimBlanks(ui::toNativePath(commandLine)));
    if (x.empty())
        return -1;
    const std::string argument = stripQuotes(x);
    const std::string folder = currentFolderOrEmpty();
    const std::optional<CollectionName> parsed = parseCollectionName(argument, folder);
    if (!parsed) {
        dialogs_.message(utf8ToWin1250(argument) + "\n" + kNotIndOrTxb);
        endProgram();
        return -2;
    }
    commandDir_ = parsed->dir;
    commandName_ = parsed->name;
    // The collection named is opened where it lies: its folder becomes the
    // current folder, as "Dir" would make it.
    if (commandDir_ != folder) {
        try {
            platform::changeFolder(commandDir_);
        } catch (const Failure &f) {
            dialogs_.message(failureErrorBoxText(f));
        }
        ShowFileList();
    }
    const QList<QListWidgetItem *> named = lstF->findItems(
        ui::fromNativePath(commandName_), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return named.isEmpty() ? 0 : lstF->row(named.first());
}

void FrmMain::ShowFileList() {
    const QStringList files =
        QDir(".").entryList({"*.txb"}, QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    QStringList names;
    for (const QString &file : files)
        names.append(CutFileName(file));
    // The collections sort as titles do: letters without regard to case,
    // each Polish letter after its base letter.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return titleLess(ui::toText(a), ui::toText(b));
    });
    lstF->clear();
    lstF->addItems(names);
}

QString FrmMain::CutFileName(const QString &X) {
    return X.left(std::max<qsizetype>(X.size() - 4, 0));
}

void FrmMain::lstF_Click() {
    // Choosing a collection, by the user or by program, ends an edit as
    // leaving the edit box does, before another note takes its place.
    txtA_LostFocus();
    const QList<QListWidgetItem *> selected = lstF->selectedItems();
    if (selected.isEmpty())
        return;
    LoadFile(selected.first()->text());
}

void FrmMain::LoadFile(const QString &F) {
    const std::string base = ui::toNativePath(F);
    indexPath_ = base + ".ind";
    textPath_ = base + ".txb";
    const std::string missing =
        !isFile(indexPath_) ? indexPath_ : (!isFile(textPath_) ? textPath_ : std::string());
    if (missing.empty()) {
        setWindowTitle(F + kCaptionEnd);
        LoadIndex();
        return;
    }
    dialogs_.message("File " + utf8ToWin1250(missing) + " is missing", MessageIcon::Critical);
    // The titles of the last collection would read their bodies from the
    // files just named.
    clearNoteList();
    ShowFileList();
}

void FrmMain::LoadIndex() {
    if (readIndexIntoList() && !store_->index().empty())
        lstN->selectRow(0);
}

bool FrmMain::readIndexIntoList() {
    auto next = std::make_unique<NoteStore>(withoutExtension(indexPath_));
    std::optional<Failure> failure;
    try {
        next->LoadIndex();
    } catch (const Failure &f) {
        failure = f; // the index is empty then
    }
    replaceStore(std::move(next));
    if (failure) {
        dialogs_.message(failureBoxText(*failure, utf8ToWin1250(indexPath_)),
                         MessageIcon::Exclamation);
    }
    return !failure;
}

void FrmMain::replaceStore(std::unique_ptr<NoteStore> store) {
    // The titles go: an edit still open would be filed under another.
    txtA_LostFocus();
    lstN->changeIndex([&] {
        store_ = std::move(store);
        lstN->setIndex(&store_->index());
    });
}

void FrmMain::clearNoteList() {
    replaceStore(std::make_unique<NoteStore>(withoutExtension(indexPath_)));
}

int FrmMain::selectedNote() const {
    return lstN->selectedRow();
}

Text FrmMain::selectedTitle() const {
    const int pos = selectedNote();
    return pos < 0 ? Text() : Text(store_->index().titleAt(pos));
}

Text FrmMain::collectionName() const {
    return utf8ToWin1250(withoutExtension(textPath_));
}

void FrmMain::selectFile(int pos) {
    lstF->setCurrentRow(pos);
}

int FrmMain::followChangesElsewhere(int pos) {
    if (!store_->changedOnDisk())
        return pos;
    // The note at `pos` and the one on display, to be found again in the
    // fresh list by title and body (or by a title no other note shares).
    const std::optional<NoteStore::NoteMark> wanted = store_->markAt(pos);
    const std::optional<NoteStore::NoteMark> shown = store_->markAt(noteIndex_);
    if (!readIndexIntoList()) {
        noteIndex_ = -1;
        return -1;
    }
    noteIndex_ = store_->findAgain(shown);
    const int now = store_->findAgain(wanted);
    const int select = pos >= 0 ? now : noteIndex_;
    if (select >= 0)
        lstN->selectQuietly(select);
    dialogs_.message("The collection was changed by another program and has been reloaded.",
                     MessageIcon::Information);
    return now;
}

void FrmMain::lstN_Click() {
    // A selection by program (Search, Dir) ends an edit as a click on the
    // list does, so that the edit log files it under the note edited.
    txtA_LostFocus();
    // The title belongs to the list as it was read; after another program
    // packed or rewrote the files, its offset would read another note's
    // bytes under this title.
    const int pos = followChangesElsewhere(selectedNote());
    if (pos < 0)
        return;
    noteIndex_ = pos;
    std::optional<Failure> failure;
    try {
        const platform::FileLock lock = store_->lockUnchanged();
        InputFile body(store_->txbPath());
        shownNote_.setNote(store_->GetOneText(body, pos));
    } catch (const Failure &f) {
        // An index entry that points past the body file's end, or a body
        // file that went away: the note shows empty and the list stays.
        shownNote_.setNote({});
        failure = f;
    }
    PaintInit();
    PaintAll();
    if (failure) {
        dialogs_.message(failureBoxText(*failure, utf8ToWin1250(store_->txbPath())),
                         MessageIcon::Exclamation);
    }
}

void FrmMain::mnuToolsRefresh_Click() {
    txtA_LostFocus();
    ShowFileList();
}

void FrmMain::mnuToolsChangeDir_Click() {
    const Text answer =
        dialogs_.input("New directory ?", {}, utf8ToWin1250(currentFolderOrEmpty()));
    if (answer.empty())
        return;
    try {
        platform::changeFolder(win1250ToUtf8(answer));
    } catch (const Failure &f) {
        dialogs_.message(failureErrorBoxText(f));
        return;
    }
    ShowFileList();
    clearNoteList();
    if (lstF->count() > 0)
        selectFile(0);
}

} // namespace velmora::viewer
