#include "jump/JumperNumberModel.h"

#include "jump/ProjectTable.h"

namespace jump {

JumperNumberModel::JumperNumberModel(ProjectTable& table, QObject* parent)
    : QAbstractListModel(parent), table_(table)
{
    // The table reports a change after it has happened, so every change of the row set
    // is a reset; the list is read lazily, which keeps a reset cheap in a long list.
    connect(&table_, &ProjectTable::rowsReset, this, &JumperNumberModel::reset);
    connect(&table_, &ProjectTable::rowInserted, this, &JumperNumberModel::reset);
    connect(&table_, &ProjectTable::rowRemoved, this, &JumperNumberModel::reset);
    connect(&table_, &ProjectTable::rowChanged, this,
            [this](int position) { emit dataChanged(index(position), index(position)); });
}

void JumperNumberModel::reset()
{
    beginResetModel();
    endResetModel();
}

int JumperNumberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !table_.isOpen() ? 0 : table_.rowCount();
}

QVariant JumperNumberModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!table_.isOpen() || index.row() >= table_.rowCount())
        return {};
    return table_.jumper(index.row()).number;
}

} // namespace jump
