#include "common/ProgramFolder.h"

#include "common/Files.h"
#include "common/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace common {
namespace {

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString reason(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

// access() and not the mode bits: it also says no to root on a read-only or immutable folder.
bool isWritableFolder(const QString& dir)
{
    return ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

bool isPortableFolder(const QString& dir)
{
    return QDir(dir).exists(QStringLiteral("temp")) && isWritableFolder(dir);
}

} // namespace

ProgramFolderPlaces ProgramFolderPlaces::ofThisProgram(const QString& folderName)
{
    ProgramFolderPlaces places;
    places.overrideDir = qEnvironmentVariable("TALVORO_PROGRAM_DIR");
    places.programFileDir = QCoreApplication::applicationDirPath();
    // Only an absolute XDG_DATA_HOME counts; otherwise the default of the base directory rules.
    places.userDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(places.userDataHome))
        places.userDataHome = QDir::homePath() + QStringLiteral("/.local/share");
    places.folderName = folderName;
    places.shippedDataDir = QDir::cleanPath(
        places.programFileDir + QStringLiteral("/" TALVORO_SHIPPED_DATA_FROM_BIN "/") + folderName);
    return places;
}

ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces& places)
{
    if (!places.overrideDir.isEmpty())
        return {withSlash(places.overrideDir), {}};
    if (isPortableFolder(places.programFileDir))
        return {withSlash(places.programFileDir), {}};

    const QString dir = QDir(places.userDataHome).filePath(places.folderName);
    if (!QDir(places.shippedDataDir).exists())
        return {{},
                QStringLiteral("%1 cannot set up its folder %2: its data folder %3 is missing. "
                               "Please install the program again.")
                    .arg(places.folderName, dir, places.shippedDataDir)};
    std::error_code error;
    std::filesystem::create_directories(fsPath(dir), error);
    if (!error)
        std::filesystem::copy(fsPath(places.shippedDataDir), fsPath(dir),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing,
                              error);
    if (error)
        return {{},
                QStringLiteral("%1 cannot set up its folder %2 (%3). Its settings, projects and "
                               "frames are kept there, so it cannot start.")
                    .arg(places.folderName, dir, reason(error))};
    return {withSlash(dir), {}};
}

bool useProgramFolder(const QString& folderName)
{
    const ProgramFolderChoice choice =
        chooseProgramFolder(ProgramFolderPlaces::ofThisProgram(folderName));
    if (choice.dir.isEmpty()) {
        messages().showError(choice.error);
        return false;
    }
    setProgramDir(choice.dir);
    return true;
}

} // namespace common
