#pragma once

#include "common/LocaleNumbers.h"
#include "jump/JumperRecord.h"
#include "jump/ProjectTable.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace testing_support {

// Stores the stored texts `distances` as jumps 1, 2, ... of the row at `position`, the best
// distance recomputed; an empty text leaves its jump not made.
template <typename Texts>
void storeDistances(jump::ProjectTable& table, int position, const Texts& distances)
{
    int n = 0;
    for (const auto& text : distances) {
        ++n;
        const QString stored(text);
        if (!stored.isEmpty())
            table.storeJump(position, n, {jump::JumpDistance::fromStored(stored), {}, {}, {}, {}});
    }
}

// Every row of the project file at `path` in table order, read straight from the file as any
// other program sees it: by JumperRecord index, a QString, double, int, QByteArray or null.
inline std::vector<jump::ProjectTable::Values> storedRows(const QString& path)
{
    const auto& fields = jump::JumperRecord::fields();
    QStringList names;
    for (const auto& field : fields)
        names << '"' + field.name + '"';
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM JumperRecord ORDER BY rowid").arg(names.join(',')).toUtf8();
    std::vector<jump::ProjectTable::Values> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        ADD_FAILURE() << path.toStdString() << ": " << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        jump::ProjectTable::Values row(fields.size());
        for (int i = 0; i < int(fields.size()); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row[std::size_t(i)] = sqlite3_column_int(stmt, i);
                break;
            case SQLITE_FLOAT:
                row[std::size_t(i)] = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
                row[std::size_t(i)] =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                      sqlite3_column_bytes(stmt, i));
                break;
            case SQLITE_BLOB:
                row[std::size_t(i)] =
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                               sqlite3_column_bytes(stmt, i));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The field's stored value in every row of the file, in table order, as text: a float in the
// general format with the locale's separator, empty for none.
inline QStringList storedColumn(const QString& path, const QString& field)
{
    const int index = jump::JumperRecord::indexOf(field);
    EXPECT_GE(index, 0) << field.toStdString();
    QStringList texts;
    for (const auto& row : storedRows(path)) {
        const QVariant& value = row.at(std::size_t(index));
        texts << (value.typeId() == QMetaType::Double ? common::formatGeneral(value.toDouble())
                                                      : value.toString());
    }
    return texts;
}

} // namespace testing_support
