// Storing one jump as the recording does it: find the jumper's row, write the distance and the
// geometry with the best distance recomputed (one transaction), close, reopen, find the jumper
// again and rebuild the top ten, in a project of 2,000 jumpers on the real disk
// (synchronous=FULL).
// Beside it the floor: one bare SQLite commit of the same fields into a copy of the file,
// with the same journal and sync settings.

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
jump::Jump measuredJump(float distance_m)
{
    const jump::SiteGeometry site{66.6f, 40, 40, 40, 40, 0, 40, 0, 70, 0};
    return {jump::JumpDistance::measured(distance_m), site, jump::LinePositions{},
            distance_m * 0.8f, distance_m * 0.6f};
}

// A project file of 2,000 jumpers, each with three jumps stored.
class Project {
public:
    Project() : path_(dir_.filePath("Bench.db"))
    {
        std::vector<ProjectTable::Values> rows;
        const auto set = [](ProjectTable::Values& row, const QString& field, QVariant value) {
            row[std::size_t(jump::JumperRecord::indexOf(field))] = std::move(value);
        };
        for (int i = 1; i <= jumperCount; ++i) {
            ProjectTable::Values row(jump::JumperRecord::fieldCount);
            set(row, "Nummer", QString::number(i));
            set(row, "Name", QStringLiteral("Springer %1").arg(i));
            set(row, "Land", QStringLiteral("Deutschland"));
            std::array<jump::JumpDistance, jump::kJumpCount> distances;
            for (int n = 1; n <= 3; ++n) {
                const jump::Jump jump = measuredJump(40.0f + float((i * 7 + n) % 200) / 10.0f);
                const auto field = [n](const char* stem) {
                    return jump::JumperRecord::jumpField(QString::fromLatin1(stem), n);
                };
                set(row, field("Weite"), jump.distance.text());
                for (const char* stem : {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6"})
                    set(row, field(stem), 40.0);
                for (const char* stem : {"AF", "BF", "AB3", "BB3", "AB6", "BB6"})
                    set(row, field(stem), 360);
                set(row, field("XF"), *jump.XF);
                set(row, field("YF"), *jump.YF);
                distances[std::size_t(n - 1)] = jump.distance;
            }
            set(row, "WeiteMax", jump::bestDistance(distances).text());
            rows.push_back(std::move(row));
        }
        ProjectTable::createFile(path_, rows);
        table_.open(path_);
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
        table.storeJump(table.firstRowWithNumber(number), 4, measuredJump(45.3f));
        benchmark::DoNotOptimize(table.firstRowWithNumber(number));
        benchmark::DoNotOptimize(lists::top10(table.standings()));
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
        benchmark::DoNotOptimize(lists::top10(table.standings()));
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
        benchmark::DoNotOptimize(table.firstRowWithNumber(QString::number(jumperCount)));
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
