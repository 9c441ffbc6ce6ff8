#pragma once

#include "jump/ProjectTable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace jump {

// Project tables of the Windows program, which kept them as Paradox tables: read through
// pxlib and taken over into a new project of today's format. pxlib trusts its file, so the
// structure is checked first, and the programs read a table only in a child process (the
// reader) with a time and a memory limit.

// The reader's messages, thrown as common::RuntimeError.
namespace oldTableMsg {
QString notParadox(const QString& path);
QString truncated(const QString& path);
QString unreadable(const QString& path, const QString& reason);
QString unknownCodePage(const QString& path, int codePage);
QString wrongKind(const QString& path, const QString& name);
QString unreadableText(const QString& path, int row, const QString& name);
QString textTooLong(const QString& path, int row, const QString& name, int size);
QString notAFile(const QString& path);
} // namespace oldTableMsg

// True when the file is a regular file whose first bytes are the header of a Paradox data
// table (both kinds of project end in ".db"). Reads only those bytes.
bool isOldProjectTable(const QString& path);

// Every row of the Paradox table, in the file's order, by JumperRecord index: texts
// converted from the table's code page, blank fields (and numbers that are no number)
// null, the pictures left out. The file is only read. A file that is not a complete,
// consistent Paradox table, lacks a field of JumperRecord or holds a text longer than the
// field of a project table is refused. Runs pxlib in this process: only the reader calls it.
std::vector<ProjectTable::Values> readOldProjectTable(const QString& path);

// The reader's work: writes the rows of the table to standard output for the program that
// started it, or the refusal to standard error. Returns the exit status.
int serveOldProjectTable(const QString& path);

// How the programs start the reader.
struct OldTableReader {
    QString program;
    QStringList arguments; // before the table's path
    int timeLimit_ms = 30000;
    qint64 memoryLimit_bytes = qint64(512) << 20;

    // The reader installed beside the running program, in the build tree as in /usr/bin.
    static OldTableReader besideProgram();
};

// Reads the table through the reader, with the Qt event loop running meanwhile. Empty when
// the reading was ended from outside (the program quits); the reader is then killed.
std::optional<std::vector<ProjectTable::Values>> readOldProjectTable(const QString& path,
                                                                     const OldTableReader& reader);

struct ImportedProject {
    QString tablePath; // the new project's table file
    int jumpers = 0;
    int jumps = 0; // made jumps: a distance text, also 0 or one with a time fault
};

// The project name an old table file gives: its file name without ".db" (in any case).
QString oldProjectName(const QString& path);

// Takes the old table over into a new project `folder`/name.db, with a picture folder
// `folder`/name holding the ".jpg" files of the folder name beside the old table when there
// is one. The old files are only read, the table by `reader`. A target table that exists is
// refused; on any failure nothing new is left behind. Empty, with nothing written, when
// the reading was ended from outside.
std::optional<ImportedProject> importOldProject(const QString& oldTable, const QString& folder,
                                                const OldTableReader& reader);

} // namespace jump
