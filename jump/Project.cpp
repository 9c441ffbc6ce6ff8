#include "jump/Project.h"

#include <QFileInfo>

#include <algorithm>

namespace jump {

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
    if (leavesSaveFolder || name.contains(QChar(0)))
        return projectMsg::invalidName(name);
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
                          "des Projekts: er darf weder \"/\" noch \"\\\" enthalten und nicht "
                          "\".\" oder \"..\" sein.")
        .arg(name);
}

} // namespace projectMsg

QString projectFileFilter()
{
    return QStringLiteral("Talvoro Database (*.db)");
}

} // namespace jump
