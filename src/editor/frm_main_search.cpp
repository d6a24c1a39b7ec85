// FrmMain: the search box, which finds the next note holding a string.
#include "editor/frm_main.h"

#include "store/note_search.h"
#include "ui/note_text_area.h"
#include "ui/qt_progress.h"
#include "ui/text_bridge.h"

#include <optional>

namespace velmora::editor {

void FrmMain::txtSearch_Enter() {
    const Text s(trimBlanks(ui::toText(txtSearch->text())));
    const NoteStore &store = session_.store();
    if (s.empty() || store.index().empty())
        return;
    if (PossiblySaveText())
        return;
    // The search walks the bodies at the offsets of the list: a list that
    // another program's change made stale is read again first.
    session_.followChangesElsewhere(-1);
    if (store.index().empty())
        return;
    int from = selectedPosition() + 1;
    if (from >= store.index().count())
        from = 0;
    std::optional<SearchHit> hit;
    {
        ui::QtProgress progress(this, "Searching all notes...");
        try {
            const platform::FileLock lock = store.lockUnchanged();
            InputFile body(store.txbPath());
            hit = searchBodies(store, body, s, from, progress);
        } catch (const Failure &f) {
            showFailure(f);
            return;
        } catch (const Cancelled &) {
            return; // stopped by the user: nothing found, nothing to say
        }
    }
    if (!hit) {
        dialogs_.message("String:\n" + s + "\nNot found");
        return;
    }
    session_.showFound(hit->position);
    activeTextArea()->setSelection(hit->offset, static_cast<int64_t>(s.size()));
    findText_ = s;
}

} // namespace velmora::editor
