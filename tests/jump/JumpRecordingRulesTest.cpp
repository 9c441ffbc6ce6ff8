#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "jump/Project.h"
#include "jump/ProjectTable.h"
#include "tests/support/TestPaths.h"

#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

using jump::ProjectTable;
using testing_support::ScopedLocale;

namespace {

TEST(StoredDistanceDisplay, MetresAndFeetUnderACommaLocale)
{
    const ScopedLocale locale("de_DE");
    struct Case {
        const char* stored;
        bool metresFirst;
        const char* shown;
    };
    const Case cases[] = {
        {"", true, "-"},
        {"", false, "-"},
        {"45,3", true, "45,3 m"},
        {"45,3 T", true, "45,3 T m"},
        {"45,3", false, "149 ft"},
        {"105,2", false, "344 ft"}, // cut to "105"
        {"5,0", false, " 16 ft"},
        {"0,0", false, "  0 ft"},
        {"45,3 T", false, "148 ft"}, // cut to "45,"
    };
    for (const Case& c : cases)
        EXPECT_EQ(jump::storedDistanceDisplay(QString::fromUtf8(c.stored), c.metresFirst),
                  QString::fromUtf8(c.shown))
            << c.stored << (c.metresFirst ? " m" : " ft");
}

TEST(StoredDistanceDisplay, ATextThatIsNoNumberInFeetFails)
{
    const ScopedLocale locale("de_DE");
    try {
        jump::storedDistanceDisplay(QStringLiteral(" T"), false);
        FAIL() << "no error";
    } catch (const common::RuntimeError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("' T' ist kein gültiger Gleitkommawert"));
    }
}

TEST(BestDistance, HighestNumberedOfTheLargestCountedValues)
{
    const ScopedLocale locale("de_DE");
    struct Case {
        std::array<const char*, 5> distances;
        const char* best;
    };
    const Case cases[] = {
        {{"45,3", "47,1", "47,1", "", ""}, "47,1"},   // jump 3 wins the tie
        {{"45,3", "47,1", "47,1 T", "", ""}, "47,1"}, // jump 2: a time fault never counts
        {{"47,1", "45,3", "0,0", "", ""}, "47,1"},
        {{"0,0", "", "", "", ""}, ""}, // all 0: the text of jump 5
        {{"0,0", "", "", "", "0,0"}, "0,0"},
        {{"", "", "", "", ""}, ""},
        {{"9,5", "10,0", "", "", ""}, "10,0"}, // compared as numbers, not texts
        {{"12,0 T", "", "", "", " T"}, " T"},
    };
    for (const Case& c : cases) {
        std::array<QString, 5> distances;
        for (int n = 0; n < 5; ++n)
            distances[n] = QString::fromUtf8(c.distances[n]);
        EXPECT_EQ(jump::bestDistance(distances), QString::fromUtf8(c.best))
            << distances[0].toStdString() << " " << distances[1].toStdString() << " "
            << distances[2].toStdString();
    }
}

TEST(ProjectName, ANameThatWouldLeaveTheSaveFolderIsRefused)
{
    for (const char* name : {"Cup/2024", "..", ".", "../Cup", "Cup\\2024", "/tmp/Cup", "", "Cup.db",
                             "Cup.DB", "Cup.db-journal", "Cup-wal", "Cup-shm", "Cup.db-lock"})
        EXPECT_TRUE(jump::projectNameProblem(QString::fromUtf8(name)).has_value()) << name;
    for (const char* name :
         {"Cup", "Cup 2024", "...", ".Cup", "Wörthsee-Cup", "Cup.dbx", "Journal"})
        EXPECT_FALSE(jump::projectNameProblem(QString::fromUtf8(name)).has_value()) << name;
    EXPECT_EQ(jump::projectNameOfFile(QStringLiteral("/data/cups/Cup.db")), QStringLiteral("Cup"));
    EXPECT_EQ(jump::projectNameOfFile(QStringLiteral("/data/db")), QString());
}

// The geometry kept with the last measured first jump, found from the last row back.
class StoredGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ProjectTable table;
};

TEST_F(StoredGeometryTest, FoundBackFromTheLastRow)
{
    table.create(dir.filePath("Cup.db"));
    table.append();
    table.field("XCA1").setFloat(61.5);
    table.field("YCA1").setFloat(-3.25);
    table.field("YB61").setFloat(0.5);
    table.field("AB31").setInteger(170);
    table.field("BB31").setInteger(175);
    table.field("AB61").setInteger(530);
    table.field("BB61").setInteger(545);
    table.append();
    table.field("XCA1").setFloat(70); // measured, then unmeasured rows behind it
    table.append();
    table.append();
    table.field("XCA2").setFloat(80); // a later jump does not count
    table.refresh();

    const auto stored = jump::findStoredGeometry(table);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->site[0], 70);
    EXPECT_EQ(table.position(), 1);

    table.moveTo(1);
    table.deleteRow(); // now the first row is the last measured one
    const auto first = jump::findStoredGeometry(table);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->site, (std::array<double, 8>{61.5, -3.25, 0, 0, 0, 0, 0, 0.5}));
    EXPECT_EQ(first->lines, (std::array<int, 4>{170, 175, 530, 545}));
    EXPECT_EQ(table.position(), 0);

    // Values no line can have are brought into 1..720.
    table.edit();
    table.field("AB31").setInteger(std::numeric_limits<int>::min());
    table.field("BB31").setInteger(0);
    table.field("AB61").setInteger(721);
    table.field("BB61").setInteger(std::numeric_limits<int>::max());
    table.post();
    EXPECT_EQ(jump::findStoredGeometry(table)->lines, (std::array<int, 4>{1, 1, 720, 720}));
}

TEST_F(StoredGeometryTest, NothingWhenNoRowHasAMeasuredFirstJump)
{
    table.create(dir.filePath("Cup.db"));
    EXPECT_FALSE(jump::findStoredGeometry(table)); // empty
    for (int i = 1; i <= 4; ++i) {
        table.append();
        table.field("Nummer").setText(QString::number(i));
    }
    table.refresh();
    EXPECT_FALSE(jump::findStoredGeometry(table));
    EXPECT_EQ(table.position(), 0);

    // Without its first rows the first row's ID is above 1: the search still ends there.
    table.first();
    table.deleteRow();
    table.deleteRow();
    EXPECT_FALSE(jump::findStoredGeometry(table));
    EXPECT_EQ(table.position(), 0);
}

} // namespace
