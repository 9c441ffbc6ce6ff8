#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace common {
class MessageService;
}

namespace jump {

class ProjectTable;

// The jumper grid's view of the project table: one line per row in table order, with the
// start number, name and country editable in place and the distances read-only. Column
// titles can be replaced (language texts).
class JumperTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // An edit the table refuses is shown through `messages`.
    JumperTableModel(ProjectTable& table, common::MessageService& messages,
                     QObject* parent = nullptr);

    // The table fields of the columns: Nummer, Name, Land, Weite1 … Weite5, WeiteMax.
    static const QStringList& fieldNames();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Posts the new text into the row at once; a failure is shown in an error box.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    void reset();

    ProjectTable& table_;
    common::MessageService& messages_;
    QStringList titles_;
};

} // namespace jump
