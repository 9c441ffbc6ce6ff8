#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Makes every delete in a folder fail, for root too, while it lives.
class UndeletableFolder {
public:
    explicit UndeletableFolder(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY))
    {
        if (geteuid() != 0) {
            path_ = path;
            active_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            active_ = setFlag(FS_IMMUTABLE_FL);
        }
    }
    ~UndeletableFolder()
    {
        if (active_ && path_.isEmpty())
            setFlag(0);
        else if (active_)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::close(fd_);
    }
    bool active() const { return active_; }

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

TEST(DeleteFiles, DeletesMatchingFilesAndLinksButNeverChangesALinksTarget)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("temp");
    QDir(dir.path()).mkdir("temp/sub.bmp");
    const QString outside = dir.filePath("elsewhere.bmp");
    for (const QString& name : {outside, dir.filePath("temp/picture1.bmp"),
                                dir.filePath("temp/.hidden.bmp"), dir.filePath("temp/keep.jpg")}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(dir.filePath("temp/picture1.bmp"), QFile::ReadOwner);
    QFile::setPermissions(outside, QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, dir.filePath("temp/picture2.bmp")));

    // Every delete fails: the retry must not make the file the link points to writable.
    {
        UndeletableFolder locked(dir.filePath("temp"));
        if (!locked.active())
            GTEST_SKIP() << "no way here to make a delete fail";
        EXPECT_EQ(common::deleteFiles(dir.filePath("temp"), "*.bmp"), 0);
    }
    EXPECT_FALSE(QFile::permissions(outside).testFlag(QFile::WriteOwner));

    EXPECT_EQ(common::deleteFiles(dir.filePath("temp"), "*.bmp"), 3);
    EXPECT_EQ(QDir(dir.filePath("temp"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"keep.jpg", "sub.bmp"}));
    EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
