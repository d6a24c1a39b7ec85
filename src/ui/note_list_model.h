// NoteListModel: the note list of a NoteIndex for a QListView.
//
// A thin adapter: the index owns the titles and their order; the model shows
// them and is reset around every change of the index, which costs nothing
// per row, so a collection of 100,000 notes opens at once.
#pragma once

#include "store/note_index.h"

#include <QAbstractListModel>

namespace velmora::ui {

class NoteListModel : public QAbstractListModel {
    Q_OBJECT

public:
    /// The entry number (1-based) of a row.
    static constexpr int EntryNumberRole = Qt::UserRole;

    explicit NoteListModel(const NoteIndex *index, QObject *parent = nullptr);

    /// Shows another index; call between beginChange() and endChange().
    void setIndex(const NoteIndex *index) { index_ = index; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /// Brackets a change of the index.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

private:
    const NoteIndex *index_;
};

} // namespace velmora::ui
