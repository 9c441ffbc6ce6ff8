#pragma once

#include "jump/JumperRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace jump {

class ProjectTable;

// The texts of a jumper the grid edits in place.
enum class JumperText { Number, Name, Country };

// The jump-1 geometry a project keeps with its most recent measured first jump, and the row
// it was found in: the coordinates by kSiteFields index (none for buoy 4, which is not
// stored) and the buoy lines by kLineFields index, within 1..720 (none for buoy 4 and for
// the landing lines, which stay as they are).
struct StoredGeometry {
    int position = -1;
    std::array<std::optional<double>, kSiteFields.size()> site{};
    std::array<std::optional<int>, kLineFields.size()> lines{};
};

// The table engine's messages, thrown as common::RuntimeError.
namespace tableMsg {
QString closedDataset(); // "Operation bei geschlossener Datenmenge nicht ausführbar"
QString emptyDataset();  // "Operation bei leerer Datenmenge nicht ausführbar"
QString fieldNotFound(const QString& name); // "Das Feld '%s' wurde nicht gefunden"
QString notEditing();                       // write outside edit or insert mode
QString fieldReadOnly(const QString& name); // ID and the picture fields
QString notAProjectTable(const QString& path);
QString cannotOpen(const QString& path, const QString& reason);
QString cannotCreate(const QString& path, const QString& reason);
QString cannotWrite(const QString& reason);
// A field the program writes is missing from the file.
QString missingField(const QString& path, const QString& name);
// Another window or program holds the project open.
QString inUse(const QString& path);
} // namespace tableMsg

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
    friend class ProjectTable;
    TableField(ProjectTable& table, int index) : table_(&table), index_(index) {}

    ProjectTable* table_;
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
class ProjectTable : public QObject {
    Q_OBJECT

public:
    enum class State { Closed, Browse, Edit, Insert };

    explicit ProjectTable(QObject* parent = nullptr);
    ~ProjectTable() override;
    ProjectTable(const ProjectTable&) = delete;
    ProjectTable& operator=(const ProjectTable&) = delete;

    // Bytes the files kept beside a table add to its file name at most: the hidden temporary
    // of a creation ("." + name + "-XXXXXX") with its journal ("-journal").
    static constexpr int kCompanionNameBytes = 16;

    // The values of one row by JumperRecord index: QString, double, int or null.
    using Values = std::vector<QVariant>;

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
    // Posts made between beginBatch() and commitBatch() go into one transaction: all of them
    // are kept, or none. A failed post or commit is followed by rollbackBatch(), which drops
    // them all and rereads the table.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();
    // Posts a pending row, then rereads the table if another connection changed it; the
    // current row stays current.
    void refresh();
    // Removes the current row (an unposted new row is dropped instead).
    void deleteRow();

    TableField field(const QString& name);
    bool hasField(const QString& name) const;

    // A posted row's field text by position, without moving the current row.
    QString textAt(int position, const QString& fieldName) const;
    // The field's text of every posted row, in table order.
    QStringList columnTexts(const QString& fieldName) const;
    // A posted row's values, without moving the current row.
    const Values& valuesAt(int position) const;

    // The use cases' rows, each addressed by its position in table order (counted from 0)
    // and read or written as jumper values, without the current row. A write is one
    // committed transaction: refused, it leaves the table exactly as it was, with nothing
    // pending for a later write. storeJump, markTimeFault and addJumpers then close and
    // reopen the file, as a recording does.

    // The first row whose start number, or name, is `text` (exact, case-sensitive); -1 for
    // none.
    int firstRowWithNumber(const QString& text) const;
    int firstRowWithName(const QString& text) const;
    Jumper jumper(int position) const;
    // Every row's jumper, in table order.
    std::vector<Jumper> jumpers() const;
    // Every row's name and best distance, in table order: all the top ten reads, after every
    // stored jump.
    std::vector<Standing> standings() const;
    // The jump-1 geometry kept with the most recent measured jump: from the last row back to
    // the first one with a measured first jump (XCA1 not 0); nullopt when no row has one.
    std::optional<StoredGeometry> lastMeasuredGeometry() const;

    // Writes jump `n` into the row at `position` (a table without rows gets a new row) with
    // the geometry and lines it was measured with, and recomputes the best distance.
    void storeJump(int position, int n, const Jump& jump);
    // Appends the time-fault mark " T" to jump `n`'s text (cut to the field's size; a table
    // without rows gets a new row) and recomputes the best distance.
    void markTimeFault(int position, int n);
    // Appends the jumpers' numbers, names and countries (each cut to its field's size), all
    // or none. Nothing is checked: empty texts and repeated numbers are accepted.
    void addJumpers(const std::vector<Jumper>& jumpers);
    // The grid's edit of a start number, name or country.
    void setJumperText(int position, JumperText field, const QString& text);
    // Removes the row; an empty table refuses.
    void deleteJumper(int position);

signals:
    // Opened, closed or reread: every row may have changed.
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

    void checkOpen() const;
    int fieldIndex(const QString& name) const;
    void checkBrowseMode();
    void readAllRows();
    // On close: keeps the rows with the file's state when no other connection changed it.
    void keepRows();
    // On open: the kept rows, when they are of this file and it is unchanged since.
    bool takeKeptRows(Connection& connection, const QString& absolutePath,
                      const std::array<bool, JumperRecord::fieldCount>& present,
                      std::vector<Row>& rows, qint64& version);
    int firstRowWith(std::size_t index, const QString& text) const;
    Row readRow(qint64 rowid);
    // Inserts (rowid 0) or updates the row in one transaction, or in the open batch, and
    // returns it as the file now holds it. The caller's rows stay as they are.
    Row writeRow(qint64 rowid, const Values& values);
    // Stores the changed values of the row at `position`, or of a new row on a table without
    // rows, then closes and reopens the file.
    void storeRow(int position, Values values);
    // The posted rows are kept and the file is closed and opened again.
    void reopen();
    void removeRow(int position);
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
    bool batch_ = false;     // a transaction of several posts is open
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
