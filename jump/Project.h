#pragma once

#include <QString>

#include <optional>

namespace jump {

// Where new projects go: programDir + "Save/".
QString saveFolder(const QString& programDir);

// The table file of a new project: saveFolder + name + ".db".
QString projectFilePath(const QString& programDir, const QString& name);

// A project's picture folder: saveFolder + name, also for a project opened from elsewhere.
QString pictureFolder(const QString& programDir, const QString& projectName);

// The project name of a table file: its file name without the folder and the ".db".
QString projectNameOfFile(const QString& path);

// A project name names a file and a folder inside the Save folder, so it must not reach
// outside it nor take the name of a file the table engine keeps beside a table: the message
// that refuses `name`, or nullopt when it is a usable name.
std::optional<QString> projectNameProblem(const QString& name);

// The texts of the project dialogs.
namespace projectMsg {
// "Dieses Projekt existiert bereits. Bitte wählen sie einen anderen Namen oder öffnen sie
// dieses Projekt"
QString alreadyExists();
QString invalidName(const QString& name);
QString nameTooLong();
} // namespace projectMsg

// The open dialog's file filter.
QString projectFileFilter();

} // namespace jump
