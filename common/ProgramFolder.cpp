#include "common/ProgramFolder.h"

#include "common/Files.h"
#include "common/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {
namespace {

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// access() and not the mode bits: it also says no to root on a read-only or immutable folder.
bool isWritableFolder(const QString& dir)
{
    return ::access(native(dir).constData(), W_OK) == 0;
}

bool isPortableFolder(const QString& dir)
{
    return QDir(dir).exists(QStringLiteral("temp")) && isWritableFolder(dir);
}

// HOME when it names a folder, else the account's home from the password database.
QString accountHome()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    const passwd* account = ::getpwuid(::getuid());
    if (account && account->pw_dir && account->pw_dir[0] == '/')
        return QFile::decodeName(account->pw_dir);
    return {};
}

// Why the folder cannot be set up: the reason in words, or a link to a folder not there.
struct SetUpFailure {
    QString reason;
    QString link;       // the link's path
    QString linkName;   // its name in the program folder; empty for the folder itself
    QString linkTarget; // where it points
};

// Fills the user folder with what it lacks of the shipped data. Each file is written under a
// temporary name and renamed when complete, so a name never holds a cut copy (a later start
// would take it for the user's own). On failure, undo() removes whatever this start made.
class FolderSetUp {
public:
    FolderSetUp(const QString& shipped, const QString& dir) : shipped_(shipped), dir_(dir) {}

    void run()
    {
        makeFolder(dir_, QString());
        QDirIterator it(shipped_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList entries;
        while (it.hasNext())
            entries << it.next();
        entries.sort(); // a folder before what it holds
        for (const QString& source : entries) {
            const QString name = QDir(shipped_).relativeFilePath(source);
            const QString target = QDir(dir_).filePath(name);
            if (QFileInfo(source).isDir())
                makeFolder(target, name);
            else
                copyFile(source, target);
        }
    }

    void undo()
    {
        for (auto made = made_.rbegin(); made != made_.rend(); ++made)
            ::remove(native(*made).constData());
        made_.clear();
    }

private:
    // A missing folder (and its missing parents) is made; a link to a folder that is not
    // there is named as such, so the user can plug the disk in.
    void makeFolder(const QString& path, const QString& name)
    {
        struct stat status {};
        if (::lstat(native(path).constData(), &status) == 0) {
            if (S_ISLNK(status.st_mode) && ::stat(native(path).constData(), &status) != 0) {
                throw SetUpFailure{{}, path, name, QFileInfo(path).symLinkTarget()};
            }
            if (!S_ISDIR(status.st_mode))
                throw SetUpFailure{QStringLiteral("%1 is not a folder").arg(path), {}, {}, {}};
            return;
        }
        const QString parent = QFileInfo(path).path();
        if (parent != path)
            makeFolder(parent, QString());
        if (::mkdir(native(path).constData(), 0777) != 0)
            throw SetUpFailure{fileErrorText(errno), {}, {}, {}};
        made_ << path;
    }

    void copyFile(const QString& source, const QString& target)
    {
        struct stat status {};
        if (::lstat(native(target).constData(), &status) == 0)
            return; // the user's own, whatever it holds
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw SetUpFailure{QStringLiteral("%1: %2").arg(source, in.errorString()), {}, {}, {}};
        const QFileInfo targetInfo(target);
        const QString part =
            targetInfo.dir().filePath(QLatin1Char('.') + targetInfo.fileName() + ".part");
        const int fd =
            ::open(native(part).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            throw SetUpFailure{fileErrorText(errno), {}, {}, {}};
        made_ << part;
        int error = 0;
        char buffer[64 * 1024];
        for (qint64 got; error == 0 && (got = in.read(buffer, sizeof buffer)) > 0;)
            error = writeAll(fd, QByteArrayView(buffer, got));
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(native(part).constData(), native(target).constData()) != 0)
            error = errno;
        if (error != 0)
            throw SetUpFailure{fileErrorText(error), {}, {}, {}};
        made_.last() = target;
    }

    QString shipped_;
    QString dir_;
    QStringList made_; // in the order made
};

} // namespace

ProgramFolderPlaces ProgramFolderPlaces::ofThisProgram(const QString& folderName)
{
    ProgramFolderPlaces places;
    places.overrideDir = qEnvironmentVariable("TALVORO_PROGRAM_DIR");
    places.programFileDir = QCoreApplication::applicationDirPath();
    // Only an absolute XDG_DATA_HOME counts; otherwise the default of the base directory rules.
    places.userDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(places.userDataHome)) {
        const QString home = accountHome();
        places.userDataHome = home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
    }
    places.folderName = folderName;
    places.shippedDataDir = QDir::cleanPath(
        places.programFileDir + QStringLiteral("/" TALVORO_SHIPPED_DATA_FROM_BIN "/") + folderName);
    return places;
}

ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces& places)
{
    ProgramFolderChoice choice;
    if (!places.overrideDir.isEmpty()) {
        choice.dir = withSlash(places.overrideDir);
    } else if (isPortableFolder(places.programFileDir)) {
        choice.dir = withSlash(places.programFileDir);
    } else if (places.userDataHome.isEmpty()) {
        choice.error = QStringLiteral("%1 cannot find this account's home folder: HOME is not "
                                      "set and the account has none. Set HOME or "
                                      "TALVORO_PROGRAM_DIR to a folder of your own.")
                           .arg(places.folderName);
        return choice;
    } else {
        const QString dir = QDir(places.userDataHome).filePath(places.folderName);
        if (!QDir(places.shippedDataDir).exists()) {
            choice.error =
                QStringLiteral("%1 cannot set up its folder %2: its data folder %3 is missing. "
                               "Please install the program again.")
                    .arg(places.folderName, dir, places.shippedDataDir);
            return choice;
        }
        FolderSetUp setUp(places.shippedDataDir, dir);
        try {
            setUp.run();
        } catch (const SetUpFailure& failure) {
            setUp.undo();
            if (!failure.linkTarget.isEmpty())
                choice.error =
                    QStringLiteral("%1 cannot start: its %2folder %3 is a link to %4, "
                                   "which is not there. Connect the disk or stick it "
                                   "is on, or remove the link.")
                        .arg(places.folderName,
                             failure.linkName.isEmpty() ? QString() : failure.linkName + ' ',
                             failure.link, failure.linkTarget);
            else
                choice.error = QStringLiteral("%1 cannot set up its folder %2 (%3). Its "
                                              "settings, projects and frames are kept there, so "
                                              "it cannot start.")
                                   .arg(places.folderName, dir, failure.reason);
            return choice;
        }
        choice.dir = withSlash(dir);
    }
    // A folder that is not there yet is made by whoever writes first.
    if (!isWritableFolder(choice.dir) && errno != ENOENT) {
        const int error = errno;
        choice.notice = QStringLiteral("%1 cannot write into its folder %2 (%3): settings will "
                                       "not be kept when it closes.")
                            .arg(places.folderName, choice.dir, fileErrorText(error));
    }
    return choice;
}

std::optional<QString> useProgramFolder(MessageService& messages, const QString& folderName)
{
    const ProgramFolderChoice choice =
        chooseProgramFolder(ProgramFolderPlaces::ofThisProgram(folderName));
    if (choice.dir.isEmpty()) {
        messages.showError(choice.error);
        return std::nullopt;
    }
    if (!choice.notice.isEmpty())
        messages.showInformation(choice.notice);
    return choice.dir;
}

} // namespace common
