#pragma once

#include "jump/ProjectTable.h"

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
    QStringList leftOut;   // fields not written
    QStringList asNumbers; // fields written as 8-byte numbers instead of their kind
};

// Writes the table; fails the test when pxlib cannot.
void writeParadoxTable(const QString& path, const ParadoxTable& table);

// An empty row to fill in by field name.
jump::ProjectTable::Values emptyRow();
void set(jump::ProjectTable::Values& row, const QString& field, QVariant value);

} // namespace testing_support
