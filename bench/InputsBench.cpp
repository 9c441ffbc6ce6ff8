// Large inputs an operator may hand the program: a long name list to import and an
// oversized language file, each read once per use.

#include "common/IniFile.h"
#include "jump/JumpRecording.h"
#include "jump/ProjectTable.h"
#include "lists/JumperList.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 50,000 names into a new project: one transaction, one sync of the disk.
void BM_Import50000Names(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray names;
    for (int i = 1; i <= 50000; ++i)
        names += "Springer " + QByteArray::number(i) + "\r\n";
    QFile list(dir.filePath("names.txt"));
    list.open(QIODevice::WriteOnly);
    list.write(names);
    list.close();
    int run = 0;
    for (auto _ : state) {
        jump::ProjectTable table;
        table.create(dir.filePath(QStringLiteral("Import%1.db").arg(++run)));
        table.addJumpers(lists::importedJumpers(table.jumpers(), list.fileName()));
    }
}
BENCHMARK(BM_Import50000Names)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A 4 MB language file and the 150 lookups a language change makes.
void BM_LanguageFile4MB(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray text;
    for (int section = 0; text.size() < 4 * 1024 * 1024; ++section) {
        text += "[Section" + QByteArray::number(section) + "]\r\n";
        for (int key = 0; key < 100; ++key)
            text += "Key" + QByteArray::number(key) + "=Text " + QByteArray::number(key) + "\r\n";
    }
    QFile file(dir.filePath("Big.lf"));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    for (auto _ : state) {
        const common::IniFile ini(file.fileName());
        for (int i = 0; i < 150; ++i)
            benchmark::DoNotOptimize(ini.readString(QStringLiteral("Section%1").arg(i % 7),
                                                    QStringLiteral("Key%1").arg(i), QString()));
    }
}
BENCHMARK(BM_LanguageFile4MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
