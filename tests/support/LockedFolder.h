#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing_support {

// Makes a folder refuse every change (no file made, none deleted) while it lives, for root
// too: root passes over the mode bits, so it gets the immutable flag, which needs a file
// system that has it (ext4, xfs, btrfs; not tmpfs). active() says whether it took.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY))
    {
        if (geteuid() != 0) {
            path_ = path;
            active_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            active_ = setFlag(FS_IMMUTABLE_FL);
        }
    }
    ~LockedFolder()
    {
        if (active_ && path_.isEmpty())
            setFlag(0);
        else if (active_)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (fd_ >= 0)
            ::close(fd_);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool active() const { return active_; }
    static const char* whyNot()
    {
        return "cannot lock a folder here (as root it needs the immutable flag of the file "
               "system, which tmpfs and overlay lack)";
    }

private:
    bool setFlag(int flag)
    {
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = (flags & ~FS_IMMUTABLE_FL) | flag;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    QString path_;
    bool active_ = false;
};

} // namespace testing_support
