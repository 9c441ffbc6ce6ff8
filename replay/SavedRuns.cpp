/*
 * Builds the paths and file names of saved runs below the program folder, checks a typed run name
 * before it becomes a folder, words the messages about saving and exporting, and clears unfinished
 * saves left in save/. Paths are plain string joins, so programDir must already end with a
 * separator, and runFolder() relies on runNameProblem() having accepted the name.
 */
#include "replay/SavedRuns.h"

#include "capture/FrameStore.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <sys/stat.h>

namespace replay {

QString saveFolder(const QString& programDir)
{
    return programDir + QStringLiteral("save/");
}

QString runFolder(const QString& programDir, const QString& name)
{
    return saveFolder(programDir) + name + QLatin1Char('/');
}

QString savedPictureName(int picture)
{
    // The frame store's name rule, with the saved pictures' extension.
    return QLatin1String(capture::kFrameFilePrefix) + QString::number(picture) +
           QLatin1String(kSavedPictureExt);
}

int slalomLastSavedPicture(double courseFrames)
{
    // Example: 401.9 course frames give ceil(451.9) = 452; exactly 400.0 gives 450.
    return static_cast<int>(std::ceil(courseFrames + 50.0));
}

std::optional<QString> runNameProblem(const QString& name)
{
    // %1 receives the name as shown to the user, with control characters already replaced.
    const QString refused =
        QStringLiteral("\"%1\" cannot be used as a name. A name must not be \".\" or \"..\" "
                       "and must not contain / or \\ or control characters. Nothing was saved.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return refused.arg(name);
    bool bad = false;
    QString shown = name;
    // A copy is walked so each control character can be replaced by ? for the message, while every
    // character is still checked for / and \.
    for (QChar& c : shown) {
        // Backslash too: it separates folders where saved runs may be copied to.
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
            bad = true;
        }
        bad = bad || c == QLatin1Char('/') || c == QLatin1Char('\\');
    }
    // An empty name has no bad character and passes here.
    if (bad)
        return refused.arg(shown);
    return std::nullopt;
}

QString nameExistsMessage()
{
    return QStringLiteral("This name allready exist.");
}

QString noRunMessage(RunUse use)
{
    // A loaded run cannot be saved again, only exported.
    return use == RunUse::Save
               ? QStringLiteral("There is no run to save. Record a run first.")
               : QStringLiteral("There is no run to export. Record or load a run first.");
}

void removeUnfinishedSaves(const QString& programDir)
{
    const QString saves = saveFolder(programDir);
    // Hidden is needed because the prefix starts with a dot, which makes these entries hidden on
    // Unix-like systems.
    for (const QString& name :
         QDir(saves).entryList({QLatin1String(kUnfinishedSavePrefix) + QLatin1Char('*')},
                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        const QString path = saves + name;
        struct stat st {};
        // A link is removed, never followed: its target is not ours.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Only a real folder is removed with its contents; anything else, a link included, is
        // removed as a single entry.
        if (S_ISDIR(st.st_mode))
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

} // namespace replay
