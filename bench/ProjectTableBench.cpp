// Storing one jump as the recording does it: edit the jumper's row, write the distance and
// the geometry, recompute the best distance, post, close, reopen and find the jumper again,
// in a project of 2,000 jumpers on the real disk (synchronous=FULL).

#include "jump/JumperRecord.h"
#include "jump/ProjectTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using jump::JumperRecord;
using jump::ProjectTable;

constexpr int jumperCount = 2000;

void writeJump(ProjectTable& table, int jump, double distance)
{
    const auto field = [&](const char* stem) {
        return table.field(JumperRecord::jumpField(QString::fromLatin1(stem), jump));
    };
    field("Weite").setText(QString::number(distance, 'f', 1));
    double value = 60.0;
    for (const char* stem : {"XCA", "YCA", "XCB", "YCB", "XB3", "YB3", "XB6", "YB6"})
        field(stem).setFloat(value += 1.5);
    int line = 300;
    for (const char* stem : {"AF", "BF", "AB3", "BB3", "AB6", "BB6"})
        field(stem).setInteger(line += 17);
    field("XF").setFloat(distance * 0.8);
    field("YF").setFloat(distance * 0.6);
}

// The best of the five distances, the later one winning a tie.
void updateBest(ProjectTable& table)
{
    double best = -1;
    QString bestText;
    for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
        const QString text = table.field(JumperRecord::jumpField("Weite", n)).text();
        const double value = text.toDouble();
        if (value >= best) {
            best = value;
            bestText = text;
        }
    }
    table.field("WeiteMax").setText(bestText);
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
                writeJump(table_, jump, 40.0 + (i * 7 + jump) % 200 / 10.0);
            updateBest(table_);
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
        table.edit();
        writeJump(table, 4, 45.3);
        updateBest(table);
        table.refresh();
        table.close();
        table.open(project().path());
        table.locate("Nummer", number);
    }
}
BENCHMARK(BM_StoreJump)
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
