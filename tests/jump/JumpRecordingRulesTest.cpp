/*
 * Checks how a jump's distance is stored, shown and ranked, which project names are allowed, and
 * how jumpers' rows and the last measured geometry are written to and read from a project table. A
 * stored distance is a locale-formatted text that may end in " T" for a time fault.
 * storedDistanceDisplay, bestDistance and JumpDistance interpret these texts, and ProjectTable
 * stores and reads whole jumps. Most tests run under a German locale through ScopedLocale, so
 * decimal commas appear in both the stored and the shown texts.
 */
#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "jump/Project.h"
#include "jump/ProjectTable.h"
#include "tests/support/ParadoxTables.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/TestPaths.h"

#include <QTemporaryDir>

#include <limits>
#include <optional>

#include <gtest/gtest.h>

using jump::ProjectTable;
using testing_support::ScopedLocale;

namespace {

// Metres keep the stored text and append " m". Feet use only the first three characters: "105,2"
// becomes 105 m, about 344.5 ft, shown as 344, and "45,3 T" becomes "45,", 45 m, shown as 148.
// Feet are right-aligned in three places, and an empty text shows "-" in either unit.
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
    // A text with no number in it makes the feet conversion throw common::RuntimeError, whose text
    // quotes the stored value.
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
    // The texts are compared as numbers. Zero and time-fault values do not count, and when nothing
    // counts the result is jump 5's text, whether that is empty, "0,0" or " T".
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
        std::array<jump::JumpDistance, 5> distances;
        for (int n = 0; n < 5; ++n)
            distances[n] = jump::JumpDistance::fromStored(QString::fromUtf8(c.distances[n]));
        EXPECT_EQ(jump::bestDistance(distances).text(), QString::fromUtf8(c.best))
            << c.distances[0] << " " << c.distances[1] << " " << c.distances[2];
    }
}

TEST(ProjectName, ANameThatWouldLeaveTheSaveFolderIsRefused)
{
    // Refused: path separators, absolute paths, "." and "..", the empty name, and names ending in
    // the database suffix in either case or in its journal, wal, shm and lock companions.
    // Accepted: other dotted names such as "..." and ".Cup", and "Cup.dbx", whose suffix only
    // starts like one.
    for (const char* name : {"Cup/2024", "..", ".", "../Cup", "Cup\\2024", "/tmp/Cup", "", "Cup.db",
                             "Cup.DB", "Cup.db-journal", "Cup-wal", "Cup-shm", "Cup.db-lock"})
        EXPECT_TRUE(jump::projectNameProblem(QString::fromUtf8(name)).has_value()) << name;
    for (const char* name :
         {"Cup", "Cup 2024", "...", ".Cup", "Wörthsee-Cup", "Cup.dbx", "Journal"})
        EXPECT_FALSE(jump::projectNameProblem(QString::fromUtf8(name)).has_value()) << name;
    // projectNameOfFile gives the base name of a .db file, and an empty string for a path without
    // that suffix.
    EXPECT_EQ(jump::projectNameOfFile(QStringLiteral("/data/cups/Cup.db")), QStringLiteral("Cup"));
    EXPECT_EQ(jump::projectNameOfFile(QStringLiteral("/data/db")), QString());
}

TEST(JumpDistance, KindsOfAStoredText)
{
    const ScopedLocale locale("de_DE");
    struct Case {
        jump::JumpDistance distance;
        const char* text;
        bool made;
        bool invalid;
        bool timeFault;
        std::optional<double> metres;
    };
    // Measured floats are written to one decimal, so 45.25f shows as "45,3". invalid() is "0,0". A
    // time fault appends " T", clears isInvalid and gives no metres. Under this locale "45.3" is
    // made but reads as no number.
    const Case cases[] = {
        {{}, "", false, false, false, std::nullopt},
        {jump::JumpDistance::measured(45.25f), "45,3", true, false, false, 45.3},
        {jump::JumpDistance::invalid(), "0,0", true, true, false, 0.0},
        {jump::JumpDistance::measured(45.3f).withTimeFault(), "45,3 T", true, false, true,
         std::nullopt},
        {jump::JumpDistance::invalid().withTimeFault(), "0,0 T", true, false, true, std::nullopt},
        {jump::JumpDistance::fromStored("45.3"), "45.3", true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.distance.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.distance.isMade(), c.made) << c.text;
        EXPECT_EQ(c.distance.isInvalid(), c.invalid) << c.text;
        EXPECT_EQ(c.distance.hasTimeFault(), c.timeFault) << c.text;
        EXPECT_EQ(c.distance.metres(), c.metres) << c.text;
    }
}

// A jump written as a value reads back as the same value, in the same stored texts.
TEST(JumpRow, WrittenAndReadAsValues)
{
    const ScopedLocale locale("de_DE");
    QTemporaryDir dir;
    ProjectTable table;
    table.create(dir.filePath("Cup.db"));
    jump::Jumper huber;
    huber.number = "07";
    huber.name = "Huber";
    huber.country = "Polen";
    table.addJumpers({huber});

    // The fields are distance, site and lines, then the landing point that reads back as XF and
    // YF.
    jump::Jump measured{jump::JumpDistance::measured(47.14f), {}, {}, 30.25, -12.5};
    measured.site.XCA = 66.6f;
    measured.site.YB6 = 0.3f;
    measured.lines.AF0 = 400;
    measured.lines.BB6 = 530;
    // Jump 2 of row 0 is stored first and only then marked with a time fault; jump 4 is stored as
    // invalid.
    table.storeJump(0, 2, measured);
    table.storeJump(0, 4, {jump::JumpDistance::invalid(), {}, {}, 0.0, 0.0});
    table.markTimeFault(0, 2);

    const auto stored = [&dir](const char* field) {
        return testing_support::storedColumn(dir.filePath("Cup.db"), field);
    };
    EXPECT_EQ(stored("Weite2"), QStringList{"47,1 T"});
    EXPECT_EQ(stored("Weite4"), QStringList{"0,0"});
    EXPECT_EQ(stored("XCA2"), QStringList{"66,5999984741211"}); // the float as kept
    EXPECT_EQ(stored("AF2"), QStringList{"400"});
    EXPECT_EQ(stored("WeiteMax"), QStringList{""}); // nothing counts: the text of jump 5

    const jump::Jumper read = table.jumper(0);
    EXPECT_EQ(read.number, "07");
    EXPECT_EQ(read.country, "Polen");
    // Reading back must give the time-faulted distance and leave every float and integer field
    // unchanged.
    EXPECT_EQ(read.jump(2).distance, measured.distance.withTimeFault());
    EXPECT_EQ(read.jump(2).site.XCA, 66.6f);
    EXPECT_EQ(read.jump(2).site.YB6, 0.3f);
    EXPECT_EQ(read.jump(2).lines.AF0, 400);
    EXPECT_EQ(read.jump(2).lines.BB6, 530);
    EXPECT_EQ(read.jump(2).XF, 30.25);
    EXPECT_EQ(read.jump(2).YF, -12.5);
    EXPECT_FALSE(read.jump(1).distance.isMade());
    EXPECT_FALSE(read.jump(1).XF); // never measured: no landing point
    EXPECT_TRUE(read.jump(4).distance.isInvalid());
    // best is not made: jump 2 has a time fault, jump 4 is zero, and the rest are empty.
    EXPECT_FALSE(read.best.isMade());
    EXPECT_EQ(table.jumpers().size(), 1u);
}

// The geometry kept with the last measured first jump, found from the last row back.
class StoredGeometryTest : public ::testing::Test {
protected:
    // Opens a new project whose rows hold these stored values.
    void open(const std::vector<std::vector<std::pair<const char*, QVariant>>>& rows)
    {
        // Each row starts from testing_support::emptyRow and gets only the named fields. A
        // numbered file name per call keeps the projects apart within the one temporary folder.
        std::vector<ProjectTable::Values> values;
        for (const auto& fields : rows) {
            values.push_back(testing_support::emptyRow());
            for (const auto& [name, value] : fields)
                testing_support::set(values.back(), name, value);
        }
        const QString path = dir.filePath(QStringLiteral("Cup%1.db").arg(++files));
        ProjectTable::createFile(path, values);
        table.open(path);
    }

    QTemporaryDir dir;
    int files = 0;
    ProjectTable table;
};

TEST_F(StoredGeometryTest, FoundBackFromTheLastRow)
{
    // Row 0 has a first jump with full geometry, row 1 has only XCA1, row 2 has nothing, and row 3
    // has only a second-jump field.
    open({{{"XCA1", 61.5},
           {"YCA1", -3.25},
           {"YB61", 0.5},
           {"AB31", 170},
           {"BB31", 175},
           {"AB61", 530},
           {"BB61", 545}},
          {{"XCA1", 70}}, // measured, then unmeasured rows behind it
          {},
          {{"XCA2", 80}}}); // a later jump does not count

    const auto stored = table.lastMeasuredGeometry();
    ASSERT_TRUE(stored);
    // site[0] is 70 from row 1, and position is that row's index.
    EXPECT_EQ(stored->site[0], 70.0);
    EXPECT_EQ(stored->position, 1);

    table.deleteJumper(1); // now the first row is the last measured one
    const auto first = table.lastMeasuredGeometry();
    ASSERT_TRUE(first);
    // Buoy 4 is not stored, the landing lines are not restored.
    const std::optional<double> none;
    // Site fields that were never set come back as 0.0 rather than empty.
    EXPECT_EQ(first->site, (std::array<std::optional<double>, 10>{61.5, -3.25, 0.0, 0.0, 0.0, 0.0,
                                                                  none, none, 0.0, 0.5}));
    const std::optional<int> noLine;
    EXPECT_EQ(first->lines, (std::array<std::optional<int>, 8>{170, 175, noLine, noLine, 530, 545,
                                                               noLine, noLine}));
    EXPECT_EQ(first->position, 0);

    // Values no line can have are brought into 1..720.
    open({{{"XCA1", 61.5},
           {"AB31", std::numeric_limits<int>::min()},
           {"BB31", 0},
           {"AB61", 721},
           {"BB61", std::numeric_limits<int>::max()}}});
    // Clamped into range: the int minimum and 0 become 1, and 721 and the int maximum become 720.
    EXPECT_EQ(table.lastMeasuredGeometry()->lines,
              (std::array<std::optional<int>, 8>{1, 1, noLine, noLine, 720, 720, noLine, noLine}));
}

TEST_F(StoredGeometryTest, NothingWhenNoRowHasAMeasuredFirstJump)
{
    // An empty table and rows with no measured first jump both give nothing.
    open({});
    EXPECT_FALSE(table.lastMeasuredGeometry()); // empty
    open({{{"Nummer", "1"}}, {{"Nummer", "2"}}, {{"Nummer", "3"}}, {{"Nummer", "4"}}});
    EXPECT_FALSE(table.lastMeasuredGeometry());

    // Without its first rows the first row's ID is above 1: the search still ends there.
    table.deleteJumper(0);
    table.deleteJumper(0);
    EXPECT_FALSE(table.lastMeasuredGeometry());
}

} // namespace
