/*
 * Tests the table engine that keeps jumper records in a single SQLite file, through its public
 * calls and through a second plain SQLite connection on the same file. The fixture gives each test
 * a German locale, a temporary folder and one engine, with helpers that append rows and read a
 * whole column back. The tests follow the engine's cursor model. A table is created or opened, and
 * the cursor moves among its rows. Edits and appends fill a buffer that a move, post or refresh
 * writes and that cancel or close drops. Raw SQL builds foreign files, triggers and dropped
 * columns to check the engine's refusals, its messages, its signals and that only the one file
 * remains.
 */
#include "jump/TableEngine.h"
#include "common/RuntimeError.h"
#include "jump/JumperRecord.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>

using common::RuntimeError;
using jump::JumperRecord;
using Engine = jump::TableEngine;
namespace tableMsg = jump::tableMsg;

namespace {

using testing_support::errorOf;

// Plain SQL on a file, beside the engine, to build foreign files and look inside.
void sql(const QString& path, const char* statements)
{
    // ASSERT_EQ inside this void helper returns from the helper only, so a failed open does not
    // stop the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &error);
    // The engine's own message is streamed on failure; on success SQLite leaves error null, so an
    // empty text is printed instead.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList columnsOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 makes SQLite read the statement up to its terminating nul.
    sqlite3_prepare_v2(db, "SELECT name || ' ' || type FROM pragma_table_info('JumperRecord')", -1,
                       &stmt, nullptr);
    QStringList columns;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return columns;
}

class TableEngine : public ::testing::Test {
protected:
    // Every file a test makes lives in the temporary folder, which is removed with the fixture.
    QString filePath(const QString& name = QStringLiteral("Test.db")) const
    {
        return dir.filePath(name);
    }
    // Lists plain files only, so a journal, WAL or lock file left beside the database makes the
    // comparison with a one-name list fail.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }

    // Appends jumpers with these start numbers and names, posting each.
    void addJumpers(const QStringList& numbers)
    {
        // Each append posts the row appended before it, so only the last row is still pending when
        // the loop ends.
        for (const QString& number : numbers) {
            table.append();
            table.field("Nummer").setText(number);
            table.field("Name").setText("Name " + number);
        }
        // The refresh posts that last pending row, which no later append would post.
        table.refresh();
    }
    // Reads one field of every row by index through textAt, in table order, so a test can check a
    // whole column at once.
    QStringList column(const QString& field)
    {
        QStringList texts;
        for (int i = 0; i < table.rowCount(); ++i)
            texts << table.textAt(i, field);
        return texts;
    }

    // Declared first so it is built before the engine and destroyed after it. The German locale
    // gives the comma decimal separator seen in texts such as "45,3".
    testing_support::ScopedLocale locale{"de_DE"};
    // Declared before the engine, so the engine is destroyed, and its file closed, before the
    // folder is removed.
    QTemporaryDir dir;
    Engine table;
};

// Checks a sample of the 95 stored fields by their index, with name, kind and text size, and the
// lookups that find them.
TEST(JumperRecordFields, NamesKindsAndSizesInStoredOrder)
{
    using Kind = JumperRecord::Kind;
    const auto& fields = JumperRecord::fields();
    ASSERT_EQ(int(fields.size()), 95);
    struct Expected {
        int index;
        const char* name;
        Kind kind;
        int size;
    };
    const Expected expected[] = {
        {0, "ID", Kind::AutoIncrement, 0}, {1, "Name", Kind::Text, 50},
        {2, "Land", Kind::Text, 30},       {3, "Nummer", Kind::Text, 30},
        {4, "Weite1", Kind::Text, 10},     {5, "Bild1", Kind::Graphic, 0},
        {6, "XCA1", Kind::Float, 0},       {13, "YB61", Kind::Float, 0},
        {14, "AF1", Kind::Integer, 0},     {15, "BF1", Kind::Integer, 0},
        {19, "BB61", Kind::Integer, 0},    {20, "XF1", Kind::Float, 0},
        {21, "YF1", Kind::Float, 0},       {22, "Weite2", Kind::Text, 10},
        {76, "Weite5", Kind::Text, 10},    {93, "YF5", Kind::Float, 0},
        {94, "WeiteMax", Kind::Text, 10},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(fields[e.index].name, QLatin1String(e.name));
        EXPECT_EQ(fields[e.index].kind, e.kind);
        EXPECT_EQ(fields[e.index].size, e.size);
        // Looking up the lowercased name must give the same index, so indexOf ignores case.
        EXPECT_EQ(JumperRecord::indexOf(QString::fromLatin1(e.name).toLower()), e.index);
    }
    EXPECT_TRUE(fields[0].required);
    EXPECT_EQ(JumperRecord::indexOf(u"XB41"), -1); // buoy 4 is not stored
    // A leading zero in the jump number is not accepted as the same field as "AF1".
    EXPECT_EQ(JumperRecord::indexOf(u"AF01"), -1);
    // jumpField joins a base name and a jump number into a field name.
    EXPECT_EQ(JumperRecord::jumpField("Weite", 3), "Weite3");
}

// A fresh table is open and empty. Its position is -1, and eof and bof are both true.
TEST_F(TableEngine, CreatesOneFileWithTheFieldsInOrderAndOpensItEmpty)
{
    table.create(filePath());
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.filePath(), filePath());
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.position(), -1);
    EXPECT_TRUE(table.eof());
    EXPECT_TRUE(table.bof());
    // Reading a field with no current row gives empty text rather than an error.
    EXPECT_TRUE(table.field("Weite1").isEmpty());
    table.close();
    EXPECT_EQ(filesInFolder(), QStringList{"Test.db"});

    // The declared types follow the field kinds: Text becomes VARCHAR with its size, Graphic
    // becomes BLOB, Float becomes REAL, and Integer and AutoIncrement both become INTEGER.
    const QStringList columns = columnsOf(filePath());
    ASSERT_EQ(columns.size(), 95);
    EXPECT_EQ(columns[0], "ID INTEGER");
    EXPECT_EQ(columns[1], "Name VARCHAR(50)");
    EXPECT_EQ(columns[5], "Bild1 BLOB");
    EXPECT_EQ(columns[6], "XCA1 REAL");
    EXPECT_EQ(columns[14], "AF1 INTEGER");
    EXPECT_EQ(columns[94], "WeiteMax VARCHAR(10)");
}

TEST_F(TableEngine, CreateRefusesAnExistingFileAndAMissingFolder)
{
    table.create(filePath());
    addJumpers({"7"});

    // Creating over an existing file first closes the open table, then fails without touching the
    // file.
    const QString existing = errorOf([&] { table.create(filePath()); });
    EXPECT_EQ(existing, tableMsg::cannotCreate(filePath(), "die Datei existiert bereits"));
    EXPECT_FALSE(table.isOpen()); // the open table was closed first
    // The reopened file still holds the row posted before the refused create.
    table.open(filePath());
    EXPECT_EQ(table.rowCount(), 1); // nothing of the stored row lost

    const QString elsewhere = dir.filePath("missing/Cup.db");
    EXPECT_TRUE(errorOf([&] {
                    // createFile is static and needs no engine instance; a folder that does not
                    // exist makes it fail.
                    Engine::createFile(elsewhere);
                }).startsWith(tableMsg::cannotCreate(elsewhere, "")));
    // The failed create leaves no file behind.
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(TableEngine, EditOnAnEmptyTableInsertsARowThatSurvivesCloseAndReopen)
{
    table.create(filePath());
    // On an empty table edit switches to inserting a new row instead of failing.
    table.edit();
    EXPECT_EQ(table.state(), Engine::State::Insert);
    table.field("Weite1").setText("45,3");
    table.field("XCA1").setFloat(66.6);
    table.field("YCA1").setFloat(double(66.6f)); // a 32-bit geometry value widened
    table.field("AF1").setInteger(123);
    table.field("XF1").setText("-1,25");
    table.field("WeiteMax").setText("45,3");
    // The refresh posts the pending insert and returns the table to Browse.
    table.refresh();
    EXPECT_EQ(table.state(), Engine::State::Browse);
    EXPECT_EQ(table.rowCount(), 1);
    // The first stored row gets the autoincrement ID 1.
    EXPECT_EQ(table.field("ID").asInteger(), 1);
    table.close();
    EXPECT_EQ(filesInFolder(), QStringList{"Test.db"}); // no journal left beside it

    table.open(filePath());
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.position(), 0);
    EXPECT_EQ(table.field("ID").text(), "1");
    EXPECT_EQ(table.field("Weite1").text(), "45,3");
    // A double stored in a Float field reads back exactly, and its text uses the German comma.
    EXPECT_EQ(table.field("XCA1").asFloat(), 66.6);
    EXPECT_EQ(table.field("XCA1").text(), "66,6");
    // The widened 32-bit value is stored as given and not rounded back, so its text shows the
    // float's binary digits rather than "66,6".
    EXPECT_EQ(table.field("YCA1").text(), "66,5999984741211");
    EXPECT_EQ(table.field("AF1").asInteger(), 123);
    EXPECT_EQ(table.field("AF1").asFloat(), 123.0);
    EXPECT_EQ(table.field("XF1").asFloat(), -1.25);
    // Never set: empty text, null, zero.
    EXPECT_TRUE(table.field("Name").isEmpty());
    EXPECT_TRUE(table.field("XCA2").isNull());
    // A null Float field reads as 0.0 rather than failing.
    EXPECT_EQ(table.field("XCA2").asFloat(), 0.0);
    // A null Integer field gives empty text.
    EXPECT_EQ(table.field("AF2").text(), "");
    EXPECT_TRUE(table.field("Bild1").isNull());
    EXPECT_TRUE(table.field("Weite2").isEmpty());
}

TEST_F(TableEngine, RowsAreKeptAndVisitedInInsertionOrder)
{
    table.create(filePath());
    // The rows are added with start numbers out of order.
    addJumpers({"3", "1", "2"}); // each append posts the one before
    // IDs follow insertion while Nummer keeps the order given, so rows are neither sorted nor
    // rearranged by value.
    EXPECT_EQ(column("ID"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column("Nummer"), QStringList({"3", "1", "2"}));

    table.first();
    // bof is true while on the first row, not only before it.
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    table.next();
    table.next();
    EXPECT_EQ(table.field("Nummer").text(), "2");
    EXPECT_FALSE(table.eof());
    table.next(); // stays on the last row
    EXPECT_TRUE(table.eof());
    // A next past the end keeps the position at the last index, 2.
    EXPECT_EQ(table.position(), 2);
    table.previous();
    table.previous();
    EXPECT_FALSE(table.bof());
    table.previous(); // stays on the first row
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.field("Nummer").text(), "3");
    table.last();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.field("ID").asInteger(), 3);

    // Deleting in the middle: the next row becomes current; IDs are never reused.
    table.moveTo(1);
    // Deletes the row with Nummer "1", at index 1.
    table.deleteRow();
    EXPECT_EQ(table.field("Nummer").text(), "2");
    addJumpers({"9"});
    table.close();
    table.open(filePath());
    // After reopening, the new row has ID 4 rather than the freed 2.
    EXPECT_EQ(column("ID"), QStringList({"1", "3", "4"}));
    EXPECT_EQ(column("Nummer"), QStringList({"3", "2", "9"}));
    // Deleting the last row makes the new last row current.
    table.last();
    table.deleteRow();
    EXPECT_EQ(table.field("Nummer").text(), "2");
    // Deleting the last of three rows leaves two, with the new last row current.
    EXPECT_EQ(table.rowCount(), 2);
}

TEST_F(TableEngine, TextIsCutToTheFieldSizeOnWrite)
{
    table.create(filePath());
    table.append();
    // Sixty characters is longer than every size tested here, so each of these texts must be cut.
    const QString longText = QString(60, QChar('x'));
    for (const char* name : {"Name", "Land", "Nummer", "Weite3", "WeiteMax"})
        table.field(name).setText(longText);
    table.field("Weite1").setText("45,3 T T T T");        // time faults appended past the size
    table.field("Weite2").setText("123456789\U0001F600"); // no half character at the cut
    table.refresh();
    table.close();
    table.open(filePath());
    // Each text is cut to its field size: 50 for Name, 30 for Land and Nummer, and 10 for the jump
    // distance fields.
    EXPECT_EQ(table.field("Name").text(), QString(50, QChar('x')));
    EXPECT_EQ(table.field("Land").text(), QString(30, QChar('x')));
    EXPECT_EQ(table.field("Nummer").text(), QString(30, QChar('x')));
    EXPECT_EQ(table.field("Weite3").text(), QString(10, QChar('x')));
    EXPECT_EQ(table.field("WeiteMax").text(), QString(10, QChar('x')));
    // The 12-character text "45,3 T T T T" is cut to its first 10 characters.
    EXPECT_EQ(table.field("Weite1").text(), "45,3 T T T");
    // Nine digits and an emoji take 11 UTF-16 units. A cut at 10 would split the surrogate pair,
    // so the whole emoji is dropped and 9 digits remain.
    EXPECT_EQ(table.field("Weite2").text(), "123456789");
}

TEST_F(TableEngine, EveryOperationOnAClosedTableFails)
{
    table.create(filePath());
    addJumpers({"1"});
    // The field handle is taken while the table is open, to show that it fails once the table
    // closes.
    jump::TableField name = table.field("Name");
    table.close();
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"first", [&] { table.first(); }},
        {"last", [&] { table.last(); }},
        {"next", [&] { table.next(); }},
        {"previous", [&] { table.previous(); }},
        {"eof", [&] { table.eof(); }},
        {"bof", [&] { table.bof(); }},
        {"rowCount", [&] { table.rowCount(); }},
        {"position", [&] { table.position(); }},
        {"moveTo", [&] { table.moveTo(0); }},
        {"edit", [&] { table.edit(); }},
        {"append", [&] { table.append(); }},
        {"post", [&] { table.post(); }},
        {"cancel", [&] { table.cancel(); }},
        {"refresh", [&] { table.refresh(); }},
        {"deleteRow", [&] { table.deleteRow(); }},
        {"locate", [&] { table.locate("Nummer", "1"); }},
        {"field", [&] { table.field("Name"); }},
        {"hasField", [&] { table.hasField("Name"); }},
        {"textAt", [&] { table.textAt(0, "Name"); }},
        {"read a field", [&] { name.text(); }},
        {"write a field", [&] { name.setText("x"); }},
    };
    // Every listed call gives the same runtime message once the table is closed, including reads
    // and writes through the earlier handle.
    for (const auto& [what, action] : operations)
        EXPECT_EQ(errorOf(action), "Operation bei geschlossener Datenmenge nicht ausführbar")
            << what;
    EXPECT_EQ(errorOf([&] { table.close(); }), ""); // closing twice is harmless
}

TEST_F(TableEngine, TheEnginesMessages)
{
    table.create(filePath());
    // deleteRow on a table with no rows is refused with its own message.
    EXPECT_EQ(errorOf([&] { table.deleteRow(); }),
              "Operation bei leerer Datenmenge nicht ausführbar");
    // An unknown field name is reported with the name as given.
    EXPECT_EQ(errorOf([&] { table.field("Weite6"); }), "Das Feld 'Weite6' wurde nicht gefunden");
    // locate checks its field name the same way as field does.
    EXPECT_EQ(errorOf([&] { table.locate("XB41", "1"); }), "Das Feld 'XB41' wurde nicht gefunden");
    // Writing while the table is only browsing is refused.
    EXPECT_EQ(errorOf([&] { table.field("Name").setText("x"); }), tableMsg::notEditing());
    table.append();
    // The autoincrement ID cannot be set even while inserting.
    EXPECT_EQ(errorOf([&] { table.field("ID").setInteger(5); }), tableMsg::fieldReadOnly("ID"));
    // The graphic field refuses writes through setText.
    EXPECT_EQ(errorOf([&] { table.field("Bild1").setText("x"); }),
              tableMsg::fieldReadOnly("Bild1"));
    // Conversions fail with the runtime's messages.
    EXPECT_EQ(errorOf([&] { table.field("XCA1").setText("12a"); }),
              "'12a' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(errorOf([&] { table.field("AF1").setText("1,5"); }),
              "'1,5' ist kein gültiger Integerwert");
    // Unlike a null Float field, which reads as 0.0, a null text field cannot be read as a float.
    EXPECT_EQ(errorOf([&] { table.field("Weite1").asFloat(); }),
              "'' ist kein gültiger Gleitkommawert");
    table.field("Weite1").setText("45,3 T");
    // The fault marker after the distance makes the text unreadable as a number.
    EXPECT_EQ(errorOf([&] { table.field("Weite1").asFloat(); }),
              "'45,3 T' ist kein gültiger Gleitkommawert");
    // A NaN is refused before it can be stored.
    EXPECT_EQ(errorOf([&] { table.field("XF1").setFloat(std::nan("")); }),
              "Ungültige Gleitkommaoperation");
}

// Checks the conversions between text, float and integer fields while the row is still in the
// buffer.
TEST_F(TableEngine, ValuesConvertBetweenKindsAsTheRuntimeDoes)
{
    table.create(filePath());
    table.append();
    table.field("XCA1").setText("1,5");
    table.field("AF1").setFloat(2.5); // half to even
    // 3.5 rounds to even, which is 4.
    table.field("BF1").setFloat(3.5);
    table.field("AB31").setText("-17");
    table.field("Weite1").setFloat(47.1);
    table.field("Weite2").setInteger(12);
    table.field("XF1").setInteger(-3);
    EXPECT_EQ(table.field("XCA1").asFloat(), 1.5);
    // A float read as an integer rounds half to even, so 1.5 gives 2.
    EXPECT_EQ(table.field("XCA1").asInteger(), 2);
    EXPECT_EQ(table.field("AF1").text(), "2");
    EXPECT_EQ(table.field("BF1").text(), "4");
    EXPECT_EQ(table.field("AB31").asInteger(), -17);
    // A float written into a text field takes the locale's comma.
    EXPECT_EQ(table.field("Weite1").text(), "47,1");
    EXPECT_EQ(table.field("Weite1").asFloat(), 47.1);
    EXPECT_EQ(table.field("Weite2").asInteger(), 12);
    EXPECT_EQ(table.field("XF1").text(), "-3");
    table.field("XCA1").setText("");
    table.field("Weite1").setText("");
    EXPECT_TRUE(table.field("XCA1").isNull());
    EXPECT_TRUE(table.field("Weite1").isNull()); // empty text is stored as null
    // 3e9 lies outside the accepted integer range and is refused; the message shows it as a whole
    // number.
    EXPECT_EQ(errorOf([&] { table.field("AF2").setFloat(3e9); }),
              "'3000000000' ist kein gültiger Integerwert");
    // The post still succeeds after the refused set, storing the earlier values of the buffer.
    table.post();
    // The null text field reads back as empty text.
    EXPECT_TRUE(table.field("Weite1").isEmpty());
    EXPECT_EQ(table.field("AF1").asInteger(), 2);
}

// locate searches in table order, moves to the first exact match and reports whether one was
// found.
TEST_F(TableEngine, LocateFindsTheFirstExactMatchInTableOrder)
{
    table.create(filePath());
    // "12" is given twice, so the first match can be told apart.
    addJumpers({"12", "7", "12", "Abc"});
    EXPECT_TRUE(table.locate("Nummer", "12"));
    // The first "12" in table order has ID 1, not the later one with ID 3.
    EXPECT_EQ(table.field("ID").asInteger(), 1);
    EXPECT_TRUE(table.locate("nummer", "7")); // field names without case, values with
    EXPECT_EQ(table.position(), 1);
    // Values are compared with case, so "abc" does not match "Abc".
    EXPECT_FALSE(table.locate("Nummer", "abc"));
    // Values are not trimmed, so a trailing space does not match.
    EXPECT_FALSE(table.locate("Nummer", "7 "));
    EXPECT_EQ(table.position(), 1); // a miss leaves the current row
    // locate also searches the ID field; ID 3 is the second row with Nummer "12".
    EXPECT_TRUE(table.locate("ID", "3"));
    EXPECT_EQ(table.field("Name").text(), "Name 12");
}

TEST_F(TableEngine, PendingRowsArePostedByMovingAndDroppedByCancelOrClose)
{
    table.create(filePath());
    addJumpers({"1", "2"});

    table.first();
    table.edit();
    table.edit(); // already editing: the buffer stays
    table.field("Weite1").setText("40,0");
    EXPECT_EQ(table.textAt(0, "Weite1"), ""); // not posted yet
    table.next();                             // moving posts
    // The move wrote the buffer to row 0 before changing rows.
    EXPECT_EQ(table.textAt(0, "Weite1"), "40,0");

    table.edit();
    table.field("Weite1").setText("50,0");
    // cancel drops the buffer and shows the stored value again.
    table.cancel();
    EXPECT_EQ(table.field("Weite1").text(), "");

    table.append(); // an untouched new row is dropped, not stored
    table.first();
    // Only the two stored rows remain after moving away from the empty appended row.
    EXPECT_EQ(table.rowCount(), 2);

    table.append();
    // The new row has a field set, yet deleting it still only drops it.
    table.field("Name").setText("");
    table.deleteRow(); // deleting a new row drops it
    EXPECT_EQ(table.rowCount(), 2);
    // The row that was current before the append, index 0, is current again.
    EXPECT_EQ(table.position(), 0);

    table.last();
    table.edit();
    table.field("Weite2").setText("41,0");
    table.close(); // an unposted change is not stored
    table.open(filePath());
    table.last();
    EXPECT_EQ(table.field("Weite2").text(), "");
    // The edit posted earlier by a move survived the close.
    EXPECT_EQ(table.textAt(0, "Weite1"), "40,0");
}

// Triggers added through a second connection make SQLite refuse writes, so the engine's write
// failures can be checked.
TEST_F(TableEngine, AFailedPostDropsTheChangeSoALaterPostCannotStoreIt)
{
    table.create(filePath());
    addJumpers({"5"});
    sql(filePath(), "CREATE TRIGGER refuse BEFORE UPDATE ON JumperRecord "
                    "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;");
    table.edit();
    table.field("Weite1").setText("45,3");
    // The refusal from SQLite comes out of refresh as cannotWrite, carrying the trigger's message.
    EXPECT_EQ(errorOf([&] { table.refresh(); }), tableMsg::cannotWrite("kein Platz"));
    // After the failure the table is back in Browse, and the refused value is gone from the
    // buffer.
    EXPECT_EQ(table.state(), Engine::State::Browse);
    EXPECT_EQ(table.field("Weite1").text(), "");

    // A refused new row is dropped too, and the row before it is current again.
    sql(filePath(), "CREATE TRIGGER refuseNew BEFORE INSERT ON JumperRecord "
                    "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;");
    table.append();
    table.field("Nummer").setText("6");
    // post reports the refused insert in the same way as refresh.
    EXPECT_EQ(errorOf([&] { table.post(); }), tableMsg::cannotWrite("kein Platz"));
    // The refused new row is gone, so position and row count are as before the append.
    EXPECT_EQ(table.position(), 0);
    EXPECT_EQ(table.rowCount(), 1);

    sql(filePath(), "DROP TRIGGER refuse; DROP TRIGGER refuseNew;");
    table.edit();
    table.field("Weite2").setText("46,0");
    // This post must store only the new edit and not the change refused earlier.
    table.refresh();
    table.close();
    table.open(filePath());
    EXPECT_EQ(table.rowCount(), 1);
    // The change refused earlier was never stored.
    EXPECT_EQ(table.field("Weite1").text(), "");
    EXPECT_EQ(table.field("Weite2").text(), "46,0");
    table.close();
    // Only the database file is left after the failures.
    EXPECT_EQ(filesInFolder(), QStringList{"Test.db"});
}

TEST_F(TableEngine, AFileThatIsNotAProjectTableIsRefusedClearly)
{
    const QString text = filePath("Text.db");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A text file that is not an SQLite database at all.
        file.write("Nummer;Name;Land\r\n1;Huber;Deutschland\r\n");
    }
    const QString empty = filePath("Empty.db");
    // A zero-byte file.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString otherTable = filePath("Other.db");
    // A database without a JumperRecord table.
    sql(otherTable, "CREATE TABLE Springer (Name TEXT)");
    const QString view = filePath("View.db");
    // A view under the right name is not accepted as the table.
    sql(view, "CREATE TABLE t (Name TEXT); CREATE VIEW JumperRecord AS SELECT Name FROM t");
    const QString noRowid = filePath("NoRowid.db");
    // A table under the right name but WITHOUT ROWID is refused too.
    sql(noRowid, "CREATE TABLE JumperRecord (Name TEXT PRIMARY KEY) WITHOUT ROWID");

    // A valid table is open first, to show that a refused open keeps it.
    table.create(filePath());
    for (const QString& path : {text, empty, otherTable, view, noRowid}) {
        // Reads the bytes before the open attempt, so the file can be compared afterwards.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        EXPECT_EQ(errorOf([&] { table.open(path); }), tableMsg::notAProjectTable(path));
        EXPECT_EQ(table.filePath(), filePath()); // the open table stays
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // A refused open leaves the file's bytes unchanged.
        EXPECT_EQ(f.readAll(), before) << qPrintable(path); // left as it was
    }

    const QString missing = filePath("Missing.db");
    EXPECT_EQ(errorOf([&] { table.open(missing); }),
              tableMsg::cannotOpen(missing, "Datei oder Ordner nicht zugänglich"));
    // Opening a file that does not exist fails and does not create it.
    EXPECT_FALSE(QFile::exists(missing)); // never created by opening
}

TEST_F(TableEngine, AFileLackingAWrittenFieldIsRefusedAndTheOpenTableStays)
{
    table.create(filePath());
    addJumpers({"7"});
    for (const char* missing : {"Name", "Nummer", "Land", "Weite3", "AF2", "YF5", "WeiteMax"}) {
        SCOPED_TRACE(missing);
        const QString path = filePath(QStringLiteral("Without%1.db").arg(missing));
        // Builds a valid file, stores one row, then drops a column that the engine writes.
        Engine::createFile(path);
        sql(path, QStringLiteral("INSERT INTO JumperRecord (Nummer) VALUES ('1');"
                                 "ALTER TABLE JumperRecord DROP COLUMN %1;")
                      .arg(missing)
                      .toUtf8()
                      .constData());
        // The missing column is named in the message, and the file is refused.
        EXPECT_EQ(errorOf([&] { table.open(path); }),
                  tableMsg::missingField(path, QString::fromLatin1(missing)));
        EXPECT_EQ(table.filePath(), filePath());
        // The open table keeps its current row and its values after each refusal.
        EXPECT_EQ(table.position(), 0);
        EXPECT_EQ(table.field("Nummer").text(), "7");
    }
    table.edit();
    table.field("Weite1").setText("40,0 T");
    table.post();
    // The open table can still be edited and posted after the refused opens.
    EXPECT_EQ(column("Weite1"), QStringList{"40,0 T"});

    // Fields nobody writes may be missing, and the file's own columns are never named.
    const QString old = filePath("Old.db");
    Engine::createFile(old);
    // Bild2 is dropped and an unknown column Extra is added, with a row that fills it.
    sql(old, "ALTER TABLE JumperRecord DROP COLUMN Bild2; ALTER TABLE JumperRecord ADD Extra TEXT;"
             "INSERT INTO JumperRecord (Nummer, Extra) VALUES ('8', 'x');");
    // The file still opens, since the only missing column is one the engine does not write.
    table.open(old);
    EXPECT_EQ(table.field("Nummer").text(), "8");
    // hasField reports a column that is absent from the open file as missing.
    EXPECT_FALSE(table.hasField("Bild2"));
    // The file's extra column is not offered as a field.
    EXPECT_EQ(errorOf([&] { table.field("Extra"); }), "Das Feld 'Extra' wurde nicht gefunden");
}

// rowsReset is sent on open after the first row is already current, so a view can read it straight
// away.
TEST_F(TableEngine, ViewsHearOfOpenedRowsWithTheFirstRowAlreadyCurrent)
{
    table.create(filePath());
    addJumpers({"1", "2"});
    table.close();
    QStringList seen;
    // The handler checks isOpen because rowsReset is also sent on close, as the signals test below
    // shows.
    QObject::connect(&table, &Engine::rowsReset, [&] {
        if (table.isOpen())
            seen << table.field("Nummer").text();
    });
    table.open(filePath());
    // Exactly one reset is seen while the table is open, and the first row's Nummer is already
    // readable.
    EXPECT_EQ(seen, QStringList{"1"});
}

TEST_F(TableEngine, OnlyOneTableAtATimeHoldsAProject)
{
    table.create(filePath());
    addJumpers({"1"});
    Engine second;
    // A second engine cannot open a file that the first engine holds.
    EXPECT_EQ(errorOf([&] { second.open(filePath()); }), tableMsg::inUse(filePath()));
    // The message names the project by the file name without its suffix.
    EXPECT_TRUE(tableMsg::inUse(filePath()).contains("'Test'"));
    EXPECT_FALSE(second.isOpen());

    // The holder itself reopens freely and keeps working.
    table.open(filePath());
    addJumpers({"2"});
    table.close();
    EXPECT_EQ(filesInFolder(), QStringList{"Test.db"}); // the lock goes with the close

    // After the close, the second engine can take the file.
    second.open(filePath());
    EXPECT_EQ(second.rowCount(), 2);
    // Now the first engine is refused in turn.
    EXPECT_EQ(errorOf([&] { table.open(filePath()); }), tableMsg::inUse(filePath()));
}

TEST_F(TableEngine, AFileLeftInWalModeIsOneFileAgainAfterClose)
{
    table.create(filePath());
    table.close();
    // Another connection switches the file to WAL mode while the engine has it closed.
    sql(filePath(), "PRAGMA journal_mode=WAL;");
    table.open(filePath());
    addJumpers({"1"});
    table.close();
    // After the engine's close no -wal or -shm file is left beside the database.
    EXPECT_EQ(filesInFolder(), QStringList{"Test.db"});
    table.open(filePath());
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(TableEngine, NotifiesViewsOfEveryChangeByPosition)
{
    table.create(filePath());
    QSignalSpy reset(&table, &Engine::rowsReset);
    QSignalSpy inserted(&table, &Engine::rowInserted);
    QSignalSpy changed(&table, &Engine::rowChanged);
    QSignalSpy removed(&table, &Engine::rowRemoved);
    QSignalSpy current(&table, &Engine::currentRowChanged);

    addJumpers({"1", "2", "3"});
    // Each posted append sends rowInserted with the new row's index.
    ASSERT_EQ(inserted.size(), 3);
    // The third row has index 2.
    EXPECT_EQ(inserted.at(2).at(0).toInt(), 2);
    EXPECT_EQ(reset.size(), 0); // the refresh finds nothing new after its own posts

    table.moveTo(1);
    // currentRowChanged carries the new position.
    EXPECT_EQ(current.last().at(0).toInt(), 1);
    table.edit();
    table.field("Name").setText("Huber");
    table.post();
    ASSERT_EQ(changed.size(), 1);
    // The post of an edit sends rowChanged for that row's index.
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(table.textAt(1, "Name"), "Huber");

    table.deleteRow();
    ASSERT_EQ(removed.size(), 1);
    // Deleting row 1 sends rowRemoved with index 1.
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    // The row after the deleted one moves down to index 1.
    EXPECT_EQ(table.textAt(1, "Nummer"), "3");
    EXPECT_EQ(table.textAt(2, "Nummer"), ""); // past the rows

    table.close();
    // The close sends the only reset of this test.
    EXPECT_EQ(reset.size(), 1);
}

// The rows are held in memory between reads; a commit by another connection, through the
// engine or plain SQL, in rollback or WAL mode, is seen by the next refresh and by reopening.
TEST_F(TableEngine, KeptRowsFollowWhatAnotherConnectionCommits)
{
    // Each case is one outside change, together with the way the engine is made to see it.
    struct Case {
        const char* what;
        const char* outside; // SQL run by another connection
        bool reopen;         // seen by close and open, else by refresh
        QStringList names;
    };
    const Case cases[] = {
        {"an edit of the same size, refreshed",
         "UPDATE JumperRecord SET Name = 'Name 9' WHERE Nummer = '2'",
         false,
         {"Name 1", "Name 9"}},
        {"an edit of the same size while closed",
         "UPDATE JumperRecord SET Name = 'Name 9' WHERE Nummer = '2'",
         true,
         {"Name 1", "Name 9"}},
        {"a row added while closed",
         "INSERT INTO JumperRecord (Name) VALUES ('Neu')",
         true,
         {"Name 1", "Name 2", "Neu"}},
        {"a row deleted, refreshed",
         "DELETE FROM JumperRecord WHERE Nummer = '1'",
         false,
         {"Name 2"}},
        {"an edit in WAL mode while closed",
         "PRAGMA journal_mode=WAL; UPDATE JumperRecord SET Name = 'Name 9' WHERE Nummer = '1'",
         true,
         {"Name 9", "Name 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first because create refuses a file that already exists.
        QFile::remove(filePath());
        table.create(filePath());
        addJumpers({"1", "2"});
        // Unchanged, the file keeps giving what was posted.
        table.close();
        table.open(filePath());
        ASSERT_EQ(column("Name"), QStringList({"Name 1", "Name 2"}));

        // In the reopen cases the engine is closed while the outside SQL runs.
        if (c.reopen)
            table.close();
        sql(filePath(), c.outside);
        if (c.reopen)
            table.open(filePath());
        else
            table.refresh();
        EXPECT_EQ(column("Name"), c.names);
        table.close();
    }
}

// A post that follows another connection's commit must not hide that commit from the next refresh.
TEST_F(TableEngine, AnOwnPostAfterAnotherConnectionsCommitStillRereadsIt)
{
    table.create(filePath());
    addJumpers({"1", "2"});
    // The outside connection changes row 0 while the engine keeps its rows in memory.
    sql(filePath(), "UPDATE JumperRecord SET Weite1 = '40,0' WHERE Nummer = '1'");
    table.moveTo(1);
    table.edit();
    table.field("Weite2").setText("47,1");
    // The engine's own post writes only Weite2 of row 1.
    table.post();
    table.refresh();
    // The outside Weite1 is seen, and the engine's own Weite2 is kept.
    EXPECT_EQ(column("Weite1"), QStringList({"40,0", ""}));
    EXPECT_EQ(column("Weite2"), QStringList({"", "47,1"}));
    // The refresh keeps the current row at index 1.
    EXPECT_EQ(table.position(), 1);
}

} // namespace
