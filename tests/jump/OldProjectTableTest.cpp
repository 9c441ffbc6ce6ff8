#include "jump/OldProjectTable.h"
#include "common/RuntimeError.h"
#include "jump/JumperRecord.h"
#include "jump/ProjectTable.h"
#include "tests/support/ParadoxTables.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>

using common::RuntimeError;
using jump::JumperRecord;
using jump::ProjectTable;
using testing_support::ParadoxTable;
using Values = ProjectTable::Values;

namespace {

using testing_support::errorOf;

// A measured jump n with fractions in its geometry and negative lines.
void setJump(Values& row, int n, const QString& distance, double base)
{
    const auto field = [n](const char* stem) {
        return JumperRecord::jumpField(QString::fromLatin1(stem), n);
    };
    testing_support::set(row, field("Weite"), distance);
    const char* const floats[] = {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6"};
    for (int i = 0; i < 8; ++i)
        testing_support::set(row, field(floats[i]), base + i * 1.1 + 1.0 / 3);
    const char* const lines[] = {"AF", "BF", "AB3", "BB3", "AB6", "BB6"};
    for (int i = 0; i < 6; ++i)
        testing_support::set(row, field(lines[i]), 100 * i - 250 + n);
    testing_support::set(row, field("XF"), base / 7);
    testing_support::set(row, field("YF"), -base / 9);
}

// The rows of an old competition: umlauts, full-width texts, invalid, time-faulted and
// empty jumps, a gap in the IDs.
std::vector<Values> competition()
{
    using testing_support::set;
    Values mueller = testing_support::emptyRow();
    set(mueller, "ID", 1);
    set(mueller, "Name", QStringLiteral("Müller"));
    set(mueller, "Land", QStringLiteral("Österreich"));
    set(mueller, "Nummer", "7");
    setJump(mueller, 1, QStringLiteral("45,3"), 66.6);
    setJump(mueller, 2, QStringLiteral("0,0"), 40.25);
    set(mueller, "XF2", 0.0); // an invalid jump stores a landing point of 0, not blank
    set(mueller, "YF2", 0.0);
    setJump(mueller, 3, QStringLiteral("38,7 T"), 12.125);
    set(mueller, "WeiteMax", QStringLiteral("45,3"));

    Values weiss = testing_support::emptyRow();
    set(weiss, "ID", 2);
    set(weiss, "Name", QStringLiteral("Weiß"));
    set(weiss, "Land", QStringLiteral("Deutschland"));
    set(weiss, "Nummer", "12");

    Values wide = testing_support::emptyRow();
    set(wide, "ID", 5);
    set(wide, "Name", QString(QStringLiteral("ÄÖÜäöüß")).repeated(8).left(50));
    set(wide, "Nummer", "3");
    setJump(wide, 5, QStringLiteral("105,2"), 0.1);
    set(wide, "AB35", 0); // a stored 0 is not blank
    set(wide, "WeiteMax", QStringLiteral("105,2"));
    return {mueller, weiss, wide};
}

class OldProjectTable : public ::testing::Test {
protected:
    QString oldFile(const QString& name = QStringLiteral("Cup.db")) const
    {
        return old.filePath(name);
    }
    QStringList outEntries() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir old;
    QTemporaryDir out;
};

// Every field of every row as the project table holds it.
void expectRows(ProjectTable& table, const std::vector<Values>& expected)
{
    ASSERT_EQ(table.rowCount(), int(expected.size()));
    const auto& fields = JumperRecord::fields();
    for (int r = 0; r < int(expected.size()); ++r) {
        table.moveTo(r);
        for (int i = 0; i < JumperRecord::fieldCount; ++i) {
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(r).arg(fields[i].name).toStdString());
            const auto field = table.field(fields[i].name);
            const QVariant& want = expected[r][i];
            EXPECT_EQ(field.isNull(), want.isNull());
            if (want.isNull())
                continue;
            switch (fields[i].kind) {
            case JumperRecord::Kind::Text:
                EXPECT_EQ(field.text(), want.toString());
                break;
            case JumperRecord::Kind::Float: {
                const double got = field.asFloat();
                const double wanted = want.toDouble();
                EXPECT_EQ(std::memcmp(&got, &wanted, sizeof got), 0) << got << " " << wanted;
                break;
            }
            default:
                EXPECT_EQ(field.asInteger(), want.toInt());
            }
        }
    }
}

QString schemaOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT type || name || sql FROM sqlite_master ORDER BY name", -1, &stmt,
                       nullptr);
    QString schema;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        schema += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return schema;
}

} // namespace

TEST_F(OldProjectTable, EveryFieldOfEveryRowArrivesInBothCodePages)
{
    testing_support::ScopedLocale locale{"de_DE"};
    for (const int codePage : {1252, 850}) {
        SCOPED_TRACE(codePage);
        QTemporaryDir target;
        const std::vector<Values> rows = competition();
        testing_support::writeParadoxTable(oldFile(), {codePage, rows, {}, {}});
        const QByteArray before = testing_support::readBytes(oldFile());
        EXPECT_TRUE(jump::isOldProjectTable(oldFile()));

        const jump::ImportedProject imported = jump::importOldProject(oldFile(), target.path());
        EXPECT_EQ(imported.tablePath, target.filePath("Cup.db"));
        EXPECT_EQ(imported.jumpers, 3);
        EXPECT_EQ(imported.jumps, 4);
        EXPECT_EQ(testing_support::readBytes(oldFile()), before);
        EXPECT_FALSE(jump::isOldProjectTable(imported.tablePath));

        ProjectTable table;
        table.open(imported.tablePath);
        expectRows(table, rows);
        EXPECT_EQ(table.columnTexts("ID"), QStringList({"1", "2", "5"}));
        // The IDs go on after the highest.
        table.append();
        table.field("Nummer").setText("99");
        table.post();
        EXPECT_EQ(table.field("ID").asInteger(), 6);
        table.close();
        QFile::remove(oldFile());
    }
}

TEST_F(OldProjectTable, TheNewProjectIsANewProjectOfOursWithTheRows)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}});
    jump::importOldProject(oldFile(), out.path());
    ProjectTable::createFile(out.filePath("New.db"));
    EXPECT_EQ(schemaOf(out.filePath("Cup.db")), schemaOf(out.filePath("New.db")));
    // Beside the table only its (empty) picture folder, as for a new project.
    EXPECT_EQ(outEntries(), QStringList({"Cup", "Cup.db", "New.db"}));
    EXPECT_TRUE(QFileInfo(out.filePath("Cup")).isDir());
}

TEST_F(OldProjectTable, AnEmptyOldTableGivesAnEmptyProject)
{
    testing_support::writeParadoxTable(oldFile("Leer.DB"), {850, {}, {}, {}});
    const auto imported = jump::importOldProject(oldFile("Leer.DB"), out.path());
    EXPECT_EQ(imported.tablePath, out.filePath("Leer.db"));
    EXPECT_EQ(imported.jumpers, 0);
    EXPECT_EQ(imported.jumps, 0);
    ProjectTable table;
    table.open(imported.tablePath);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(OldProjectTable, FilesThatCannotBeTakenOverAreRefusedAndLeaveNothing)
{
    const std::vector<Values> rows = competition();
    std::vector<Values> descending = rows;
    std::swap(descending[0], descending[1]);
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString message; // the whole message, or its start
    };
    const QString file = oldFile();
    const Case cases[] = {
        {"missing field",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {"YF3"}, {}});
         },
         QStringLiteral("Das Feld 'YF3' wurde nicht gefunden")},
        {"missing picture field",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {"Bild5"}, {}});
         },
         QStringLiteral("Das Feld 'Bild5' wurde nicht gefunden")},
        {"wrong kind",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {"AF2"}});
         },
         jump::oldTableMsg::wrongKind(file, "AF2")},
        {"truncated",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {}});
             QFile f(path);
             f.resize(f.size() - 100);
         },
         jump::oldTableMsg::truncated(file)},
        {"header only",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {}});
             QFile f(path);
             f.resize(200);
         },
         jump::oldTableMsg::truncated(file)},
        {"not Paradox",
         [&](const QString& path) {
             testing_support::writeBytes(path, QByteArray("Nummer;Name\n7;Huber\n").repeated(200));
         },
         jump::oldTableMsg::notParadox(file)},
        {"our own table", [&](const QString& path) { ProjectTable::createFile(path); },
         jump::oldTableMsg::notParadox(file)},
        {"IDs out of order",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, descending, {}, {}});
         },
         jump::tableMsg::cannotCreate(out.filePath("Cup.db"), "die ID 1 der Zeile 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        c.make(file);
        const QByteArray before = testing_support::readBytes(file);
        QDir(old.path()).mkdir("Cup");
        testing_support::writeBytes(old.filePath("Cup/7-Müller-1.jpg"), "jpeg");
        const QString error = errorOf([&] { jump::importOldProject(file, out.path()); });
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        EXPECT_EQ(outEntries(), QStringList());
        EXPECT_EQ(testing_support::readBytes(file), before);
    }
}

TEST_F(OldProjectTable, AnExistingTargetIsNeverOverwritten)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}});
    testing_support::writeBytes(out.filePath("Cup.db"), "kept");
    const QString error = errorOf([&] { jump::importOldProject(oldFile(), out.path()); });
    EXPECT_EQ(error,
              jump::tableMsg::cannotCreate(out.filePath("Cup.db"), "die Datei existiert bereits"));
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup.db")), "kept");
    EXPECT_EQ(outEntries(), QStringList{"Cup.db"});
}

TEST_F(OldProjectTable, ThePicturesComeAlongAndTheOldOnesStay)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}});
    QDir(old.path()).mkdir("Cup");
    testing_support::writeBytes(old.filePath("Cup/7-Müller-1.jpg"), "first");
    testing_support::writeBytes(old.filePath("Cup/3-Wide-5.JPG"), "fifth");
    testing_support::writeBytes(old.filePath("Cup/Thumbs.db"), "not a picture");
    // A picture folder already in the target keeps its own files.
    QDir(out.path()).mkdir("Cup");
    testing_support::writeBytes(out.filePath("Cup/3-Wide-5.JPG"), "newer");

    jump::importOldProject(oldFile(), out.path());
    EXPECT_EQ(QDir(out.filePath("Cup")).entryList(QDir::Files),
              QStringList({"3-Wide-5.JPG", "7-Müller-1.jpg"}));
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup/7-Müller-1.jpg")), "first");
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup/3-Wide-5.JPG")), "newer");
    EXPECT_EQ(QDir(old.filePath("Cup")).entryList(QDir::Files).size(), 3);
}
