/*
 * Presents the project table as a nine-column grid: Nummer, Name, Land, the five distances and the
 * best distance. Each read goes straight to ProjectTable::jumper, so the model keeps no copies of
 * rows; its only state is the column titles. Edits in the first three columns go to
 * ProjectTable::setJumperText through common::guarded. The table's own signals refresh the view,
 * either as a full reset or as dataChanged over one whole row.
 */
#include "jump/JumperTableModel.h"

#include "common/ActionGuard.h"
#include "jump/ProjectTable.h"

namespace jump {

namespace {
// Columns below this index are editable. flags and setData both rely on it, and kEdited in setData
// has exactly this many entries.
constexpr int kEditableColumns = 3; // Nummer, Name, Land
} // namespace

// titles_ starts as a copy of the field names and afterwards changes only through setHeaderData.
JumperTableModel::JumperTableModel(ProjectTable& table, common::MessageService& messages,
                                   QObject* parent)
    : QAbstractTableModel(parent), table_(table), messages_(messages), titles_(fieldNames())
{
    // The table changes first and tells afterwards; the grid then reads it anew.
    connect(&table_, &ProjectTable::rowsReset, this, &JumperTableModel::reset);
    connect(&table_, &ProjectTable::rowInserted, this, &JumperTableModel::reset);
    connect(&table_, &ProjectTable::rowRemoved, this, &JumperTableModel::reset);
    // A changed row repaints all its columns, from 0 to columnCount() - 1 = 8.
    connect(&table_, &ProjectTable::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

const QStringList& JumperTableModel::fieldNames()
{
    static const QStringList names{
        QStringLiteral("Nummer"), QStringLiteral("Name"),   QStringLiteral("Land"),
        QStringLiteral("Weite1"), QStringLiteral("Weite2"), QStringLiteral("Weite3"),
        QStringLiteral("Weite4"), QStringLiteral("Weite5"), QStringLiteral("WeiteMax")};
    return names;
}

void JumperTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

int JumperTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !table_.isOpen() ? 0 : table_.rowCount();
}

int JumperTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fieldNames().size());
}

QVariant JumperTableModel::data(const QModelIndex& index, int role) const
{
    // rowCount() is 0 while the table is closed, so this check also refuses every index in that
    // state.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        index.row() >= rowCount())
        return {};
    const Jumper jumper = table_.jumper(index.row());
    switch (index.column()) {
    case 0:
        return jumper.number;
    case 1:
        return jumper.name;
    case 2:
        return jumper.country;
    // With five jumps this is column 8, WeiteMax. Columns 3 to 7 fall to default, where column 3
    // maps to jump 1 and column 7 to jump 5.
    case kJumpCount + 3:
        return jumper.best.text();
    default:
        return jumper.jump(index.column() - 2).distance.text();
    }
}

bool JumperTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags check limits the column to 0..2, so kEdited below is never indexed out of range.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rowCount())
        return false;
    static constexpr JumperText kEdited[kEditableColumns] = {JumperText::Number, JumperText::Name,
                                                             JumperText::Country};
    // setData emits no dataChanged itself; it returns the result of guarded unchanged.
    return common::guarded(messages_, [&] {
        table_.setJumperText(index.row(), kEdited[index.column()], value.toString());
    });
}

Qt::ItemFlags JumperTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every valid cell is enabled and selectable; only Nummer, Name and Land are also editable.
    return index.column() < kEditableColumns ? flags | Qt::ItemIsEditable : flags;
}

QVariant JumperTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles come from titles_; other roles and the vertical header fall
    // back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < titles_.size())
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool JumperTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0 || section >= titles_.size())
        return false;
    // The new title is kept only in this model; fieldNames() and the table keep their names.
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace jump
