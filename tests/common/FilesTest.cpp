/*
 * Checks common::deleteFiles on a folder holding matching files, a read-only file, a hidden file,
 * a subfolder whose name matches the pattern, and a link to a read-only file outside the folder.
 * The returned count and the entries left show that only files and links go, and that a failed
 * delete leaves the link target's permissions as they were.
 */
#include "common/Files.h"
#include "tests/support/LockedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        testing_support::LockedFolder locked(dir.filePath("temp"));
        if (!locked.active())
            GTEST_SKIP() << "no way here to make a delete fail";
        EXPECT_EQ(common::deleteFiles(dir.filePath("temp"), "*.bmp"), 0);
    }
    EXPECT_FALSE(QFile::permissions(outside).testFlag(QFile::WriteOwner));

    // With the lock gone, picture1.bmp, .hidden.bmp and the link picture2.bmp make the 3, while
    // sub.bmp is a folder and stays.
    EXPECT_EQ(common::deleteFiles(dir.filePath("temp"), "*.bmp"), 3);
    EXPECT_EQ(QDir(dir.filePath("temp"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"keep.jpg", "sub.bmp"}));
    EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
