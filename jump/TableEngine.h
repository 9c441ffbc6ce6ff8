#pragma once

#include "jump/ProjectTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

// The project file's engine under ProjectTable, for the table code and its own tests only:
// the file format's rules, the SQLite rows and the desktop dataset's cursor, with its browse,
// edit and insert states and its fields by name.

namespace jump {

class TableEngine;

// One field of the current row, found by name. Reads see the edit buffer while the row is
// being edited; writes need edit or insert mode.
class TableField {
public:
    const JumperRecord::Field& definition() const;

    // Text of the value: floats in the general format with the locale's separator,
    // empty for a field never set.
    QString text() const;
    // A text field is parsed with the locale's parser (an empty one fails); null reads 0.
    double asFloat() const;
    // A float is rounded half to even; a text field is parsed.
    int asInteger() const;
    bool isNull() const;
    bool isEmpty() const { return text().isEmpty(); }

    // A text longer than the field is cut to its size; empty text stores null.
    void setText(const QString& value);
    void setFloat(double value);
    void setInteger(int value);
    void clear();

private:
    friend class TableEngine;
    TableField(TableEngine& table, int index) : table_(&table), index_(index) {}

    TableEngine* table_;
    int index_; // into JumperRecord::fields()
};

// A project file: one SQLite table of JumperRecord rows, kept and visited in insertion
// order, with a current row and the browse / edit / insert states of a desktop dataset.
// Every post and delete is one committed transaction (rollback journal, synchronous=FULL),
// so a posted row survives the program being killed; a closed table is one file.
// Moving, locating, appending and refreshing post a modified pending row first; closing
// drops an unposted one, and a refused post drops its change (the table is back in browse). Every
// failure is a common::RuntimeError with the engine's text. The rows are read once and kept: a
// refresh rereads them only after another connection's commit, and closing and opening a file
// nobody changed meanwhile keeps them.
class TableEngine : public QObject {
    Q_OBJECT

public:
    enum class State { Closed, Browse, Edit, Insert };

    explicit TableEngine(QObject* parent = nullptr);
    ~TableEngine() override;
    TableEngine(const TableEngine&) = delete;
    TableEngine& operator=(const TableEngine&) = delete;

    using Values = ProjectTable::Values;

    // A new table file with the JumperRecord fields; an existing file is refused. The table
    // is made under a temporary name and renamed into place once complete, so the file name
    // never holds a half-made table. `rows` are taken over in their order with their IDs,
    // which must ascend (a null ID is assigned); their texts are cut to size as on a write.
    static void createFile(const QString& path, const std::vector<Values>& rows = {});
    // Closes the open table, creates the file and opens it (empty). On failure the table
    // stays closed.
    void create(const QString& path);
    // Opens the file and goes to its first row, then closes the table that was open. A file
    // that is not a table of this layout, lacks a field the program writes, or is held open
    // by another table (in this or another program) is refused, and the open table stays.
    void open(const QString& path);
    void close();

    bool isOpen() const { return state_ != State::Closed; }
    State state() const { return state_; }
    const QString& filePath() const { return path_; }

    void first();
    void last();
    void next();     // stays on the last row and sets eof
    void previous(); // stays on the first row and sets bof
    bool eof() const;
    bool bof() const;
    int rowCount() const;
    // The current row counted from 0; rowCount() while a new row is pending; -1 when empty.
    int position() const;
    // Makes the row at `position` current; false (and no move) outside the rows.
    bool moveTo(int position);
    // Makes the first row whose field text equals `value` (exact, case-sensitive) current.
    bool locate(const QString& fieldName, const QString& value);

    // The current row becomes editable; on a table without rows a new row is inserted.
    void edit();
    // A new empty row after the last becomes current and editable.
    void append();
    void post();
    void cancel();
    // Posts a pending row, then rereads the table if another connection changed it; the
    // current row stays current.
    void refresh();
    // Removes the current row (an unposted new row is dropped instead).
    void deleteRow();

    TableField field(const QString& name);
    bool hasField(const QString& name) const;

    // A posted row's field text by position, without moving the current row.
    QString textAt(int position, const QString& fieldName) const;
    // A posted row's values, without moving the current row.
    // Inline: the table's reads call it for every row.
    const Values& valuesAt(int position) const
    {
        checkOpen();
        return rows_.at(std::size_t(position)).values;
    }

    // The writes of the row-by-number interface: each posts a pending row first and is one
    // committed transaction that changes the kept rows only once it succeeded.

    // The value `value` takes when written to the field at `index`: a text cut to the field's
    // size (empty is null), a float finite, a whole number rounded half to even.
    static QVariant storedValue(int index, const QVariant& value);
    // Writes `values` into the row at `position`.
    void updateRow(int position, const Values& values);
    // Appends `rows` after the last, all or none.
    void appendRows(const std::vector<Values>& rows);
    // Removes the row at `position`; an empty table refuses.
    void removeRow(int position);
    // The posted rows are kept and the file is closed and opened again.
    void reopen();

signals:
    void rowsReset();
    void rowChanged(int position);
    void rowInserted(int position);
    void rowRemoved(int position);
    void currentRowChanged(int position);

private:
    friend class TableField;
    struct Connection;
    class FileLock;
    struct Row {
        qint64 rowid = 0;
        Values values;
    };

    void checkOpen() const
    {
        if (!isOpen())
            failClosed();
    }
    [[noreturn]] static void failClosed();
    int fieldIndex(const QString& name) const;
    void checkBrowseMode();
    void readAllRows();
    // On close: keeps the rows with the file's state when no other connection changed it.
    void keepRows();
    // On open: the kept rows, when they are of this file and it is unchanged since.
    bool takeKeptRows(Connection& connection, const QString& absolutePath,
                      const std::array<bool, JumperRecord::fieldCount>& present,
                      std::vector<Row>& rows, qint64& version);
    Row readRow(qint64 rowid);
    // Inserts (rowid 0) or updates the row in one transaction, or in the open batch, and
    // returns it as the file now holds it. The caller's rows stay as they are.
    Row writeRow(qint64 rowid, const Values& values);
    void setCurrent(int position, bool bof, bool eof);
    const QVariant& value(int index) const;
    void setValue(int index, QVariant value);
    void closeConnection();

    std::unique_ptr<FileLock> lock_; // released after the connection is closed
    std::unique_ptr<Connection> db_;
    QString path_;
    State state_ = State::Closed;
    std::array<bool, JumperRecord::fieldCount> present_{};
    std::vector<Row> rows_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    Row buffer_;             // the row being edited or inserted
    bool modified_ = false;  // a field of buffer_ was set
    bool batch_ = false;     // appended rows share one transaction
    int beforeInsert_ = -1;  // current row to return to when an insert is cancelled
    qint64 dataVersion_ = 0; // of the last read of every row

    // The rows of the last closed file, and how the file looked then.
    struct KeptRows {
        QString path;
        QByteArray fileState;
        std::array<bool, JumperRecord::fieldCount> present{};
        std::vector<Row> rows;
    };
    KeptRows kept_;
};

} // namespace jump
