#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <sys/mount.h>

namespace testing_support {

// A small file system of its own mounted at `path` and filled up, so writes into it fail with
// "No space left on device" as on a full disk. Where the machine cannot mount one (no
// privilege), mounted() is false and the test skips.
class FullFileSystem {
public:
    explicit FullFileSystem(const QString& path) : path_(path)
    {
        QDir().mkpath(path_);
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, "size=256k") == 0;
        if (mounted_)
            fill();
    }
    ~FullFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Takes up whatever room is left.
    void fill()
    {
        QFile filler(path_ + "/.filler");
        filler.open(QIODevice::Append | QIODevice::Unbuffered);
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    // Frees about `bytes`, so a few writes succeed before the disk is full again.
    void leave(qint64 bytes)
    {
        QFile filler(path_ + "/.filler");
        filler.resize(std::max<qint64>(0, filler.size() - bytes));
    }
    // Remounts it read-only; false where that is not allowed.
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(path_).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // What the file system holds besides the filler.
    QStringList entries() const
    {
        QStringList names =
            QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(".filler");
        return names;
    }

private:
    QString path_;
    bool mounted_ = false;
};

} // namespace testing_support
