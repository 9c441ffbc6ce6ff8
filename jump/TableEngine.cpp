/*
 * Keeps one SQLite project table open as an in-memory list of rows with a cursor, and writes each
 * change straight to the file. `open` takes a lock file, checks the table, prepares every
 * statement from `JumperRecord`'s field list for the columns the file has, and then reads all
 * rows, or reuses the rows kept at the last close if the file is unchanged. Moving,
 * `edit`/`append`, `setValue` and `post` follow a browse/edit/insert state machine: pending values
 * live in `buffer_`, and `post` writes them through `writeRow` and stores the row read back.
 * SQLite errors travel as `SqliteFailure` and are turned into `RuntimeError` messages by the
 * operation that caught them. `createFile` builds a new table in a hidden temporary file and
 * renames it into place without replacing anything.
 */
#include "jump/TableEngine.h"

#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jump {

namespace tableMsg {
// Texts of the engine's own `RuntimeError` messages; the arguments fill their `%1`/`%2`
// placeholders.
QString closedDataset()
{
    return QStringLiteral("Operation bei geschlossener Datenmenge nicht ausführbar");
}
QString emptyDataset()
{
    return QStringLiteral("Operation bei leerer Datenmenge nicht ausführbar");
}
QString fieldNotFound(const QString& name)
{
    return QStringLiteral("Das Feld '%1' wurde nicht gefunden").arg(name);
}
QString notEditing()
{
    return QStringLiteral("Datenmenge nicht im Bearbeitungs- oder Einfügemodus");
}
QString fieldReadOnly(const QString& name)
{
    return QStringLiteral("Das Feld '%1' kann nicht geändert werden").arg(name);
}
QString notAProjectTable(const QString& path)
{
    return QStringLiteral("Die Datei '%1' ist keine Projekttabelle").arg(path);
}
QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Projekttabelle '%1' kann nicht geöffnet werden: %2")
        .arg(path, reason);
}
QString cannotCreate(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Projekttabelle '%1' kann nicht angelegt werden: %2")
        .arg(path, reason);
}
QString cannotWrite(const QString& reason)
{
    return QStringLiteral("Die Änderung kann nicht gespeichert werden: %1").arg(reason);
}
QString missingField(const QString& path, const QString& name)
{
    // Same wording as `cannotOpen`, with the missing-field text as the reason.
    return QStringLiteral("Die Projekttabelle '%1' kann nicht geöffnet werden: %2")
        .arg(path, fieldNotFound(name));
}
QString inUse(const QString& path)
{
    // `%1` is the file name without its folder and last suffix, so `/p/a.b.db` shows as `a.b`;
    // `%2` is the full path.
    return QStringLiteral("Das Projekt '%1' ist bereits in einem anderen Fenster geöffnet "
                          "(%2). Ein Projekt kann nur in einem Fenster bearbeitet werden.")
        .arg(QFileInfo(path).completeBaseName(), path);
}
} // namespace tableMsg

namespace {

using Kind = JumperRecord::Kind;
using common::RuntimeError;

// A failed SQLite call, turned into the engine's message by the operation that made it.
struct SqliteFailure {
    // The raw result code, which may be an extended code; readers mask it with `0xff` before
    // comparing.
    int code;
    QString reason;
};

// Maps the primary code to a short reason; extended codes are reduced first, so
// `SQLITE_IOERR_WRITE` (778) & `0xff` gives 10, `SQLITE_IOERR`, and reads as a read/write error.
QString reasonText(sqlite3* db, int code)
{
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("die Datei ist schreibgeschützt");
    case SQLITE_FULL:
        return QStringLiteral("der Datenträger ist voll");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Datei oder Ordner nicht zugänglich");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("die Datei wird von einem anderen Programm benutzt");
    case SQLITE_CORRUPT:
        return QStringLiteral("die Datei ist beschädigt");
    case SQLITE_IOERR:
        return QStringLiteral("Lese- oder Schreibfehler");
    case SQLITE_NOTFOUND:
        return QStringLiteral("die Zeile existiert nicht mehr");
    default:
        // Any other code uses the connection's last message, or the generic text for `code` when
        // there is no connection yet.
        return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    }
}

// Raises the internal failure type; public operations wrap it in a `RuntimeError` with their own
// message.
[[noreturn]] void fail(sqlite3* db, int code)
{
    throw SqliteFailure{code, reasonText(db, code)};
}

void check(sqlite3* db, int code)
{
    // `ROW` and `DONE` count as success, so step results can also pass through here.
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        fail(db, code);
}

// Pragmas and transaction control only; no outside text ever runs here.
void execute(sqlite3* db, const char* sql)
{
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// Owns one prepared statement and finalizes it on destruction; it is move-only, since the move
// constructor suppresses copying.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql) : db_(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        // On a preparation error SQLite leaves `stmt_` null and `check` throws, so a failed
        // constructor owns nothing.
        check(db, sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr));
    }
    Statement(Statement&& other) noexcept
        : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr))
    {
    }
    // Swaps rather than finalizing: the old statement moves into `other` and dies with it, so `s =
    // {}` finalizes `s`'s statement when the temporary is destroyed.
    Statement& operator=(Statement&& other) noexcept
    {
        std::swap(db_, other.db_);
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    // Finalizing a null statement is a no-op, so default-made and moved-from objects destroy
    // cleanly.
    ~Statement() { sqlite3_finalize(stmt_); }

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // Starts a new run; the bindings of the last one are cleared.
    Statement& start()
    {
        // Resetting also ends a run left at a pending row, so the statement stops holding the read
        // open on the file.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return *this;
    }
    // True while rows come; throws on failure.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // `fail` does not return, so no value is needed after it.
        fail(db_, rc);
    }
    void bind(int column, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // `SQLITE_TRANSIENT` makes SQLite copy the bytes, which matters because `utf8` is
        // destroyed when this method returns.
        check(db_, sqlite3_bind_text(stmt_, column, utf8.constData(), int(utf8.size()),
                                     SQLITE_TRANSIENT));
    }
    void bind(int column, qint64 value) { check(db_, sqlite3_bind_int64(stmt_, column, value)); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// A write transaction that rolls back unless committed.
class Transaction {
public:
    // `BEGIN IMMEDIATE` takes the write lock at once, so a busy file fails here (after the busy
    // timeout) rather than halfway through a write; read snapshots pass a plain `BEGIN`.
    explicit Transaction(sqlite3* db, const char* begin = "BEGIN IMMEDIATE") : db_(db)
    {
        execute(db_, begin);
    }
    ~Transaction()
    {
        // Runs when `commit` was not reached or its `COMMIT` threw before `db_` was cleared; the
        // rollback's own result is ignored.
        if (db_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        execute(db_, "COMMIT");
        db_ = nullptr;
    }

private:
    sqlite3* db_;
};

QString quoted(const QString& name)
{
    // Wraps an identifier in double quotes; it is applied only to names from `JumperRecord`'s
    // field list.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString declaration(const JumperRecord::Field& field)
{
    // Column type for each field kind; a text field of size 40 is declared `VARCHAR(40)`, and an
    // unlisted kind value gives an empty type.
    switch (field.kind) {
    case Kind::AutoIncrement:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL");
    case Kind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case Kind::Graphic:
        return QStringLiteral("BLOB");
    case Kind::Float:
        return QStringLiteral("REAL");
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    }
    return {};
}

QString createTableSql()
{
    // One column per `JumperRecord` field in list order, each as the quoted name followed by its
    // declaration.
    QStringList columns;
    for (const auto& field : JumperRecord::fields())
        columns << quoted(field.name) + QLatin1Char(' ') + declaration(field);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoted(JumperRecord::tableName()), columns.join(QStringLiteral(", ")));
}

bool isWritable(Kind kind)
{
    // Only these kinds are bound by insert and update; `AutoIncrement` and `Graphic` columns are
    // never written through the cursor.
    return kind == Kind::Text || kind == Kind::Float || kind == Kind::Integer;
}

// The picture fields are never read: they stay empty.
bool isRead(Kind kind)
{
    return kind != Kind::Graphic;
}

// Keeps a surrogate pair whole where the cut would split it.
QString cutToSize(const QString& text, int size)
{
    // The size counts UTF-16 units: with size 3, text `"ab"` plus one surrogate pair plus `"c"` (5
    // units) has a high surrogate at index 2, so length drops to 2 and `"ab"` is returned.
    if (text.size() <= size)
        return text;
    int length = size;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

int roundedToInteger(double value)
{
    // Half to even, as the runtime rounds.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so NaN, which fails every comparison, also throws; 3e9 lies
    // above the `int` range and throws too.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw RuntimeError(common::msg::invalidInteger(common::formatGeneral(value)));
    return int(rounded);
}

QByteArray fileName(const QString& absolutePath)
{
    // The path in the local 8-bit file-name encoding, for the POSIX calls.
    return QFile::encodeName(absolutePath);
}

// A program killed while it began a commit can leave a journal that was never made valid;
// SQLite ignores it (the file holds the last commit) but leaves it beside the file until the
// next write. One write of the unchanged header removes it, so a closed table is one file.
void clearStaleJournal(sqlite3* db, const QString& absolutePath)
{
    // Nothing to do unless a `-journal` file lies beside the table.
    if (!QFileInfo::exists(absolutePath + QStringLiteral("-journal")))
        return;
    // A write transaction, so the header write below is a real commit that deletes the journal in
    // DELETE journal mode.
    Transaction transaction(db);
    Statement version(db, QStringLiteral("PRAGMA user_version"));
    version.step();
    const int value = sqlite3_column_int(version.get(), 0);
    // Finalizes the read before the write, so no unfinished statement stays open over the update
    // and the commit.
    version = {};
    // The only text built into this SQL is the integer read from the file, formatted in decimal.
    execute(db, QStringLiteral("PRAGMA user_version = %1").arg(value).toUtf8().constData());
    transaction.commit();
}

// The file as SQLite's header and the file system describe it: the header's change counter
// moves with every commit in rollback mode, size and times catch writers in other modes.
// Called inside a read transaction, so no commit can slip in. Empty when it cannot be read.
QByteArray fileState(sqlite3* db, const QString& absolutePath)
{
    // The first 100 bytes of an SQLite file are its header; the 7 stat values appended below add
    // 56 bytes, making 156 in all.
    QByteArray state(100, '\0');
    sqlite3_file* file = nullptr;
    // Through SQLite's own descriptor: closing another one would drop its locks.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods ||
        file->pMethods->xRead(file, state.data(), int(state.size()), 0) != SQLITE_OK)
        return {};
    // Stat by name: device and inode catch a file replaced under the same name.
    struct stat info {};
    if (::stat(fileName(absolutePath).constData(), &info) != 0)
        return {};
    for (const qint64 part : {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                              qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec),
                              qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)})
        state.append(reinterpret_cast<const char*>(&part), sizeof part);
    return state;
}

QString textOf(const QVariant& value, Kind kind)
{
    // A null value of any kind gives empty text, which is also what `locate` compares against.
    if (value.isNull())
        return {};
    switch (kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Float:
        return common::formatGeneral(value.toDouble());
    case Kind::Graphic:
        return {};
    default:
        // `Integer` and `AutoIncrement` both arrive here and are formatted from their 32-bit `int`
        // value.
        return QString::number(value.toInt());
    }
}

// Binds the `values` of the fields `columns` (JumperRecord indices) to parameters 1, 2, ...
void bindFields(sqlite3* db, Statement& statement, const std::vector<int>& columns,
                const TableEngine::Values& values)
{
    // The parameter number counts separately from the field index: `columns` {1,3,4} binds
    // `values[1]` to ?1, `values[3]` to ?2 and `values[4]` to ?3.
    int column = 1;
    for (int index : columns) {
        const QVariant& value = values[index];
        sqlite3_stmt* stmt = statement.get();
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, column);
        } else {
            switch (JumperRecord::fields()[index].kind) {
            case Kind::Text:
                // `Statement::bind` checks its own result, so `rc` stays `SQLITE_OK` for text.
                statement.bind(column, value.toString());
                break;
            case Kind::Float:
                rc = sqlite3_bind_double(stmt, column, value.toDouble());
                break;
            default:
                // `Integer` and `AutoIncrement` values are bound as 32-bit `int`.
                rc = sqlite3_bind_int(stmt, column, value.toInt());
                break;
            }
        }
        check(db, rc);
        ++column;
    }
}

} // namespace

// One open table's handle with the statements `open` prepares from the fields present in the file;
// all of them are used only through this engine.
struct TableEngine::Connection {
    sqlite3* db = nullptr;
    std::vector<int> readColumns;  // field indices after the rowid in the row selects
    std::vector<int> writeColumns; // field indices bound by insert and update, in order
    Statement selectAll;
    Statement selectRow;
    Statement insert;
    Statement update;
    Statement remove;
    Statement dataVersion;

    ~Connection()
    {
        // Statements first: a connection with live statements does not close.
        selectAll = {};
        selectRow = {};
        insert = {};
        update = {};
        remove = {};
        dataVersion = {};
        sqlite3_close(db);
    }

    void bindValues(Statement& statement, const Values& values)
    {
        // Binds the writable fields to ?1..?n in `writeColumns` order; an update then takes the
        // rowid as ?n+1.
        bindFields(db, statement, writeColumns, values);
    }

    Row rowFrom(const Statement& statement) const
    {
        sqlite3_stmt* stmt = statement.get();
        Row row;
        // Column 0 of both selects is the rowid; the fields follow in `readColumns` order.
        row.rowid = sqlite3_column_int64(stmt, 0);
        // Sized to every field, so fields that are not read (absent or `Graphic`) stay null.
        row.values.resize(JumperRecord::fieldCount);
        int column = 1;
        for (int index : readColumns) {
            QVariant& value = row.values[index];
            if (sqlite3_column_type(stmt, column) != SQLITE_NULL) {
                switch (JumperRecord::fields()[index].kind) {
                case Kind::Text: {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                    // Copied with its byte length instead of relying on a terminator.
                    value = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
                    break;
                }
                case Kind::Float:
                    value = sqlite3_column_double(stmt, column);
                    break;
                default:
                    value = sqlite3_column_int(stmt, column);
                    break;
                }
            }
            ++column;
        }
        return row;
    }

    // Changes only when another connection commits, in this program or another.
    qint64 currentDataVersion()
    {
        Statement& pragma = dataVersion.start();
        pragma.step();
        const qint64 version = sqlite3_column_int64(pragma.get(), 0);
        pragma.start();
        return version;
    }

    // Runs `read` on one snapshot of the file: in a read transaction, or in the open batch.
    template <typename Read> auto inSnapshot(Read read)
    {
        std::optional<Transaction> reading;
        // Nonzero autocommit means no transaction is open, so a deferred one is started; inside
        // `appendRows`' batch the read joins that transaction instead.
        if (sqlite3_get_autocommit(db))
            reading.emplace(db, "BEGIN");
        // If `read` throws, the optional transaction's destructor rolls back the read transaction.
        auto result = read();
        if (reading)
            reading->commit();
        return result;
    }

    // Every row in table order, with the data version they belong to.
    std::pair<std::vector<Row>, qint64> readAll()
    {
        // Rows and data version come from the same transaction, so the version names exactly the
        // snapshot the rows show.
        return inSnapshot([this] {
            std::vector<Row> rows;
            Statement& select = selectAll.start();
            while (select.step())
                rows.push_back(rowFrom(select));
            select.start();
            return std::pair(std::move(rows), currentDataVersion());
        });
    }

    // The file's state with the data version it belongs to.
    std::pair<QByteArray, qint64> stateOf(const QString& absolutePath)
    {
        // The header bytes and data version are taken in one snapshot, so no commit can fall
        // between them.
        return inSnapshot(
            [&] { return std::pair(fileState(db, absolutePath), currentDataVersion()); });
    }
};

TableEngine::TableEngine(QObject* parent) : QObject(parent) {}

// Drops the connection without keeping the rows and without emitting `rowsReset`.
TableEngine::~TableEngine()
{
    closeConnection();
}

// Only one table at a time may write a project: each would post whole rows from its own copy
// and erase what the other stored. The lock is an flock on a file beside the table, so it
// goes with a killed program; the lock file itself is removed on close.
class TableEngine::FileLock {
public:
    // Throws the engine's message when another table holds the project. A folder nobody may
    // write to cannot hold the lock, nor the journal any write needs, so it opens unlocked.
    explicit FileLock(const QString& tablePath) : path_(QFile::encodeName(tablePath + "-lock"))
    {
        // Another closer may remove the file between our open and our lock: retry then.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // `O_NOFOLLOW` refuses a symbolic link placed where the lock file should be.
            fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd_ < 0) {
                // These errors leave `fd_` at -1: the table opens without a lock, and the
                // destructor does nothing.
                if (errno == EACCES || errno == EROFS || errno == EPERM)
                    return;
                throw RuntimeError(
                    tableMsg::cannotOpen(tablePath, QString::fromLocal8Bit(std::strerror(errno))));
            }
            // `LOCK_NB` makes a held lock fail at once instead of waiting for the other window.
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd_);
                fd_ = -1;
                throw RuntimeError(tableMsg::inUse(tablePath));
            }
            // If the name still points to the inode we locked, the lock is valid; otherwise the
            // file was removed or replaced and the loop retries.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd_, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev)
                return;
            ::close(fd_);
            fd_ = -1;
        }
        throw RuntimeError(tableMsg::inUse(tablePath));
    }
    ~FileLock()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.constData());
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QByteArray path_;
    int fd_ = -1;
};

namespace {

// Puts `rows` into the new table, ID first, by the rules of a write.
void insertRows(sqlite3* db, const std::vector<TableEngine::Values>& rows)
{
    // Includes the `AutoIncrement` ID so given IDs are kept; a null ID is bound as NULL and the
    // table assigns one.
    const auto& fields = JumperRecord::fields();
    std::vector<int> columns;
    QStringList names;
    for (int i = 0; i < JumperRecord::fieldCount; ++i) {
        if (fields[i].kind == Kind::AutoIncrement || isWritable(fields[i].kind)) {
            columns.push_back(i);
            names << quoted(fields[i].name);
        }
    }
    Statement insert(
        db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(JumperRecord::tableName()), names.join(QLatin1Char(',')),
                     QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    // Each row is copied, so the text normalization below leaves the caller's rows unchanged.
    for (TableEngine::Values row : rows) {
        for (int i : columns) {
            if (fields[i].kind == Kind::Text && !row[i].isNull()) {
                const QString text = row[i].toString();
                // Text is stored as `setText` would store it: empty becomes null and long text is
                // cut to the field size.
                row[i] = text.isEmpty() ? QVariant() : QVariant(cutToSize(text, fields[i].size));
            }
        }
        bindFields(db, insert.start(), columns, row);
        insert.step();
    }
}

// The table made in a new file at `path` (existing and empty), holding `rows`: "" or the
// failure's reason.
QString makeTable(const QByteArray& path, const std::vector<TableEngine::Values>& rows)
{
    sqlite3* db = nullptr;
    // The file made by `mkostemp` is empty, which SQLite opens as a new database; without
    // `SQLITE_OPEN_CREATE` a vanished file fails.
    const int rc = sqlite3_open_v2(path.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        try {
            // The same settings `open` enforces, made before the first transaction so the new file
            // starts in DELETE journal mode.
            execute(db, "PRAGMA synchronous=FULL");
            execute(db, "PRAGMA journal_mode=DELETE");
            Transaction transaction(db);
            Statement(db, createTableSql()).step();
            insertRows(db, rows);
            transaction.commit();
        } catch (const SqliteFailure& failure) {
            // By the time this runs, the statements are finalized and the `Transaction` destructor
            // has rolled back.
            reason = failure.reason;
        }
    } else {
        reason = reasonText(db, rc);
    }
    // `sqlite3_close` is needed even after a failed open; a close failure is reported only if
    // nothing failed before it.
    if (sqlite3_close(db) != SQLITE_OK && reason.isEmpty())
        reason = reasonText(nullptr, SQLITE_IOERR);
    return reason;
}

} // namespace

void TableEngine::createFile(const QString& path, const std::vector<Values>& rows)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto exists = [&] {
        return RuntimeError(
            tableMsg::cannotCreate(absolute, QStringLiteral("die Datei existiert bereits")));
    };
    // `exists` follows links, so a dangling symbolic link is caught by the second test.
    if (QFileInfo::exists(absolute) || QFileInfo(absolute).isSymLink())
        throw exists();
    // The rows are visited in the order of their IDs.
    qint64 lastId = 0;
    // `AUTOINCREMENT` gives a null ID the largest ID so far plus one, so every given ID must
    // exceed that count. For IDs null, 5, null, 7, `lastId` becomes 1, 5, 6, 7 and passes; null, 1
    // throws for row 2.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QVariant& id = rows[i][0];
        if (id.isNull()) {
            ++lastId; // what the table assigns
            continue;
        }
        if (id.toLongLong() <= lastId)
            throw RuntimeError(tableMsg::cannotCreate(
                absolute, QStringLiteral("die ID %1 der Zeile %2 ist nicht größer als die "
                                         "IDs der Zeilen davor")
                              .arg(id.toLongLong())
                              .arg(i + 1)));
        lastId = id.toLongLong();
    }

    // A hidden name of its own beside the target: a kill leaves at most that, never a
    // file of the project's name that is not a table.
    const QString folder = QFileInfo(absolute).absolutePath();
    // For `/d/p.db` the name is `/d/.p.db-XXXXXX`; `mkostemp` replaces the six `X` and creates the
    // file exclusively.
    QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(absolute).fileName()) +
        "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw RuntimeError(tableMsg::cannotCreate(absolute, reasonText(nullptr, SQLITE_CANTOPEN)));
    ::close(fd);
    const QString reason = makeTable(temporary, rows);
    const auto removeTemporary = [&] {
        ::unlink(temporary.constData());
        ::unlink((temporary + "-journal").constData());
    };
    if (!reason.isEmpty()) {
        removeTemporary();
        throw RuntimeError(tableMsg::cannotCreate(absolute, reason));
    }
    // Never over a file that appeared meanwhile.
    const QByteArray target = fileName(absolute);
    // `RENAME_NOREPLACE` fails with `EEXIST` instead of overwriting a file that appeared since the
    // check above.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) != 0) {
        // Saved before `unlink`, which may change `errno`.
        const int error = errno;
        removeTemporary();
        if (error == EEXIST)
            throw exists();
        throw RuntimeError(
            tableMsg::cannotCreate(absolute, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The rename itself survives a power loss only once the folder is synced.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    // If the folder cannot be opened, the table still exists, only without the sync.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void TableEngine::create(const QString& path)
{
    // Closing first releases the lock and keeps the rows of the current table; a failed create
    // leaves the engine closed.
    close();
    createFile(path);
    open(path);
}

void TableEngine::open(const QString& path)
{
    // All new state is built in locals and moved into the members only after every check passes; a
    // failure leaves the table open before untouched.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Opening the open file again gives up its own lock first.
    if (isOpen() && absolute == path_)
        close();
    // Held in a `unique_ptr`, so any later throw releases the lock with the connection.
    auto lock = std::make_unique<FileLock>(absolute);
    auto connection = std::make_unique<Connection>();
    std::array<bool, JumperRecord::fieldCount> present{};
    std::vector<Row> rows;
    qint64 version = 0;
    try {
        sqlite3*& db = connection->db;
        // Never created here: a missing file is an error, not a new empty database.
        check(db, sqlite3_open_v2(fileName(absolute).constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
        // A file locked by another program is retried for up to 5000 ms before `SQLITE_BUSY`.
        sqlite3_busy_timeout(db, 5000);

        {
            // The name is matched without regard to case and bound as a parameter; a file that is
            // no database already fails here with `SQLITE_NOTADB`.
            Statement isTable(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                 "AND name = ?1 COLLATE NOCASE"));
            isTable.bind(1, JumperRecord::tableName());
            if (!isTable.step())
                throw RuntimeError(tableMsg::notAProjectTable(absolute));
        }

        // A file that another program left in WAL mode becomes one file again.
        execute(db, "PRAGMA journal_mode=DELETE");
        execute(db, "PRAGMA synchronous=FULL");

        // Columns of the file that are not in `JumperRecord` are ignored; fields the file lacks
        // stay false in `present`.
        Statement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        columns.bind(1, JumperRecord::tableName());
        while (columns.step()) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
            const int index = JumperRecord::indexOf(QString::fromUtf8(name));
            if (index >= 0)
                present[index] = true;
        }

        const auto& fields = JumperRecord::fields();
        // SQL is built from the fixed field list only, never from the file's own names.
        QStringList read{QStringLiteral("rowid")};
        QStringList write;
        QStringList assignments;
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            if (!present[i])
                continue;
            const QString name = quoted(fields[i].name);
            if (isRead(fields[i].kind)) {
                connection->readColumns.push_back(i);
                read << name;
            }
            if (isWritable(fields[i].kind)) {
                connection->writeColumns.push_back(i);
                write << name;
                assignments << name + QStringLiteral(" = ?");
            }
        }
        const QString table = quoted(JumperRecord::tableName());
        const QString select =
            QStringLiteral("SELECT %1 FROM %2").arg(read.join(QLatin1Char(',')), table);
        try {
            // A table declared `WITHOUT ROWID` has no `rowid` column, so this preparation fails
            // with `SQLITE_ERROR`; other failures pass on to the outer handler.
            connection->selectAll = Statement(db, select + QStringLiteral(" ORDER BY rowid"));
        } catch (const SqliteFailure& failure) {
            // A table without rowids has no insertion order to keep.
            if (failure.code == SQLITE_ERROR)
                throw RuntimeError(tableMsg::notAProjectTable(absolute));
            throw;
        }
        // A store writes every one of these: without one it would fail half-way or worse.
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            if (isWritable(fields[i].kind) && !present[i])
                throw RuntimeError(tableMsg::missingField(absolute, fields[i].name));
        }
        connection->selectRow = Statement(db, select + QStringLiteral(" WHERE rowid = ?1"));
        const QStringList marks(write.size(), QStringLiteral("?"));
        connection->insert = Statement(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, write.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        // The rowid is the plain `?` after the n assignment marks, so it is parameter n+1: with 3
        // writable fields, `writeRow` binds it as ?4.
        connection->update = Statement(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                               .arg(table, assignments.join(QLatin1Char(','))));
        connection->remove =
            Statement(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table));
        connection->dataVersion = Statement(db, QStringLiteral("PRAGMA data_version"));

        // Reuses the rows kept at the last close when the file is unchanged; otherwise every row
        // is read now.
        if (!takeKeptRows(*connection, absolute, present, rows, version))
            std::tie(rows, version) = connection->readAll();
        // Runs after the rows are read, since it commits a write of its own.
        clearStaleJournal(db, absolute);
    } catch (const SqliteFailure& failure) {
        if ((failure.code & 0xff) == SQLITE_NOTADB)
            throw RuntimeError(tableMsg::notAProjectTable(absolute));
        throw RuntimeError(tableMsg::cannotOpen(absolute, failure.reason));
    }

    // Keeps the old table's rows and drops its connection and lock only now that the new one has
    // opened.
    close();
    lock_ = std::move(lock);
    db_ = std::move(connection);
    present_ = present;
    rows_ = std::move(rows);
    dataVersion_ = version;
    path_ = absolute;
    state_ = State::Browse;
    // The first row is current before anyone hears of the new rows.
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    emit rowsReset();
    emit currentRowChanged(current_);
}

void TableEngine::close()
{
    // A closed engine emits nothing.
    if (!isOpen())
        return;
    // Must run while the connection is still open, since it reads the file state through it.
    keepRows();
    closeConnection();
    emit rowsReset();
}

void TableEngine::closeConnection()
{
    // The connection closes before the lock is released, so no other window opens the file while
    // this one still holds it.
    db_.reset();
    lock_.reset();
    path_.clear();
    state_ = State::Closed;
    rows_.clear();
    // A pending edit or insert is dropped, not posted; `kept_` is left as `keepRows` set it.
    buffer_ = {};
    modified_ = false;
    batch_ = false;
    current_ = -1;
    bof_ = eof_ = true;
}

void TableEngine::failClosed()
{
    throw RuntimeError(tableMsg::closedDataset());
}

void TableEngine::readAllRows()
{
    // Into a new list, so a failed read leaves the rows as they were.
    auto [rows, version] = db_->readAll();
    rows_ = std::move(rows);
    dataVersion_ = version;
}

void TableEngine::keepRows()
{
    // Emptied first, so a failed or skipped keep leaves nothing for the next `open` to reuse.
    kept_ = {};
    try {
        auto [state, version] = db_->stateOf(path_);
        // Kept only if no other connection committed since the rows were read (same data version)
        // and the header could be read.
        if (version == dataVersion_ && !state.isEmpty())
            kept_ = {path_, std::move(state), present_, std::move(rows_)};
    } catch (const SqliteFailure&) {
        // The next open reads the file.
    }
}

bool TableEngine::takeKeptRows(Connection& connection, const QString& absolutePath,
                               const std::array<bool, JumperRecord::fieldCount>& present,
                               std::vector<Row>& rows, qint64& version)
{
    // Taken out in every case, so kept rows are offered to one `open` at most.
    KeptRows kept = std::exchange(kept_, {});
    // The kept rows have one value per column present at close, so a changed column set cannot
    // reuse them.
    if (kept.path != absolutePath || kept.present != present)
        return false;
    auto [state, now] = connection.stateOf(absolutePath);
    // Compares header change counter, size, times, device and inode with the state taken at close.
    if (state != kept.fileState)
        return false;
    rows = std::move(kept.rows);
    // `data_version` values belong to one connection, so the new connection's own value replaces
    // the old one.
    version = now;
    return true;
}

TableEngine::Row TableEngine::readRow(qint64 rowid)
{
    Statement& select = db_->selectRow.start();
    select.bind(1, rowid);
    // A rowid that no longer exists reports that the row does not exist any more.
    if (!select.step())
        fail(db_->db, SQLITE_NOTFOUND);
    Row row = db_->rowFrom(select);
    // Reset so the statement does not hold the read open.
    select.start();
    return row;
}

void TableEngine::setCurrent(int position, bool bof, bool eof)
{
    // The flags are updated on every call; `currentRowChanged` is emitted only when the position
    // really moves.
    bof_ = bof;
    eof_ = eof;
    if (position == current_)
        return;
    current_ = position;
    emit currentRowChanged(position);
}

void TableEngine::checkBrowseMode()
{
    // A pending change is posted if any field was set and dropped otherwise; `post` may throw,
    // after it has canceled the change.
    if (state_ == State::Edit || state_ == State::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void TableEngine::first()
{
    checkOpen();
    checkBrowseMode();
    // On an empty table the position is -1 and both `bof` and `eof` are set.
    setCurrent(rows_.empty() ? -1 : 0, true, rows_.empty());
}

void TableEngine::last()
{
    checkOpen();
    checkBrowseMode();
    // `size - 1` is -1 on an empty table, where `bof` is set as well.
    setCurrent(int(rows_.size()) - 1, rows_.empty(), true);
}

void TableEngine::next()
{
    checkOpen();
    checkBrowseMode();
    // At the last row the position stays and only `eof` is set, without a signal.
    if (current_ + 1 < int(rows_.size()))
        setCurrent(current_ + 1, false, false);
    else
        eof_ = true;
}

void TableEngine::previous()
{
    checkOpen();
    checkBrowseMode();
    // At the first row, or with no rows, only `bof` is set.
    if (current_ > 0)
        setCurrent(current_ - 1, false, false);
    else
        bof_ = true;
}

bool TableEngine::eof() const
{
    checkOpen();
    return eof_;
}

bool TableEngine::bof() const
{
    checkOpen();
    return bof_;
}

int TableEngine::rowCount() const
{
    checkOpen();
    return int(rows_.size());
}

int TableEngine::position() const
{
    checkOpen();
    return current_;
}

bool TableEngine::moveTo(int position)
{
    checkOpen();
    // Tested before pending changes are posted: an out-of-range position returns false and leaves
    // an edit pending.
    if (position < 0 || position >= int(rows_.size()))
        return false;
    checkBrowseMode();
    // Posting may have appended a row; the position still names the same row.
    setCurrent(position, false, false);
    return true;
}

bool TableEngine::locate(const QString& fieldName, const QString& value)
{
    checkOpen();
    // The field is looked up before posting, so an unknown name throws without touching a pending
    // edit.
    const int index = fieldIndex(fieldName);
    const Kind kind = JumperRecord::fields()[index].kind;
    checkBrowseMode();
    for (int i = 0; i < int(rows_.size()); ++i) {
        // Matches the text form exactly, from the first row down; the first hit becomes current,
        // and a null value matches `""`.
        if (textOf(rows_[i].values[index], kind) == value) {
            setCurrent(i, false, false);
            return true;
        }
    }
    return false;
}

void TableEngine::edit()
{
    checkOpen();
    // A second `edit` while editing or inserting changes nothing.
    if (state_ != State::Browse)
        return;
    // On an empty table editing starts an insert, as there is no row to copy.
    if (rows_.empty()) {
        append();
        return;
    }
    // Needs a valid current row; the copy is what `value` shows until `post` or `cancel`.
    buffer_ = rows_[current_];
    modified_ = false;
    state_ = State::Edit;
}

void TableEngine::append()
{
    checkOpen();
    checkBrowseMode();
    // Remembered so `cancel` can return to the row that was current.
    beforeInsert_ = current_;
    // Rowid 0 marks a new row, and all fields start null.
    buffer_ = Row{0, Values(JumperRecord::fieldCount)};
    modified_ = false;
    state_ = State::Insert;
    // One past the last row: no stored row is current while inserting, and `value` reads from the
    // buffer.
    setCurrent(int(rows_.size()), false, false);
}

void TableEngine::post()
{
    checkOpen();
    // In browse mode there is nothing to write.
    if (state_ == State::Browse)
        return;
    const bool inserted = state_ == State::Insert;
    Row stored;
    try {
        // Rowid 0 asks `writeRow` for an insert; the result is the row as the file holds it.
        stored = writeRow(inserted ? 0 : buffer_.rowid, buffer_.values);
    } catch (const RuntimeError&) {
        // A refused change is dropped: left pending, the next move or store would post it.
        cancel();
        throw;
    }
    state_ = State::Browse;
    buffer_ = {};
    modified_ = false;
    if (inserted) {
        rows_.push_back(std::move(stored));
        // The new row lands at `rows_.size() - 1`, the position `append` made current.
        emit rowInserted(int(rows_.size()) - 1);
    } else {
        rows_[current_] = std::move(stored);
        emit rowChanged(current_);
    }
}

TableEngine::Row TableEngine::writeRow(qint64 rowid, const Values& values)
{
    Connection& c = *db_;
    try {
        std::optional<Transaction> transaction;
        // Inside `appendRows` the batch's transaction covers this write, so none is opened here.
        if (!batch_)
            transaction.emplace(c.db);
        if (rowid == 0) {
            c.bindValues(c.insert.start(), values);
            c.insert.step();
            rowid = sqlite3_last_insert_rowid(c.db);
        } else {
            c.bindValues(c.update.start(), values);
            c.update.bind(int(c.writeColumns.size()) + 1, rowid);
            c.update.step();
            // Anything but one changed row means another connection removed the row since it was
            // read.
            if (sqlite3_changes(c.db) != 1)
                fail(c.db, SQLITE_NOTFOUND);
        }
        // Read back what the file now holds (the ID is assigned by the insert).
        Row stored = readRow(rowid);
        // The read-back ran inside the transaction, so it shows this write before commit.
        if (transaction)
            transaction->commit();
        // Reset after success and failure alike, so neither statement keeps the file open.
        c.insert.start();
        c.update.start();
        return stored;
    } catch (const SqliteFailure& failure) {
        // The optional transaction is destroyed, and so rolled back, before this handler runs; in
        // a batch the outer transaction is left for `appendRows` to undo.
        c.insert.start();
        c.update.start();
        throw RuntimeError(tableMsg::cannotWrite(failure.reason));
    }
}

void TableEngine::cancel()
{
    checkOpen();
    if (state_ == State::Browse)
        return;
    const bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    buffer_ = {};
    modified_ = false;
    // Only a canceled insert moves back, to the row current before `append`; `bof` and `eof` keep
    // their values.
    if (inserting)
        setCurrent(beforeInsert_, bof_, eof_);
}

void TableEngine::refresh()
{
    checkOpen();
    checkBrowseMode();
    // The current row is tracked by rowid, since its position may change with the new rows.
    const qint64 rowid = current_ >= 0 ? rows_[current_].rowid : 0;
    try {
        // The rows hold every own post already; only another connection's commit is new.
        if (db_->currentDataVersion() == dataVersion_)
            return;
        readAllRows();
    } catch (const SqliteFailure& failure) {
        throw RuntimeError(tableMsg::cannotOpen(path_, failure.reason));
    }
    // If the row is gone, the first row becomes current. If another program deleted rowid 10 while
    // rowid 42 sat at position 3, 42 is found at position 2.
    int position = rows_.empty() ? -1 : 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (rows_[i].rowid == rowid)
            position = i;
    }
    // Emitted only when the file really changed; an unchanged data version returns above without
    // signals.
    emit rowsReset();
    setCurrent(position, bof_, eof_);
}

void TableEngine::deleteRow()
{
    checkOpen();
    // Deleting a row that was never stored means canceling its insert.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, not posted, before its row is removed.
    state_ = State::Browse;
    buffer_ = {};
    modified_ = false;
    removeRow(current_);
}

void TableEngine::removeRow(int position)
{
    checkOpen();
    checkBrowseMode();
    // Also reached when `deleteRow` is called on an empty table.
    if (rows_.empty())
        throw RuntimeError(tableMsg::emptyDataset());
    // `at` throws `std::out_of_range` for a position outside the rows.
    const qint64 rowid = rows_.at(std::size_t(position)).rowid;
    try {
        Connection& c = *db_;
        Transaction transaction(c.db);
        c.remove.start().bind(1, rowid);
        c.remove.step();
        transaction.commit();
        // Reset so the statement keeps nothing open; a rowid already deleted elsewhere deletes
        // nothing here but still leaves the list.
        c.remove.start();
    } catch (const SqliteFailure& failure) {
        db_->remove.start();
        throw RuntimeError(tableMsg::cannotWrite(failure.reason));
    }
    rows_.erase(rows_.begin() + position);
    emit rowRemoved(position);
    // The current row stays; a removed one gives its place to the next row, or the new last.
    const int count = int(rows_.size());
    // With 5 rows and current 2: removing position 1 makes current 1, the same row; removing 2
    // keeps 2, now the next row; removing the last row at 4 gives 3.
    if (current_ > position)
        --current_;
    current_ = std::min(current_, count - 1);
    // The signal is emitted even when the position number did not change, since the row at it may
    // have.
    bof_ = eof_ = count == 0;
    emit currentRowChanged(current_);
}

int TableEngine::fieldIndex(const QString& name) const
{
    const int index = JumperRecord::indexOf(name);
    // A name is found only if `JumperRecord` knows it and the opened file has that column.
    if (index < 0 || !present_[index])
        throw RuntimeError(tableMsg::fieldNotFound(name));
    return index;
}

TableField TableEngine::field(const QString& name)
{
    checkOpen();
    // The field reads through `value`, so it follows the edit buffer and the cursor rather than a
    // fixed row.
    return TableField(*this, fieldIndex(name));
}

bool TableEngine::hasField(const QString& name) const
{
    checkOpen();
    const int index = JumperRecord::indexOf(name);
    return index >= 0 && present_[index];
}

QString TableEngine::textAt(int position, const QString& fieldName) const
{
    checkOpen();
    const int index = fieldIndex(fieldName);
    // Reads the stored rows, not the edit buffer; an out-of-range position gives empty text, but
    // an unknown field still throws.
    if (position < 0 || position >= int(rows_.size()))
        return {};
    return textOf(rows_[position].values[index], JumperRecord::fields()[index].kind);
}

const QVariant& TableEngine::value(int index) const
{
    checkOpen();
    // Returned when no row is current, as the result is a reference that must outlive the call.
    static const QVariant null;
    // While editing or inserting, reads come from the buffer, so unposted values are visible.
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.values[index];
    return current_ >= 0 ? rows_[current_].values[index] : null;
}

void TableEngine::setValue(int index, QVariant value)
{
    checkOpen();
    const auto& definition = JumperRecord::fields()[index];
    // A read-only field is refused before the mode is checked.
    if (!isWritable(definition.kind))
        throw RuntimeError(tableMsg::fieldReadOnly(definition.name));
    if (state_ != State::Edit && state_ != State::Insert)
        throw RuntimeError(tableMsg::notEditing());
    buffer_.values[index] = std::move(value);
    // Marks the buffer, so the next move or store posts it rather than canceling.
    modified_ = true;
}

const JumperRecord::Field& TableField::definition() const
{
    return JumperRecord::fields()[index_];
}

QString TableField::text() const
{
    return textOf(table_->value(index_), definition().kind);
}

double TableField::asFloat() const
{
    // A null `Float` or `Integer` value reads as 0 through `QVariant`'s conversions.
    switch (definition().kind) {
    case Kind::Text:
    case Kind::Graphic:
        return common::parseFloat(text());
    case Kind::Float:
        return table_->value(index_).toDouble();
    default:
        return table_->value(index_).toInt();
    }
}

int TableField::asInteger() const
{
    switch (definition().kind) {
    case Kind::Text:
    case Kind::Graphic:
        return common::parseInt(text());
    case Kind::Float:
        // Half to even, so 2.5 reads as 2 and 3.5 as 4; a value beyond the `int` range throws.
        return roundedToInteger(table_->value(index_).toDouble());
    default:
        return table_->value(index_).toInt();
    }
}

bool TableField::isNull() const
{
    return table_->value(index_).isNull();
}

void TableField::setText(const QString& value)
{
    switch (definition().kind) {
    case Kind::Text:
        // Empty text is stored as null; longer text is cut to the declared size, keeping surrogate
        // pairs whole.
        table_->setValue(index_, value.isEmpty() ? QVariant()
                                                 : QVariant(cutToSize(value, definition().size)));
        break;
    case Kind::Float:
        if (value.isEmpty())
            clear();
        else
            setFloat(common::parseFloat(value));
        break;
    case Kind::Integer:
        if (value.isEmpty())
            clear();
        else
            setInteger(common::parseInt(value));
        break;
    default:
        // `AutoIncrement` and `Graphic` land here, and `setValue` throws the read-only message.
        table_->setValue(index_, value); // refuses the read-only kinds
    }
}

void TableField::setFloat(double value)
{
    switch (definition().kind) {
    case Kind::Float:
        // Infinity and NaN are refused before anything changes.
        if (!std::isfinite(value))
            throw RuntimeError(common::msg::invalidFloatOperation());
        table_->setValue(index_, value);
        break;
    case Kind::Integer:
        // Rounded half to even: 3.5 stores 4, 2.5 stores 2.
        table_->setValue(index_, roundedToInteger(value));
        break;
    default:
        // Text fields get the number's general text form, cut by `setText`; read-only kinds throw
        // there.
        setText(common::formatGeneral(value));
    }
}

void TableField::setInteger(int value)
{
    switch (definition().kind) {
    case Kind::Float:
        table_->setValue(index_, double(value));
        break;
    case Kind::Integer:
        table_->setValue(index_, value);
        break;
    default:
        // Stored as decimal text, e.g. `"42"`.
        setText(QString::number(value));
    }
}

void TableField::clear()
{
    // Null; the read-only kinds throw in `setValue`.
    table_->setValue(index_, {});
}

QVariant TableEngine::storedValue(int index, const QVariant& value)
{
    // Puts a value into the form a field stores, by the same rules as the `TableField` setters:
    // cut text, finite floats, integers rounded half to even.
    const auto& definition = JumperRecord::fields()[std::size_t(index)];
    if (!isWritable(definition.kind))
        throw RuntimeError(tableMsg::fieldReadOnly(definition.name));
    if (value.isNull())
        return {};
    switch (definition.kind) {
    case Kind::Text: {
        const QString text = value.toString();
        return text.isEmpty() ? QVariant() : QVariant(cutToSize(text, definition.size));
    }
    case Kind::Float:
        if (!std::isfinite(value.toDouble()))
            throw RuntimeError(common::msg::invalidFloatOperation());
        return value.toDouble();
    default:
        return roundedToInteger(value.toDouble());
    }
}

void TableEngine::updateRow(int position, const Values& values)
{
    checkOpen();
    checkBrowseMode();
    // `at` throws for a bad position; the row is replaced only once `writeRow` has returned.
    Row& row = rows_.at(std::size_t(position));
    row = writeRow(row.rowid, values);
    emit rowChanged(position);
}

void TableEngine::appendRows(const std::vector<Values>& rows)
{
    checkOpen();
    checkBrowseMode();
    std::vector<Row> added;
    added.reserve(rows.size());
    // One transaction: a long list is one disk sync, and a failure keeps none of it.
    std::optional<Transaction> transaction;
    // A failure to begin changes nothing and leaves `batch_` unset.
    try {
        transaction.emplace(db_->db);
    } catch (const SqliteFailure& failure) {
        throw RuntimeError(tableMsg::cannotWrite(failure.reason));
    }
    batch_ = true;
    // Resets `batch_` even when a write throws.
    const auto endBatch = qScopeGuard([this] { batch_ = false; });
    // If a write throws, the optional transaction rolls back every row of the list and `rows_`
    // stays as it was.
    for (const Values& values : rows)
        added.push_back(writeRow(0, values));
    try {
        transaction->commit();
    } catch (const SqliteFailure& failure) {
        throw RuntimeError(tableMsg::cannotWrite(failure.reason));
    }
    // The rows are published and signaled only after the commit has succeeded.
    for (Row& row : added) {
        rows_.push_back(std::move(row));
        emit rowInserted(int(rows_.size()) - 1);
    }
}

void TableEngine::reopen()
{
    // Brings the rows up to the file's data version first, so `close` can keep them and `open` can
    // reuse them if the file has not changed.
    refresh();
    const QString path = path_;
    close();
    open(path);
}

} // namespace jump
