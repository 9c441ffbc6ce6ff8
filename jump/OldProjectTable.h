#pragma once

#include "jump/ProjectTable.h"

#include <QString>

#include <vector>

namespace jump {

// Project tables of the Windows program, which kept them as Paradox tables: read through
// pxlib and taken over into a new project of today's format.

// The reader's messages, thrown as common::RuntimeError.
namespace oldTableMsg {
QString notParadox(const QString& path);
QString truncated(const QString& path);
QString unreadable(const QString& path, const QString& reason);
QString unknownCodePage(const QString& path, int codePage);
QString wrongKind(const QString& path, const QString& name);
QString unreadableText(const QString& path, int row, const QString& name);
QString cannotCopyPictures(const QString& folder, const QString& reason);
} // namespace oldTableMsg

// True when the file's content is a Paradox data table (both kinds of project end in ".db").
bool isOldProjectTable(const QString& path);

// Every row of the Paradox table, in the file's order, by JumperRecord index: texts
// converted from the table's code page, blank fields null, the pictures left out. A file
// that is not a complete Paradox table or lacks a field of JumperRecord is refused.
std::vector<ProjectTable::Values> readOldProjectTable(const QString& path);

struct ImportedProject {
    QString tablePath; // the new project's table file
    int jumpers = 0;
    int jumps = 0; // made jumps: a distance text, also 0 or one with a time fault
};

// The project name an old table file gives: its file name without ".db" (in any case).
QString oldProjectName(const QString& path);

// Takes the old table over into a new project `folder`/name.db, with a picture folder
// `folder`/name holding the ".jpg" files of the folder name beside the old table when there
// is one. The old files are only read. A target table that exists is refused; on any
// failure nothing new is left behind.
ImportedProject importOldProject(const QString& oldTable, const QString& folder);

} // namespace jump
