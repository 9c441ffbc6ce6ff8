#pragma once

#include "jump/OldProjectTable.h"
#include "jump/ProjectTable.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace testing_support {

// A project table as the Windows program's engine left it: a Paradox table written by
// pxlib with the JumperRecord fields in their order and kinds.
struct ParadoxTable {
    int codePage = 1252;
    // By JumperRecord index; a null value stays blank, texts are written in the code page.
    std::vector<jump::ProjectTable::Values> rows;
    QStringList leftOut;       // fields not written
    QStringList asNumbers;     // fields written as 8-byte numbers instead of their kind
    QMap<QString, int> widths; // text fields written wider (or narrower) than today's
};

// Writes the table; fails the test when pxlib cannot.
void writeParadoxTable(const QString& path, const ParadoxTable& table);

// Little-endian integers written over the file's bytes at `offset` (`size` bytes).
void patch(const QString& path, qint64 offset, qint64 value, int size);
// The header's record size, header size, block size and number of blocks.
struct ParadoxLayout {
    int recordSize;
    int headerSize;
    int blockSize;
    int fileBlocks;
    qint64 blockAt(int block) const { return headerSize + qint64(block - 1) * blockSize; }
};
ParadoxLayout paradoxLayout(const QString& path);
// Where a field's value lies in a record of a table written with every field of its kind.
int paradoxFieldOffset(const QString& field);

// The built reader, with a time limit the tests can wait for.
jump::OldTableReader builtReader(int timeLimit_ms = 60000);

// An empty row to fill in by field name.
jump::ProjectTable::Values emptyRow();
void set(jump::ProjectTable::Values& row, const QString& field, QVariant value);

} // namespace testing_support
