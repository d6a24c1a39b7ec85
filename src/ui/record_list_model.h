// RecordListModel: the titles of a RecordTable for a QListView, in the
// table's order.
//
// A thin adapter, as NoteListModel is for the editor's index: the table owns
// the records and the model only turns the titles of the rows on screen
// into text, so that a list of millions of titles costs the table's bytes
// and nothing a row. The title is also the row's tool tip, as the narrow
// list cuts long titles.
#pragma once

#include "store/record_table.h"

#include <QAbstractListModel>

namespace velmora::ui {

class RecordListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit RecordListModel(const RecordTable *table, QObject *parent = nullptr);

    /// Shows another table; call between beginChange() and endChange().
    void setTable(const RecordTable *table) { table_ = table; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /// Brackets a change of the table.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

private:
    const RecordTable *table_;
};

} // namespace velmora::ui
