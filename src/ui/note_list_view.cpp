/*
 * Wraps a QListView around its NoteListModel and gates the selection signal with quiet_: the
 * selectionChanged handler emits noteClicked only while quiet_ is false. Two RAII helpers set that
 * flag, QuietScope for a single quiet selection and IndexChange for a model reset, so an exception
 * still restores the flag and still ends the reset.
 */
#include "ui/note_list_view.h"

#include "ui/note_list_model.h"

namespace velmora::ui {
namespace {

/// Sets a flag for a scope and gives it back its value at the end, also
/// when the scope is left by an exception.
class QuietScope {
public:
    explicit QuietScope(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~QuietScope() { flag_ = was_; }
    QuietScope(const QuietScope &) = delete;
    QuietScope &operator=(const QuietScope &) = delete;

private:
    bool &flag_;
    bool was_;
};

/// Brackets a change of the index, also when the change throws.
class IndexChange {
public:
    explicit IndexChange(NoteListView &view) : view_(view) { view_.beginIndexChange(); }
    ~IndexChange() { view_.endIndexChange(); }
    IndexChange(const IndexChange &) = delete;
    IndexChange &operator=(const IndexChange &) = delete;

private:
    NoteListView &view_;
};

} // namespace

NoteListView::NoteListView(const NoteIndex *index, QWidget *parent)
    : QListView(parent), model_(new NoteListModel(index, this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet_)
            emit noteClicked();
    });
}

void NoteListView::changeIndex(const std::function<void()> &change) {
    IndexChange bracket(*this);
    change();
}

void NoteListView::beginIndexChange() {
    // Saving the flag as it was lets a change begun inside a quiet stretch, such as selectQuietly,
    // hand back true rather than false.
    quietBeforeChange_ = quiet_;
    quiet_ = true;
    model_->beginChange();
}

void NoteListView::endIndexChange() {
    model_->endChange();
    quiet_ = quietBeforeChange_;
}

void NoteListView::setIndex(const NoteIndex *index) {
    model_->setIndex(index);
}

int NoteListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection leaves at most one selected row, so the first one is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NoteListView::selectRow(int pos) {
    if (pos < 0 || pos >= model_->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(pos);
    // ClearAndSelect replaces any old selection, so selectionChanged fires and noteClicked follows
    // unless quiet_ is set; selecting the row that is already selected changes nothing and emits
    // nothing.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void NoteListView::selectQuietly(int pos) {
    QuietScope quiet(quiet_);
    selectRow(pos);
}

} // namespace velmora::ui
