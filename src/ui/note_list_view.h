// NoteListView: the note list of the editor (lstI) and of Ostrak (lstN).
//
// A QListView over its own NoteListModel, with rows of one size and one
// selected row at a time. Both windows run their list click whenever the
// selection changes, by the user or by program (a program's selection must
// show its note as a click would), except where they select a row only to
// mark the note already shown or reset the list under a change of the
// index. This class holds that rule once: noteClicked() follows every
// change of the selection, and selectQuietly() and changeIndex() keep it
// still.
#pragma once

#include "store/note_index.h"

#include <QListView>
#include <functional>

namespace velmora::ui {

class NoteListModel;

class NoteListView : public QListView {
    Q_OBJECT

public:
    /// Shows `index`, which must outlive the view or be replaced through
    /// changeIndex() before it goes.
    explicit NoteListView(const NoteIndex *index, QWidget *parent = nullptr);

    NoteListModel *noteModel() const { return model_; }

    /// Runs `change`, which changes the index shown in place or shows
    /// another one through setIndex(), with the model reset around it and
    /// noteClicked() kept still. The reset drops the selection. When
    /// `change` throws, the reset still ends and the exception passes on.
    void changeIndex(const std::function<void()> &change);
    /// The two halves of changeIndex(), for a caller that brackets the
    /// change itself: between them the list shows nothing and noteClicked()
    /// stays still. Every begin needs its end, also when the change fails.
    void beginIndexChange();
    void endIndexChange();
    /// Shows `index` in place of the one shown; only inside changeIndex().
    void setIndex(const NoteIndex *index);

    /// The selected row, -1 when none.
    int selectedRow() const;
    /// Selects row `pos` (making it current) and scrolls to it; a `pos`
    /// outside the list clears the selection. noteClicked() follows when
    /// the selection changed.
    void selectRow(int pos);
    /// selectRow() without noteClicked().
    void selectQuietly(int pos);

signals:
    /// The selection changed, by a click, a key or selectRow().
    void noteClicked();

private:
    NoteListModel *model_;
    bool quiet_ = false;
    /// quiet_ as it was when the change of the index began.
    bool quietBeforeChange_ = false;
};

} // namespace velmora::ui
