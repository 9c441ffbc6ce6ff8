/*
 * Tests the import-project command of talvoro-cli by building old Paradox tables in one temporary
 * folder and importing them into another. The fixture's two rows share a jumper's data and differ
 * in ID and in whether Weite2 is set. The tests check the summary line, the stored columns, the
 * refusal to overwrite, the error texts, and that a refused import leaves the target folder empty.
 */
#include "jump/ProjectTable.h"
#include "tests/apps/CliRun.h"
#include "tests/support/ParadoxTables.h"
#include "tests/support/ProjectRows.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::runCli;
using testing_support::set;

class ImportProjectCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Weite1 and Weite2 are comma-decimal strings, as the old tables store them.
        jump::ProjectTable::Values row = testing_support::emptyRow();
        set(row, "ID", 1);
        set(row, "Name", QStringLiteral("Weiß"));
        set(row, "Nummer", "4");
        set(row, "Weite1", QStringLiteral("45,3"));
        set(row, "Weite2", QStringLiteral("0,0"));
        // Row 2 is a copy of row 1 with its own ID and a null Weite2.
        rows = {row, row};
        set(rows[1], "ID", 2);
        set(rows[1], "Weite2", QVariant());
    }
    // Hidden entries are listed too, so a temporary file left behind also counts.
    QStringList outEntries() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // `old` holds the source tables and `out` is the import target.
    QTemporaryDir old;
    QTemporaryDir out;
    std::vector<jump::ProjectTable::Values> rows;
};

TEST_F(ImportProjectCommand, TakesTheTableOverAndSaysHowMuch)
{
    const QString file = old.filePath("Cup.db");
    testing_support::writeParadoxTable(file, {1252, rows, {}, {}, {}});
    const auto run = runCli({"import-project", file, "--out", out.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three jumps: row 1 has Weite1 and Weite2 (its "0,0" counts), and row 2 has only Weite1.
    EXPECT_EQ(run.lines(),
              QStringList{out.filePath("Cup.db") + ": 2 jumpers and 3 jumps taken over"});
    EXPECT_EQ(testing_support::storedColumn(out.filePath("Cup.db"), "Name"),
              QStringList({"Weiß", "Weiß"}));
    // A "0,0" value is kept as stored, and the null value becomes empty.
    EXPECT_EQ(testing_support::storedColumn(out.filePath("Cup.db"), "Weite2"),
              QStringList({"0,0", ""}));

    // A second run finds the target and leaves it as it is.
    const QByteArray made = testing_support::readBytes(out.filePath("Cup.db"));
    // Running again on an existing target must fail and leave its bytes unchanged.
    const auto again = runCli({"import-project", file, "--out", out.path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("die Datei existiert bereits")) << again.err.toStdString();
    EXPECT_EQ(testing_support::readBytes(out.filePath("Cup.db")), made);
}

TEST_F(ImportProjectCommand, RefusesWhatItCannotTakeOverAndWritesNothing)
{
    const QString lacking = old.filePath("Lacking.db");
    // The table is written without its WeiteMax column.
    testing_support::writeParadoxTable(lacking, {1252, rows, {"WeiteMax"}, {}, {}});
    const auto missing = runCli({"import-project", lacking, "--out", out.path()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "talvoro-cli import-project: Das Feld 'WeiteMax' wurde nicht gefunden\n");

    const QString text = old.filePath("Text.db");
    // A plain text file with the .db name must be rejected for not being a Paradox table.
    testing_support::writeBytes(text, "7;Huber\n");
    const auto notParadox = runCli({"import-project", text, "--out", out.path()});
    EXPECT_EQ(notParadox.exitCode, 1);
    EXPECT_TRUE(notParadox.err.contains("keine Paradox-Tabelle")) << notParadox.err.toStdString();

    // A missing source, a missing --out and an empty --out are usage errors with exit code 2.
    EXPECT_EQ(runCli({"import-project", "--out", out.path()}).exitCode, 2);
    EXPECT_EQ(runCli({"import-project", text}).exitCode, 2);
    const auto noFolder = runCli({"import-project", lacking, "--out", ""});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_TRUE(noFolder.err.contains("--out needs a folder")) << noFolder.err.toStdString();
    // None of the refusals may write anything into the target folder.
    EXPECT_EQ(outEntries(), QStringList());
}

TEST_F(ImportProjectCommand, ATableWhoseBlocksLoopEndsWithItsReason)
{
    const QString file = old.filePath("Loop.db");
    testing_support::writeParadoxTable(file, {1252, rows, {}, {}, {}});
    const testing_support::ParadoxLayout layout = testing_support::paradoxLayout(file);
    // Patches block 1 so that its chain of blocks leads back to block 1 itself.
    testing_support::patch(file, layout.blockAt(1), 1, 2);
    const auto run = runCli({"import-project", file, "--out", out.path()});
    EXPECT_EQ(run.exitCode, 1);
    // The expected text is built with the same oldTableMsg::unreadable the import uses, so only
    // the wording of the reason is fixed here.
    EXPECT_EQ(run.err, "talvoro-cli import-project: " +
                           jump::oldTableMsg::unreadable(
                               file, "die Kette ihrer Blöcke kehrt zum Block 1 zurück") +
                           "\n");
    EXPECT_EQ(outEntries(), QStringList());
}

} // namespace
