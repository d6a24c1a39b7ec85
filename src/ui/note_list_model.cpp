/*
 * Answers QListView's queries straight from the NoteIndex and keeps no copy of the titles: the row
 * count and each row's title or entry number are read from the index when asked.
 */
#include "ui/note_list_model.h"

#include "ui/text_bridge.h"

namespace velmora::ui {

NoteListModel::NoteListModel(const NoteIndex *index, QObject *parent)
    : QAbstractListModel(parent), index_(index) {}

int NoteListModel::rowCount(const QModelIndex &parent) const {
    // A list model has no child rows, and a null index shows as an empty list.
    return parent.isValid() || !index_ ? 0 : index_->count();
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const {
    if (!index_ || !index.isValid() || index.row() < 0 || index.row() >= index_->count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return toQString(index_->titleAt(index.row()));
    case EntryNumberRole:
        return index_->entryNumberAt(index.row());
    default:
        return {};
    }
}

} // namespace velmora::ui
