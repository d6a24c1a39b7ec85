/*
 * Exposes a RecordTable it does not own as a flat list model whose single column shows each row's
 * title, as display text and as tool tip alike.
 */
#include "ui/record_list_model.h"

#include "ui/text_bridge.h"

namespace velmora::ui {

RecordListModel::RecordListModel(const RecordTable *table, QObject *parent)
    : QAbstractListModel(parent), table_(table) {}

int RecordListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent means a child of a row, and a flat list has none; a null table shows as
    // empty.
    return parent.isValid() || !table_ ? 0 : table_->count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const {
    if (!table_ || !index.isValid() || index.row() < 0 || index.row() >= table_->count())
        return {};
    // Only display and tool-tip roles carry the title; every other role gets an empty QVariant.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return toQString(table_->titleAt(index.row()));
}

} // namespace velmora::ui
