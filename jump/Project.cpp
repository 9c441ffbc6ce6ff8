#include "jump/Project.h"

#include "jump/ProjectTable.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace jump {

namespace {
// The longest file name the Linux file systems take, in bytes of UTF-8, and what the table
// engine adds to a project's name for the files it keeps beside the table.
constexpr int kMaxFileNameBytes = 255;
constexpr int kLongestEnding = 3 + ProjectTable::kCompanionNameBytes; // ".db" and more
} // namespace

QString saveFolder(const QString& programDir)
{
    return programDir + QStringLiteral("Save/");
}

QString projectFilePath(const QString& programDir, const QString& name)
{
    return saveFolder(programDir) + name + QStringLiteral(".db");
}

QString pictureFolder(const QString& programDir, const QString& projectName)
{
    return saveFolder(programDir) + projectName;
}

QString projectNameOfFile(const QString& path)
{
    // The last three characters are the ".db" the open dialog filters for.
    const QString fileName = QFileInfo(path).fileName();
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 3));
}

std::optional<QString> projectNameProblem(const QString& name)
{
    // Both separators: project folders travel between Linux and Windows installations.
    const bool leavesSaveFolder = name.contains(QLatin1Char('/')) ||
                                  name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
                                  name == QLatin1String("..");
    // The table engine keeps files beside a table under its name with these endings; a
    // project's picture folder must never take one of their names.
    static const QStringList engineEndings{QStringLiteral(".db"), QStringLiteral("-journal"),
                                           QStringLiteral("-wal"), QStringLiteral("-shm"),
                                           QStringLiteral("-lock")};
    const bool enginesOwn =
        std::any_of(engineEndings.begin(), engineEndings.end(), [&](const QString& ending) {
            return name.endsWith(ending, Qt::CaseInsensitive);
        });
    if (name.isEmpty() || leavesSaveFolder || enginesOwn || name.contains(QChar(0)))
        return projectMsg::invalidName(name);
    if (name.toUtf8().size() + kLongestEnding > kMaxFileNameBytes)
        return projectMsg::nameTooLong();
    return std::nullopt;
}

namespace projectMsg {

QString alreadyExists()
{
    return QStringLiteral("Dieses Projekt existiert bereits. Bitte wählen sie einen anderen "
                          "Namen oder öffnen sie dieses Projekt");
}

QString invalidName(const QString& name)
{
    return QStringLiteral("\"%1\" ist kein gültiger Projektname. Der Name wird zum Dateinamen "
                          "des Projekts: er darf weder \"/\" noch \"\\\" enthalten, nicht "
                          "\".\" oder \"..\" sein und nicht auf \".db\", \"-journal\", "
                          "\"-wal\", \"-shm\" oder \"-lock\" enden.")
        .arg(name);
}

QString nameTooLong()
{
    return QStringLiteral("Der Projektname ist zu lang für einen Dateinamen (höchstens %1 "
                          "Zeichen, Umlaute zählen doppelt). Bitte wählen sie einen kürzeren "
                          "Namen.")
        .arg(kMaxFileNameBytes - kLongestEnding);
}

} // namespace projectMsg

QString projectFileFilter()
{
    return QStringLiteral("Talvoro Database (*.db)");
}

} // namespace jump
