// FrmMain: Search, Edit (with its edit log), the text exports of the note on
// display and of all notes, and Help.
#include "viewer/frm_main.h"

#include "base/platform.h"
#include "generator/exports.h"
#include "texttools/failure_text.h"
#include "texttools/win1250.h"
#include "ui/note_text_area.h"
#include "ui/qo_help.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"
#include "viewer/core/viewer_text.h"

#include <cmath>
#include <optional>

namespace velmora::viewer {

Text FrmMain::dateTimeText() const {
    return clock_->generalDateTime(clock_->now());
}

bool FrmMain::editing() const {
    return !txtA->isHidden();
}

void FrmMain::mnuSearch_Click() {
    const Text answer = dialogs_.input("Enter a string to find\n(search starts with the next note)",
                                       {}, lastSearch_);
    if (answer.empty())
        return;
    lastSearch_ = answer;
    if (store_->index().empty())
        return;
    // The search may show another note: an edit still open would be filed
    // under that note's title.
    txtA_LostFocus();

    // The page is cleared and says what is searched for while the bodies
    // are read; the next PaintAll takes it away.
    PageContent &content = page_->content();
    content.cleared = true;
    content.drawings.clear();
    content.banner = "Searching for \"" + ui::toQString(answer) + "\"";
    content.bannerAt = QPointF(area_.left, area_.top - scrollOffset_);
    page_->repaint();

    // The search reads bodies at the offsets of the list: a list that
    // another program's change made stale is read again first.
    followChangesElsewhere(-1);
    const int selected = selectedNote();
    std::optional<int> found;
    {
        ui::QtProgress progress(this, "Searching all notes...");
        try {
            const platform::FileLock lock = store_->lockUnchanged();
            InputFile body(store_->txbPath());
            found = findNoteIgnoringCase(*store_, body, answer, selected + 1, progress);
        } catch (const Failure &f) {
            dialogs_.message(failureBoxText(f, utf8ToWin1250(store_->txbPath())),
                             MessageIcon::Exclamation);
            PaintAll();
            return;
        } catch (const Cancelled &) {
            // Stopped by the user: the note on display stays, nothing to say.
            PaintAll();
            return;
        }
    }
    if (found) {
        noteIndex_ = *found;
        if (*found != selected) {
            lstN->selectRow(*found);
            return;
        }
    } else {
        dialogs_.message("String:\n" + answer + "\nNot found");
    }
    PaintAll();
}

void FrmMain::mnuToolsEdit_Click() {
    if (txtA->isHidden()) {
        vsbA->hide();
        txtA->move(static_cast<int>(std::lround(area_.left)),
                   static_cast<int>(std::lround(area_.top)));
        const double width = page_->width() - area_.left;
        if (width > 0)
            txtA->resize(static_cast<int>(std::lround(width)), txtA->height());
        const double height = page_->height() - area_.top;
        if (height > 0)
            txtA->resize(txtA->width(), static_cast<int>(std::lround(height)));
        txtA->setText(noteText());
        txtA->show();
        txtA->raise();
        txtA->setFocus();
        return;
    }
    shownNote_.setNote(txtA->text());
    try {
        appendEditLog(editLogRecord(collectionName(), dateTimeText(), selectedTitle(), noteText()));
    } catch (const Failure &f) {
        // The edit stands on the page all the same; only its record is lost.
        dialogs_.message(failureBoxText(f, kEditLogName), MessageIcon::Exclamation);
    }
    txtA->hide();
    vsbA->show();
    // The page uncovered by the edit box shows the edited text.
    PaintAll();
}

void FrmMain::txtA_LostFocus() {
    // Hiding the box takes its focus away too; that is no second edit end.
    if (txtA->isHidden())
        return;
    shownNote_.setNote(txtA->text());
    txtA->hide();
    vsbA->show();
    PaintAll();
}

void FrmMain::SaveFile(bool saveAll) {
    std::string folder;
    try {
        folder = platform::currentFolder();
    } catch (const Failure &) {
        // Without a current folder the default answer names the file alone.
    }
    const Text name = collectionName();
    const Text suggested = utf8ToWin1250(defaultExportName(folder, win1250ToUtf8(name)));
    const Text answer(trimBlanks(dialogs_.input("Output File Name?", "Writing File", suggested)));
    if (answer.empty())
        return;
    if (saveAll)
        followChangesElsewhere(-1); // the export reads every body at the list's offsets
    try {
        const std::string path = win1250ToUtf8(answer);
        if (saveAll)
            SaveFileTextAll(path, *store_, name, dateTimeText());
        else
            saveTextFile(path, oneNoteExport(name, dateTimeText(), selectedTitle(), noteText()));
    } catch (const Failure &f) {
        dialogs_.message(failureBoxTextAfter("Error when saving: " + answer, f),
                         MessageIcon::Exclamation);
    }
}

void FrmMain::mnuHelp_Click() {
    help_->Help();
}

} // namespace velmora::viewer
