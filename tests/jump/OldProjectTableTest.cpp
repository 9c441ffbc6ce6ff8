/*
 * Tests taking an old Paradox project table over into a new SQLite project file through an
 * external reader program. A helper writes Paradox tables in code page 1252 or 850 with chosen
 * missing fields, wrong kinds or field widths; the import then must copy every field bit for bit,
 * keep IDs, copy pictures and leave the source untouched. Damaged headers and block chains,
 * overlong texts, an existing target and a failing, hanging or limited reader must each be refused
 * with an exact German message, leaving the target folder empty. The fixture gives every test a
 * fresh source folder and a fresh target folder.
 */
#include "jump/OldProjectTable.h"
#include "common/RuntimeError.h"
#include "jump/JumperRecord.h"
#include "jump/ProjectTable.h"
#include "tests/support/ParadoxTables.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

using common::RuntimeError;
using jump::JumperRecord;
using jump::ProjectTable;
using testing_support::ParadoxTable;
using Values = ProjectTable::Values;

namespace {

using testing_support::errorOf;

// Through the built reader, as the programs take a table over.
jump::ImportedProject importOld(const QString& file, const QString& folder)
{
    // An empty result means the reading was stopped from outside; these tests never stop it, so
    // that case ends the test as a logic error.
    const auto imported = jump::importOldProject(file, folder, testing_support::builtReader());
    if (!imported)
        throw std::logic_error("the reading was ended from outside");
    return *imported;
}

// A measured jump n with fractions in its geometry and negative lines.
void setJump(Values& row, int n, const QString& distance, double base)
{
    // Field names join a stem and the jump number, as "XF2" and "AB35" further down show.
    const auto field = [n](const char* stem) {
        return JumperRecord::jumpField(QString::fromLatin1(stem), n);
    };
    testing_support::set(row, field("Weite"), distance);
    const char* const floats[] = {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6"};
    // Adding a third to each value gives fractions with no exact binary form, so any rounding on
    // the way shows in the bit-for-bit comparison; for base 66.6 the first is 66.933….
    for (int i = 0; i < 8; ++i)
        testing_support::set(row, field(floats[i]), base + i * 1.1 + 1.0 / 3);
    const char* const lines[] = {"AF", "BF", "AB3", "BB3", "AB6", "BB6"};
    // For jump 1 the six lines get -249, -149, -49, 51, 151 and 251, so negative integers are
    // covered too.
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
    // Müller has a valid jump, an invalid "0,0" jump and a time-faulted "38,7 T" jump.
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

    // Weiß has no jumps and no fields beyond the basic ones.
    Values weiss = testing_support::emptyRow();
    set(weiss, "ID", 2);
    set(weiss, "Name", QStringLiteral("Weiß"));
    set(weiss, "Land", QStringLiteral("Deutschland"));
    set(weiss, "Nummer", "12");

    // ID 5 leaves a gap after 2, and seven umlaut letters repeated eight times give 56 characters,
    // cut to the 50 that the Name field takes.
    Values wide = testing_support::emptyRow();
    set(wide, "ID", 5);
    set(wide, "Name", QString(QStringLiteral("ÄÖÜäöüß")).repeated(8).left(50));
    set(wide, "Nummer", "3");
    setJump(wide, 5, QStringLiteral("105,2"), 0.1);
    set(wide, "AB35", 0); // a stored 0 is not blank
    set(wide, "WeiteMax", QStringLiteral("105,2"));
    // Three jumpers with 3 + 0 + 1 jumps, which is the 4 the import must count.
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
        // Hidden entries are listed too, so any file left behind by a failed import is seen.
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // `old` holds the source table and its picture folder; `out` is the import target.
    QTemporaryDir old;
    QTemporaryDir out;
};

// Every field of every row as the project file holds it.
void expectRows(const QString& path, const std::vector<Values>& expected)
{
    // Each stored row lists its values in the order of `JumperRecord::fields()`, the same order as
    // the expected rows.
    const std::vector<Values> stored = testing_support::storedRows(path);
    ASSERT_EQ(stored.size(), expected.size());
    const auto& fields = JumperRecord::fields();
    for (std::size_t r = 0; r < expected.size(); ++r) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("row %1 %2").arg(r).arg(fields[i].name).toStdString());
            const QVariant& got = stored[r][i];
            const QVariant& want = expected[r][i];
            // A blank must stay blank and a stored 0 must not turn blank, so null-ness is compared
            // before the values.
            EXPECT_EQ(got.isNull(), want.isNull());
            if (want.isNull() || got.isNull())
                continue;
            switch (fields[i].kind) {
            case JumperRecord::Kind::Text:
                EXPECT_EQ(got.toString(), want.toString());
                break;
            case JumperRecord::Kind::Float: {
                const double value = got.toDouble();
                const double wanted = want.toDouble();
                // The bytes of the doubles are compared, so even a difference in the last bit
                // fails, which an approximate comparison would let pass.
                EXPECT_EQ(std::memcmp(&value, &wanted, sizeof value), 0) << value << " " << wanted;
                break;
            }
            default:
                EXPECT_EQ(got.toInt(), want.toInt());
            }
        }
    }
}

// Joins type, name and SQL of every schema object, sorted by name, so two files with the same
// tables and indices give the same text.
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
    // Under de_DE the decimal separator is a comma, so this shows the stored texts and numbers
    // still match exactly under that locale.
    testing_support::ScopedLocale locale{"de_DE"};
    // The umlauts are encoded differently in both code pages, and both must decode to the same
    // texts.
    for (const int codePage : {1252, 850}) {
        SCOPED_TRACE(codePage);
        QTemporaryDir target;
        const std::vector<Values> rows = competition();
        testing_support::writeParadoxTable(oldFile(), {codePage, rows, {}, {}, {}});
        // The source's bytes are kept to show the import leaves it unchanged.
        const QByteArray before = testing_support::readBytes(oldFile());
        EXPECT_TRUE(jump::isOldProjectTable(oldFile()));

        const jump::ImportedProject imported = importOld(oldFile(), target.path());
        EXPECT_EQ(imported.tablePath, target.filePath("Cup.db"));
        EXPECT_EQ(imported.jumpers, 3);
        EXPECT_EQ(imported.jumps, 4);
        EXPECT_EQ(testing_support::readBytes(oldFile()), before);
        // The new SQLite file is not taken for an old table.
        EXPECT_FALSE(jump::isOldProjectTable(imported.tablePath));

        expectRows(imported.tablePath, rows);
        EXPECT_EQ(testing_support::storedColumn(imported.tablePath, "ID"),
                  QStringList({"1", "2", "5"}));
        // The IDs go on after the highest.
        ProjectTable table;
        table.open(imported.tablePath);
        table.addJumpers({{QStringLiteral("99"), {}, {}, {}, {}}});
        table.close();
        EXPECT_EQ(testing_support::storedColumn(imported.tablePath, "ID").last(), "6");
        // Removing the source lets the next code page write a fresh one under the same name.
        QFile::remove(oldFile());
    }
}

TEST_F(OldProjectTable, TheNewProjectIsANewProjectOfOursWithTheRows)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}, {}});
    importOld(oldFile(), out.path());
    // A project created from scratch must have exactly the schema of the imported one.
    ProjectTable::createFile(out.filePath("New.db"));
    EXPECT_EQ(schemaOf(out.filePath("Cup.db")), schemaOf(out.filePath("New.db")));
    // Beside the table only its (empty) picture folder, as for a new project.
    EXPECT_EQ(outEntries(), QStringList({"Cup", "Cup.db", "New.db"}));
    EXPECT_TRUE(QFileInfo(out.filePath("Cup")).isDir());
}

TEST_F(OldProjectTable, AnEmptyOldTableGivesAnEmptyProject)
{
    testing_support::writeParadoxTable(oldFile("Leer.DB"), {850, {}, {}, {}, {}});
    const auto imported = importOld(oldFile("Leer.DB"), out.path());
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
    // A missing field, a field of the wrong kind, a cut file, a CSV text, one of our own SQLite
    // files and IDs that go down must each be refused.
    const Case cases[] = {
        {"missing field",
         [&](const QString& path) {
             // The fourth element leaves out the named field from the written table.
             testing_support::writeParadoxTable(path, {1252, rows, {"YF3"}, {}, {}});
         },
         QStringLiteral("Das Feld 'YF3' wurde nicht gefunden")},
        {"missing picture field",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {"Bild5"}, {}, {}});
         },
         QStringLiteral("Das Feld 'Bild5' wurde nicht gefunden")},
        {"wrong kind",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {"AF2"}, {}});
         },
         jump::oldTableMsg::wrongKind(file, "AF2")},
        {"truncated",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {}, {}});
             QFile f(path);
             // Cutting 100 bytes, or keeping just 200, leaves fewer bytes than the header
             // promises.
             f.resize(f.size() - 100);
         },
         jump::oldTableMsg::truncated(file)},
        {"header only",
         [&](const QString& path) {
             testing_support::writeParadoxTable(path, {1252, rows, {}, {}, {}});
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
             // With the first two rows swapped the IDs run 2, 1, 5, and the refusal names ID 1 in
             // row 2.
             testing_support::writeParadoxTable(path, {1252, descending, {}, {}, {}});
         },
         jump::tableMsg::cannotCreate(out.filePath("Cup.db"), "die ID 1 der Zeile 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        c.make(file);
        const QByteArray before = testing_support::readBytes(file);
        // A picture folder sits beside the source, so an empty target also shows that a refused
        // import copies no pictures.
        QDir(old.path()).mkdir("Cup");
        testing_support::writeBytes(old.filePath("Cup/7-Müller-1.jpg"), "jpeg");
        const QString error = errorOf([&] { importOld(file, out.path()); });
        // Only the start is compared, as the missing-field messages may go on.
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        EXPECT_EQ(outEntries(), QStringList());
        EXPECT_EQ(testing_support::readBytes(file), before);
    }
}

TEST_F(OldProjectTable, AnExistingTargetIsNeverOverwritten)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}, {}});
    // The target name is already taken by a plain file.
    testing_support::writeBytes(out.filePath("Cup.db"), "kept");
    const QString error = errorOf([&] { importOld(oldFile(), out.path()); });
    EXPECT_EQ(error,
              jump::tableMsg::cannotCreate(out.filePath("Cup.db"), "die Datei existiert bereits"));
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup.db")), "kept");
    // Not even the picture folder is made when the table cannot be created.
    EXPECT_EQ(outEntries(), QStringList{"Cup.db"});
}

TEST_F(OldProjectTable, ThePicturesComeAlongAndTheOldOnesStay)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}, {}});
    QDir(old.path()).mkdir("Cup");
    // Two picture files with different case in their extension and one file that is no picture.
    testing_support::writeBytes(old.filePath("Cup/7-Müller-1.jpg"), "first");
    testing_support::writeBytes(old.filePath("Cup/3-Wide-5.JPG"), "fifth");
    testing_support::writeBytes(old.filePath("Cup/Thumbs.db"), "not a picture");
    // A picture folder already in the target keeps its own files.
    QDir(out.path()).mkdir("Cup");
    // A picture already in the target keeps its contents; only missing ones are copied.
    testing_support::writeBytes(out.filePath("Cup/3-Wide-5.JPG"), "newer");

    importOld(oldFile(), out.path());
    // Only the two pictures arrive; "Thumbs.db" is not copied.
    EXPECT_EQ(QDir(out.filePath("Cup")).entryList(QDir::Files),
              QStringList({"3-Wide-5.JPG", "7-Müller-1.jpg"}));
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup/7-Müller-1.jpg")), "first");
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup/3-Wide-5.JPG")), "newer");
    // The three files in the source folder all remain.
    EXPECT_EQ(QDir(old.filePath("Cup")).entryList(QDir::Files).size(), 3);
}

namespace {

// Numbered jumpers enough to fill three blocks.
std::vector<Values> numberedJumpers(int count)
{
    // Every row has ID and Nummer equal to its position and one jump distance.
    std::vector<Values> rows;
    for (int i = 1; i <= count; ++i) {
        Values row = testing_support::emptyRow();
        testing_support::set(row, "ID", i);
        testing_support::set(row, "Nummer", QString::number(i));
        testing_support::set(row, "Weite1", QStringLiteral("45,3"));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST_F(OldProjectTable, DamagedStructuresAreRefusedInWordsBeforePxlibSeesThem)
{
    const QString file = oldFile();
    // The layout pxlib writes: how many rows a block takes and where things lie.
    testing_support::writeParadoxTable(file, {1252, numberedJumpers(1), {}, {}, {}});
    const testing_support::ParadoxLayout layout = testing_support::paradoxLayout(file);
    // A block begins with six bytes before its rows; with 2048-byte blocks and 400-byte rows,
    // (2048 - 6) / 400 = 5 rows fit, and 11 rows fill three blocks, the last holding one.
    const int perBlock = (layout.blockSize - 6) / layout.recordSize;
    const int rows = 2 * perBlock + 1;
    QFile::remove(file);
    testing_support::writeParadoxTable(file, {1252, numberedJumpers(rows), {}, {}, {}});
    const QByteArray good = testing_support::readBytes(file);
    ASSERT_EQ(testing_support::paradoxLayout(file).fileBlocks, 3);
    // The most records the bytes after the header could hold; a header claiming more is refused
    // naming this number.
    const qint64 fitting = (good.size() - layout.headerSize) / layout.recordSize;
    const auto damaged = [&](const QString& reason) {
        return jump::oldTableMsg::unreadable(file, reason);
    };
    using testing_support::patch;
    struct Case {
        const char* what;
        std::function<void()> mutate;
        QString message;
    };
    // Each case patches one value of the good file at a header offset or inside a block, and
    // expects the whole message naming that damage.
    const Case cases[] = {
        {"a block that is its own next", [&] { patch(file, layout.blockAt(1), 1, 2); },
         damaged("die Kette ihrer Blöcke kehrt zum Block 1 zurück")},
        {"the last block leading back", [&] { patch(file, layout.blockAt(3), 1, 2); },
         damaged("die Kette ihrer Blöcke kehrt zum Block 1 zurück")},
        {"a huge record count", [&] { patch(file, 0x06, 0x7FFFFFFF, 4); },
         damaged(QString("ihr Kopf nennt 2147483647 Zeilen, die Datei fasst höchstens %1")
                     .arg(fitting))},
        {"a negative record count", [&] { patch(file, 0x06, -5, 4); },
         damaged(QString("ihr Kopf nennt -5 Zeilen, die Datei fasst höchstens %1").arg(fitting))},
        {"fewer records than the blocks hold", [&] { patch(file, 0x06, rows - 1, 4); },
         damaged(QString("ihre Blöcke enthalten %1 Zeilen, ihr Kopf nennt %2")
                     .arg(rows)
                     .arg(rows - 1))},
        {"more records than the blocks hold", [&] { patch(file, 0x06, rows + 1, 4); },
         damaged(QString("ihre Blöcke enthalten %1 Zeilen, ihr Kopf nennt %2")
                     .arg(rows)
                     .arg(rows + 1))},
        {"a next block past the end", [&] { patch(file, layout.blockAt(3), 9, 2); },
         damaged("der Block 3 verweist auf den Block 9, die Datei hat nur 3 Blöcke")},
        {"a first block past the end", [&] { patch(file, 0x0E, 7, 2); },
         damaged("ihr Kopf verweist auf den Block 7, die Datei hat nur 3 Blöcke")},
        {"more rows than a block takes",
         [&] { patch(file, layout.blockAt(2) + 4, perBlock * layout.recordSize, 2); },
         damaged(QString("der Block 2 gibt %1 Bytes an Zeilen an, die nicht in ihn passen")
                     .arg((perBlock + 1) * layout.recordSize))},
        {"more fields than the header holds", [&] { patch(file, 0x21, 0x7FFF, 2); },
         damaged("ihr Kopf nennt 32767 Felder, die nicht in ihn passen")},
        {"fields wider than a record", [&] { patch(file, 0x79, 5, 1); }, // the ID's size
         damaged(QString("ihre Felder belegen %1 Bytes, eine Zeile laut Kopf %2")
                     .arg(layout.recordSize + 1)
                     .arg(layout.recordSize))},
        {"more blocks than the file holds", [&] { patch(file, 0x0C, 4, 2); },
         jump::oldTableMsg::truncated(file)},
        {"an index file", [&] { patch(file, 0x04, 1, 1); }, jump::oldTableMsg::notParadox(file)},
        {"no block size", [&] { patch(file, 0x05, 0, 1); }, jump::oldTableMsg::notParadox(file)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from the intact bytes.
        testing_support::writeBytes(file, good);
        c.mutate();
        const QString error = errorOf([&] { importOld(file, out.path()); });
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(outEntries(), QStringList());
    }
}

TEST_F(OldProjectTable, ATableOnReadOnlyMediaIsTakenOver)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}, {}});
    // Root passes over the mode bits, but not over the immutable flag.
    const int fd = ::open(QFile::encodeName(oldFile()).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool immutable = geteuid() == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && [&] {
        int set = flags | FS_IMMUTABLE_FL;
        return ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
    }();
    // The guard restores the old flags and closes the descriptor even if the test ends early, so
    // the temporary folder can be removed.
    const auto release = qScopeGuard([&] {
        if (immutable)
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    });
    // As root without an immutable flag the file would stay writable and the test would prove
    // nothing.
    if (geteuid() == 0 && !immutable)
        GTEST_SKIP() << "the file system has no immutable flag";
    QFile::setPermissions(oldFile(), QFile::ReadOwner);
    // The file cannot be opened for writing, so the import succeeds only by reading it read-only.
    ASSERT_FALSE(QFile(oldFile()).open(QIODevice::ReadWrite));

    EXPECT_EQ(importOld(oldFile(), out.path()).jumpers, 3);
}

TEST_F(OldProjectTable, TextsWiderThanTheNewFieldsAreRefusedNamingFieldAndRow)
{
    using testing_support::set;
    std::vector<Values> rows = numberedJumpers(2);
    set(rows[0], "Name", QString(50, QChar(u'Ä')));
    // Texts that fit arrive whole from wider fields.
    testing_support::writeParadoxTable(oldFile("Wide.db"),
                                       {1252, rows, {}, {}, {{"Name", 80}, {"Weite1", 20}}});
    QTemporaryDir target;
    // A 50-character name from an 80-wide field fits the new Name field and arrives whole.
    importOld(oldFile("Wide.db"), target.path());
    EXPECT_EQ(testing_support::storedColumn(target.filePath("Wide.db"), "Name").value(0),
              QString(50, QChar(u'Ä')));

    struct Case {
        const char* field;
        QString value;
        int row;
        int size;
    };
    // A 51-character name in row 2 exceeds Name's 50; "45,3 T T T T" has 12 characters, more than
    // Weite1's 10.
    for (const Case& c : {Case{"Name", QString(51, QChar(u'x')), 2, 50},
                          Case{"Weite1", QStringLiteral("45,3 T T T T"), 1, 10}}) {
        SCOPED_TRACE(c.field);
        std::vector<Values> wide = rows;
        set(wide[std::size_t(c.row - 1)], c.field, c.value);
        QFile::remove(oldFile());
        testing_support::writeParadoxTable(oldFile(),
                                           {1252, wide, {}, {}, {{"Name", 80}, {"Weite1", 20}}});
        EXPECT_EQ(errorOf([&] { importOld(oldFile(), out.path()); }),
                  jump::oldTableMsg::textTooLong(oldFile(), c.row, c.field, c.size));
        EXPECT_EQ(outEntries(), QStringList());
    }
}

TEST_F(OldProjectTable, NumbersThatAreNoNumberArriveBlank)
{
    std::vector<Values> rows = numberedJumpers(1);
    testing_support::set(rows[0], "XCA1", 1.5);
    testing_support::set(rows[0], "YCA1", 66.5);
    testing_support::writeParadoxTable(oldFile(), {1252, rows, {}, {}, {}});
    // A quiet NaN as the table keeps numbers: big-endian, the sign bit flipped.
    testing_support::patch(oldFile(),
                           testing_support::paradoxLayout(oldFile()).blockAt(1) + 6 +
                               testing_support::paradoxFieldOffset("XCA1"),
                           0xF8FF, 8);
    importOld(oldFile(), out.path());
    const Values row = testing_support::storedRows(out.filePath("Cup.db")).at(0);
    EXPECT_TRUE(row[std::size_t(JumperRecord::indexOf(u"XCA1"))].isNull());
    // The neighbouring field keeps its value, so only the NaN turns blank.
    EXPECT_EQ(row[std::size_t(JumperRecord::indexOf(u"YCA1"))], 66.5);
}

TEST_F(OldProjectTable, TheReaderRunsUnderLimitsAndItsFailuresAreSaidInWords)
{
    testing_support::writeParadoxTable(oldFile(), {1252, competition(), {}, {}, {}});
    const QString limits = old.filePath("limits");
    // `/bin/sh -c` runs the script, and "reader" becomes its `$0`.
    const auto shell = [](const QString& script, int timeLimit_ms = 60000) {
        jump::OldTableReader reader;
        reader.program = "/bin/sh";
        reader.arguments = QStringList{"-c", script, "reader"};
        reader.timeLimit_ms = timeLimit_ms;
        return reader;
    };
    const auto failed = [&](const QString& reason) {
        return jump::oldTableMsg::unreadable(oldFile(), reason);
    };
    jump::OldTableReader missing;
    missing.program = old.filePath("no-reader");
    // The script writes the memory and CPU limits it runs under into `limits` but gives no answer.
    jump::OldTableReader limited = shell("ulimit -v > " + limits + "; ulimit -t >> " + limits);
    limited.memoryLimit_bytes = qint64(256) << 20;
    limited.timeLimit_ms = 4500;
    struct Case {
        const char* what;
        jump::OldTableReader reader;
        QString message;
    };
    const Case cases[] = {
        {"hangs", shell("exec sleep 60", 300), failed("das Lesen dauerte länger als 1 s")},
        {"crashes", shell("kill -SEGV $$"), failed("das Leseprogramm brach ab (Signal 11)")},
        {"fails", shell("exit 3"), failed("das Leseprogramm endete mit dem Status 3 ohne Antwort")},
        {"babbles", shell("echo Hallo"),
         failed("das Leseprogramm lieferte keine vollständige Antwort")},
        {"is missing", missing,
         failed(QString("das Leseprogramm '%1' kann nicht gestartet werden").arg(missing.program))},
        {"limited", limited, failed("das Leseprogramm lieferte keine vollständige Antwort")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { jump::importOldProject(oldFile(), out.path(), c.reader); }),
                  c.message);
        // No case leaves anything in the target.
        EXPECT_EQ(outEntries(), QStringList());
    }
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the reader is expected to run without a memory limit.
    const QString memory = "unlimited";
#else
    // 256 MiB is 262144 KiB, the unit `ulimit -v` reports.
    const QString memory = "262144";
#endif
    // The CPU limit of 4500 ms shows as 5, rounded up to whole seconds.
    EXPECT_EQ(QString::fromLatin1(testing_support::readBytes(limits)), memory + "\n5\n");
}
