#include "jump/TableEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using Engine = jump::TableEngine;

namespace {

const char* const crashFileVariable = "TALVORO_TABLE_CRASH_FILE";
const char* const createFolderVariable = "TALVORO_TABLE_CREATE_FOLDER";

// Jump 1 of row n, every kind of field, each value derived from n so that a half-written
// row shows.
void writeJump(Engine& table, int n)
{
    table.field("Nummer").setText(QString::number(n));
    table.field("Name").setText(QStringLiteral("Springer %1").arg(n));
    table.field("Weite1").setText(QString::number(n));
    int k = 0;
    for (const char* stem : {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6", "XF", "YF"})
        table.field(QString::fromLatin1(stem) + "1").setFloat(n + 0.25 * ++k);
    for (const char* stem : {"AF", "BF", "AB3", "BB3", "AB6", "BB6"})
        table.field(QString::fromLatin1(stem) + "1").setInteger(n * 10 + ++k);
}

void expectJump(Engine& table, int n)
{
    EXPECT_EQ(table.field("Nummer").text(), QString::number(n));
    EXPECT_EQ(table.field("Name").text(), QStringLiteral("Springer %1").arg(n));
    EXPECT_EQ(table.field("Weite1").text(), QString::number(n));
    int k = 0;
    for (const char* stem : {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6", "XF", "YF"})
        EXPECT_EQ(table.field(QString::fromLatin1(stem) + "1").asFloat(), n + 0.25 * ++k) << stem;
    for (const char* stem : {"AF", "BF", "AB3", "BB3", "AB6", "BB6"})
        EXPECT_EQ(table.field(QString::fromLatin1(stem) + "1").asInteger(), n * 10 + ++k) << stem;
}

} // namespace

// The child process of the test below: stores jumps (an insert, then an update of the same
// row) and reports each one once both posts have returned, until it is killed.
TEST(TableEngineCrashChild, StoresJumpsUntilKilled)
{
    const QString path = qEnvironmentVariable(crashFileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of TableEngineCrash";
    Engine table;
    table.open(path);
    QElapsedTimer running;
    running.start();
    for (int n = table.rowCount() + 1; running.elapsed() < 120'000; ++n) {
        table.append();
        writeJump(table, n);
        table.post();
        table.edit();
        table.field("WeiteMax").setText(QString::number(n));
        table.post();
        std::printf("stored %d\n", n);
        std::fflush(stdout);
    }
}

TEST(TableEngineCrash, EveryStoredJumpSurvivesAKillAtAnyMoment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Crash.db");
    Engine::createFile(path);

    // Every child goes on after the rows already there, so a row whose update an earlier
    // kill cut off stays without it: only rows a child reported must have it.
    QSet<int> reportedRows;
    int reported = 0;
    for (int killAfter : {3, 12, 25}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(crashFileVariable, path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TableEngineCrashChild.*"});
        ASSERT_TRUE(child.waitForStarted());
        while (reported < killAfter) {
            if (!child.canReadLine() && !child.waitForReadyRead(60'000))
                FAIL() << "the child stopped reporting: "
                       << child.readAllStandardError().constData();
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("stored ")) {
                    reported = line.mid(7).toInt();
                    reportedRows.insert(reported);
                }
            }
        }
        // Killed in the middle of its next posts, most likely inside a transaction.
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(60'000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        Engine table;
        table.open(path);
        ASSERT_GE(table.rowCount(), reported);
        for (table.first(); !table.eof(); table.next()) {
            const int n = table.position() + 1;
            SCOPED_TRACE(n);
            EXPECT_EQ(table.field("ID").asInteger(), n); // no gap, no half row
            expectJump(table, n);
            // An update cut off by a kill may be missing; a reported one is there.
            if (reportedRows.contains(n) || !table.field("WeiteMax").isEmpty()) {
                EXPECT_EQ(table.field("WeiteMax").text(), QString::number(n));
            }
        }
        table.close();
        // A journal the kill left behind is gone: the closed project is one file again.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Crash.db"});
    }
}

// The child process of the test below: creates projects one after the other and reports each
// once it is complete, until it is killed.
TEST(TableEngineCrashChild, CreatesProjectsUntilKilled)
{
    const QString folder = qEnvironmentVariable(createFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of TableEngineCrash";
    QElapsedTimer running;
    running.start();
    for (int n = 1; running.elapsed() < 120'000; ++n) {
        Engine::createFile(QStringLiteral("%1/P%2.db").arg(folder).arg(n));
        std::printf("created %d\n", n);
        std::fflush(stdout);
    }
}

TEST(TableEngineCrash, AKillWhileCreatingNeverLeavesAFileThatIsNotAProject)
{
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(createFolderVariable, dir.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TableEngineCrashChild.CreatesProjectsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    int created = 0;
    while (created < 40) {
        if (!child.canReadLine() && !child.waitForReadyRead(60'000))
            FAIL() << "the child stopped reporting: " << child.readAllStandardError().constData();
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("created "))
                created = line.mid(8).toInt();
        }
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(60'000));

    // Every name in the folder is a whole project, the last one perhaps not there at all.
    const QStringList projects = QDir(dir.path()).entryList({"*.db"}, QDir::Files);
    ASSERT_GE(projects.size(), created);
    for (const QString& name : projects) {
        Engine table;
        EXPECT_NO_THROW(table.open(dir.filePath(name))) << qPrintable(name);
        EXPECT_EQ(table.rowCount(), 0);
    }
}
