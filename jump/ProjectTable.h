#pragma once

#include "jump/JumperRecord.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace jump {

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

class TableEngine;

// A project file: one SQLite table of JumperRecord rows, kept in insertion order, read and
// written as jumper values, a row by its position in table order (counted from 0). A write
// is one committed transaction (rollback journal, synchronous=FULL): refused, it leaves the
// table exactly as it was, with nothing pending for a later write; accepted, it survives the
// program being killed. A closed table is one file. Every failure is a common::RuntimeError
// with the engine's text.
class ProjectTable : public QObject {
    Q_OBJECT

public:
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
    // Opens the file, then closes the table that was open. A file that is not a table of this
    // layout, lacks a field the program writes, or is held open by another table (in this or
    // another program) is refused, and the open table stays.
    void open(const QString& path);
    void close();

    bool isOpen() const;
    const QString& filePath() const;
    int rowCount() const;

    // storeJump, markTimeFault and addJumpers close and reopen the file after their write, as
    // a recording does; the rows are kept when nobody else changed the file.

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

private:
    int firstRowWith(std::size_t index, const QString& text) const;
    // Stores the values of the row at `position`, or of a new row on a table without rows,
    // then closes and reopens the file.
    void storeRow(int position, const Values& values);

    std::unique_ptr<TableEngine> engine_;
};

} // namespace jump
