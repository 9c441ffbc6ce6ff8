// Storing one jump as the recording does it: edit the jumper's row, write the distance and
// the geometry, recompute the best distance, post, close, reopen, find the jumper again and
// rebuild the top ten, in a project of 2,000 jumpers on the real disk (synchronous=FULL).

#include "jump/JumpRecording.h"
#include "jump/ProjectTable.h"
#include "lists/TopTen.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using jump::ProjectTable;

constexpr int jumperCount = 2000;

// A jump as the recording stores it, with the geometry of the default site.
void storeJump(ProjectTable& table, int jump, float distance_m)
{
    jump::SiteGeometry site{66.6f, 40, 40, 40, 40, 0, 40, 0, 70, 0};
    jump::writeJump(table, jump, {distance_m, distance_m * 0.8f, distance_m * 0.6f}, site,
                    jump::LinePositions{});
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
        benchmark::DoNotOptimize(lists::top10(table));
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
        benchmark::DoNotOptimize(lists::top10(table));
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

} // namespace
