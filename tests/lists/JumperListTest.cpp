/*
 * Tests the jumper list of a project table: adding, deleting, importing names from a text file,
 * and exporting through exportText and writeExportFile. The JumperList fixture makes a temporary
 * folder with an Export subfolder and a fresh table database. Tests that need several tables call
 * table.create again under another name, and the fixture's table then works on that file.
 * importList follows the import path: importedJumpers derives the new rows from the existing ones
 * and the file, then addJumpers stores them in one call. Columns are read back from the database
 * file to check what was written.
 */
#include "lists/JumperList.h"
#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "jump/ProjectTable.h"
#include "lists/JumperExport.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <functional>

using jump::ProjectTable;

namespace {

using testing_support::readBytes;
using testing_support::writeBytes;

using testing_support::errorOf;

// A project in a folder of its own, with an export folder beside it.
class JumperList : public ::testing::Test {
protected:
    // The Export folder must exist before any export, since writing into a missing folder throws.
    void SetUp() override
    {
        QDir(dir.path()).mkdir("Export");
        table.create(dir.filePath("Cup.db"));
    }
    // Ends in a slash, the form every test here passes as the folder argument.
    QString exportFolder() const { return dir.filePath("Export") + '/'; }

    void add(const QString& number, const QString& name, const QString& country)
    {
        table.addJumpers({testing_support::jumper(number, name, country)});
    }

    // New numbers are derived from the table's jumpers before anything is added; returns how many
    // rows the file gave.
    int importList(const QString& path)
    {
        const std::vector<jump::Jumper> added = lists::importedJumpers(table.jumpers(), path);
        table.addJumpers(added);
        return int(added.size());
    }

    QString exportList(const jump::SiteGeometry& site, const jump::LinePositions& lines,
                       const QString& folder, const QString& chosenPath)
    {
        return lists::writeExportFile(folder, chosenPath,
                                      lists::exportText(site, lines, table.jumpers()));
    }

    // Reads by the table's file path, so the result shows what was written to the database.
    QStringList column(const QString& field) const
    {
        return testing_support::storedColumn(table.filePath(), field);
    }

    QTemporaryDir dir;
    ProjectTable table;
};

jump::SiteGeometry smallSite()
{
    jump::SiteGeometry site;
    site.XCA = 66.6f;
    site.YCA = 40;
    site.XCB = 40;
    site.YCB = 40;
    site.XB3 = 40;
    site.XB4 = 55.5f;
    site.XB6 = 70;
    site.YB6 = 0.3f;
    return site;
}

} // namespace

TEST_F(JumperList, ExportOfASmallProjectInBothLocales)
{
    struct Case {
        const char* locale;
        const char* golden;
        QChar separator;
    };
    // Each locale gets its own database, so the rows of the first pass don't carry into the
    // second.
    for (const Case& c :
         {Case{"de_DE", "export_comma.txt", ','}, Case{"en_US", "export_point.txt", '.'}}) {
        testing_support::ScopedLocale locale(c.locale);
        table.create(dir.filePath(QStringLiteral("Cup_%1.db").arg(c.locale)));
        // The literals are written with commas and turned into the locale's separator, so one data
        // set serves both golden files.
        const auto local = [&c](const char* text) {
            return QString(text).replace(',', c.separator);
        };
        add("01", QString::fromUtf8("Müller"), "Deutschland");
        add("02", "Mai;er", "");
        // An all-empty row is still part of the table and so of the export.
        add("", "", "");
        const auto stored = [&local](const char* distance) {
            return jump::JumpDistance::fromStored(local(distance));
        };
        // Stored distance texts keep any suffix such as " T"; the golden files set how each is
        // written out.
        table.storeJump(0, 1, {stored("45,3"), {}, {}, 30.25, 33.75});
        table.storeJump(0, 2, {stored("0,0"), {}, {}, 0.0, 0.0});
        table.storeJump(1, 1, {stored("47,1 T"), {}, {}, 40.125, -12.5});

        jump::LinePositions lines;
        lines.AB4 = 380;
        // The chosen path points into a folder that doesn't exist; only its file name list.txt is
        // used.
        const QString written =
            exportList(smallSite(), lines, exportFolder(), dir.filePath("elsewhere/list.txt"));
        EXPECT_EQ(written, exportFolder() + "list.txt");
        // Compared byte for byte, so line endings, encoding and decimal separators must all match
        // the golden file.
        EXPECT_EQ(readBytes(written), readBytes(testing_support::dataFile(c.golden))) << c.locale;
    }
}

TEST_F(JumperList, ExportOfAProjectWithoutJumpersHasSevenLines)
{
    // An older file of that name exists first; the line count shows none of its content survives.
    writeBytes(exportFolder() + "empty", "an older export, replaced");
    exportList({}, {}, exportFolder(), "empty");
    // Empty geometry and no jumpers: five geometry lines, a blank one and the header make seven,
    // each ended by CR LF, so splitting on LF gives eight parts with an empty last one.
    const QList<QByteArray> lines = readBytes(exportFolder() + "empty").split('\n');
    ASSERT_EQ(lines.size(), 8); // seven lines, each ended by CR LF
    EXPECT_EQ(lines[5], "\r");
    EXPECT_TRUE(lines[6].startsWith("Number;Name;Country;"));
    EXPECT_EQ(lines[7], "");
}

TEST_F(JumperList, ExportIntoAMissingFolderWritesNothing)
{
    const QString folder = dir.filePath("missing") + '/';
    // errorOf runs the call and returns the text of the RuntimeError it throws.
    EXPECT_EQ(errorOf([&] { exportList({}, {}, folder, "list"); }),
              "Datei " + folder + "list kann nicht erstellt werden");
}

// Add does no checks: duplicate numbers and empty fields are stored, over-long texts are cut (60 N
// to 50, 40 L to 30), and IDs count from 1 in insertion order.
TEST_F(JumperList, AddAcceptsAnythingAndCutsToTheFieldSizes)
{
    add("", "", "");
    add("7", "Huber", "Italien");
    add("7", QString(60, 'N'), QString(40, 'L'));
    EXPECT_EQ(column("Nummer"), QStringList({"", "7", "7"}));
    EXPECT_EQ(column("Name"), QStringList({"", "Huber", QString(50, 'N')}));
    EXPECT_EQ(column("Land"), QStringList({"", "Italien", QString(30, 'L')}));
    EXPECT_EQ(column("ID"), QStringList({"1", "2", "3"}));
}

TEST_F(JumperList, DeleteRemovesTheRowAndFailsOnAnEmptyTable)
{
    // Deleting on an empty table throws the empty-dataset message.
    EXPECT_EQ(errorOf([&] { table.deleteJumper(0); }),
              "Operation bei leerer Datenmenge nicht ausführbar");
    for (const char* name : {"A", "B", "C"})
        add("", name, "");
    // The index is a row position: 1 removes the second row, B.
    table.deleteJumper(1);
    EXPECT_EQ(column("Name"), QStringList({"A", "C"}));
}

TEST_F(JumperList, ImportIntoAnEmptyTableNumbersFromZeroOne)
{
    QByteArray text;
    // The fifth line is empty yet still becomes a row with an empty name, so 12 lines give 12
    // rows, numbered 01 to 12.
    for (int i = 1; i <= 12; ++i)
        text += i == 5 ? QByteArray("\r\n") : "Name " + QByteArray::number(i) + "\r\n";
    writeBytes(dir.filePath("names.txt"), text);
    EXPECT_EQ(importList(dir.filePath("names.txt")), 12);
    EXPECT_EQ(column("Nummer"), QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                             "10", "11", "12"}));
    EXPECT_EQ(column("Name")[4], "");
    EXPECT_EQ(column("Name")[11], "Name 12");
    EXPECT_EQ(column("Land"), QStringList(12, QString()));
}

TEST_F(JumperList, ImportIntoATableWithRowsGoesOnAfterItsHighestNumber)
{
    writeBytes(dir.filePath("names.txt"), "A\nB\n");
    const struct {
        QStringList present;
        QStringList added;
    } cases[] = {
        {{"01", "02", "03"}, {"04", "05"}},                 // a second import of the same kind
        {{"12", "3", "7"}, {"13", "14"}},                   // the highest, not the last
        {{"9"}, {"10", "11"}},                              // at least two digits
        {{"099", "5"}, {"100", "101"}},                     // the width of the highest number
        {{"007", "x12", "-20", " 30", ""}, {"008", "009"}}, // only plain digits count
        {{"A", ""}, {"01", "02"}},                // no number at all: as on an empty table
        {{"99999999999999999999"}, {"01", "02"}}, // beyond any count: no number
    };
    int tableNumber = 0;
    for (const auto& c : cases) {
        // A fresh database per case, so one case's numbers never count towards the next case's
        // highest number.
        table.create(dir.filePath(QString("Case%1.db").arg(++tableNumber)));
        for (const QString& number : c.present)
            add(number, "Already", "");
        importList(dir.filePath("names.txt"));
        EXPECT_EQ(column("Nummer"), c.present + c.added) << c.present.join(',').toStdString();
    }
}

TEST_F(JumperList, ImportOfAnUnreadableFileAddsNothing)
{
    const QString missing = dir.filePath("missing.txt");
    EXPECT_EQ(errorOf([&] { importList(missing); }),
              "Datei " + missing + " kann nicht geöffnet werden");
    EXPECT_EQ(table.rowCount(), 0);

    // A pipe nobody writes to would block for ever; a folder is no list either.
    const QString fifo = dir.filePath("names.fifo");
    // mkfifo makes a named pipe; reading it would wait for a writer, so the import has to refuse
    // it with the open error instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& path : {fifo, dir.path()}) {
        EXPECT_EQ(errorOf([&] { importList(path); }),
                  "Datei " + path + " kann nicht geöffnet werden");
    }
    // None of the three failed imports may leave a row.
    EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(JumperList, AnImportThatFailsHalfWayAddsNoneOfItsNames)
{
    add("99", "Already", "Polen");
    // The file refuses one name, as a full disk would refuse any of them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("Cup.db")).constData(), &db), SQLITE_OK);
    // The trigger aborts the insert of the name Boom, the third of four names, so A and B before
    // it must be rolled back as well.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON JumperRecord "
                           "WHEN NEW.Name = 'Boom' BEGIN SELECT RAISE(ABORT, 'voll'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The direct connection is closed before the import so only the table's connection writes.
    sqlite3_close(db);
    writeBytes(dir.filePath("names.txt"), "A\r\nB\r\nBoom\r\nC\r\n");

    EXPECT_TRUE(errorOf([&] { importList(dir.filePath("names.txt")); }).contains("voll"));
    EXPECT_EQ(column("Name"), QStringList{"Already"});
    // Closing and reopening shows the rollback reached the database file.
    table.close();
    table.open(dir.filePath("Cup.db"));
    EXPECT_EQ(column("Name"), QStringList{"Already"});

    // The table goes on working: the next import without the refused name is kept whole.
    writeBytes(dir.filePath("names.txt"), "A\r\nB\r\n");
    EXPECT_EQ(importList(dir.filePath("names.txt")), 2);
    EXPECT_EQ(column("Name"), QStringList({"Already", "A", "B"}));
}
