// Storing one jump as the recording does it: edit the jumper's row, write the distance and
// the geometry, recompute the best distance, post, close, reopen, find the jumper again and
// rebuild the top ten, in a project of 2,000 jumpers on the real disk (synchronous=FULL).
// Beside it the floor: one bare SQLite commit of the same fields into a copy of the file,
// with the same journal and sync settings.

#include "jump/JumpRecording.h"
#include "jump/ProjectTable.h"
#include "lists/TopTen.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using jump::ProjectTable;

constexpr int jumperCount = 2000;

// A jump as the recording stores it, with the geometry of the default site.
void storeJump(ProjectTable& table, int jump, float distance_m)
{
    jump::SiteGeometry site{66.6f, 40, 40, 40, 40, 0, 40, 0, 70, 0};
    jump::writeJump(table, jump,
                    {jump::JumpDistance::measured(distance_m), site, jump::LinePositions{},
                     distance_m * 0.8f, distance_m * 0.6f});
}

// A project file of 2,000 jumpers, each with three jumps stored.
class Project {
public:
    Project() : path_(dir_.filePath("Bench.db"))
    {
        table_.create(path_);
        for (int i = 1; i <= jumperCount; ++i) {
            table_.append();
            table_.field("Nummer").setText(QString::number(i));
            table_.field("Name").setText(QStringLiteral("Springer %1").arg(i));
            table_.field("Land").setText(QStringLiteral("Deutschland"));
            for (int jump = 1; jump <= 3; ++jump)
                storeJump(table_, jump, 40.0f + float((i * 7 + jump) % 200) / 10.0f);
        }
        table_.refresh();
    }
    ProjectTable& table() { return table_; }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    ProjectTable table_;
};

Project& project()
{
    static Project project;
    return project;
}

void BM_StoreJump(benchmark::State& state)
{
    ProjectTable& table = project().table();
    int jumper = 0;
    for (auto _ : state) {
        const QString number = QString::number(jumper++ % jumperCount + 1);
        table.locate("Nummer", number);
        storeJump(table, 4, 45.3f);
        jump::postAndReopen(table, number);
        benchmark::DoNotOptimize(lists::top10(jump::standings(table)));
    }
}
BENCHMARK(BM_StoreJump)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly();

void BM_TopTen(benchmark::State& state)
{
    ProjectTable& table = project().table();
    for (auto _ : state)
        benchmark::DoNotOptimize(lists::top10(jump::standings(table)));
}
BENCHMARK(BM_TopTen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly();

void BM_ReopenProject(benchmark::State& state)
{
    ProjectTable& table = project().table();
    for (auto _ : state) {
        table.close();
        table.open(project().path());
        table.locate("Nummer", QString::number(jumperCount));
    }
}
BENCHMARK(BM_ReopenProject)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly();

// The fields the recording writes for one jump, with the best distance.
QStringList jumpFieldNames(int jump)
{
    QStringList names;
    for (const char* stem : {"Weite", "XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6", "AF",
                             "BF", "AB3", "BB3", "AB6", "BB6", "XF", "YF"})
        names << QLatin1String(stem) + QString::number(jump);
    return names << QStringLiteral("WeiteMax");
}

// The floor: one UPDATE of a jump's fields by rowid in its own transaction, on a copy of the
// project file (rollback journal, synchronous=FULL, as the project table runs).
void BM_BareSqliteCommit(benchmark::State& state)
{
    const QString path = project().path() + QStringLiteral(".floor");
    QFile::remove(path);
    if (!QFile::copy(project().path(), path)) {
        state.SkipWithError("cannot copy the project file");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    const QStringList fields = jumpFieldNames(4);
    const QByteArray sql = QStringLiteral("UPDATE JumperRecord SET %1 = ? WHERE rowid = ?")
                               .arg(fields.join(QStringLiteral(" = ?, ")))
                               .toUtf8();
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &update, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int jumper = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, "45,3", -1, SQLITE_STATIC);
        for (int column = 2; column <= int(fields.size()); ++column)
            sqlite3_bind_double(update, column, 40.0 + column);
        sqlite3_bind_int(update, int(fields.size()) + 1, jumper++ % jumperCount + 1);
        if (sqlite3_step(update) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    QFile::remove(path);
}
BENCHMARK(BM_BareSqliteCommit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly();

} // namespace
