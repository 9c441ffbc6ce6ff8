#pragma once

#include <QAbstractListModel>

namespace jump {

class ProjectTable;

// The jumper selector's list: the "Nummer" of every row of the project table, in table
// order, following the table as it changes (empty while it is closed).
class JumperNumberModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit JumperNumberModel(ProjectTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void reset();

    ProjectTable& table_;
};

} // namespace jump
