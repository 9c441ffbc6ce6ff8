/*
 * File helpers over Qt and POSIX calls. deleteFiles is a wildcard delete that retries once with
 * write permission. The write helpers return the failing call's errno instead of a bool, and
 * fileErrorText turns that number into a message.
 */
#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace common {

int deleteFiles(const QString& folder, const QString& pattern)
{
    QDir dir(folder);
    const QStringList names =
        dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int deleted = 0;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (QFile::remove(path)) {
            ++deleted;
            continue;
        }
        // A link is deleted itself; its target, wherever it lies, is never touched.
        if (QFileInfo(path).isSymLink())
            continue;
        // Adds owner write permission to whatever bits the file already had, before the second
        // attempt.
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser);
        if (QFile::remove(path))
            ++deleted;
    }
    return deleted;
}

int writeAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        // errno is returned at once, before another call can overwrite it; an interrupted write is
        // simply retried.
        if (written < 0 && errno != EINTR)
            return errno;
        if (written > 0)
            done += written;
    }
    return 0;
}

int writeWholeFile(const QString& path, QByteArrayView bytes)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    // close is still called after a failed write. Its own error is reported only when the writes
    // succeeded, so the first failure wins.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

QString fileErrorText(int error)
{
    // The system says "No space left on device"; "Unknown error" once the number is lost.
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("disk full");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace common
