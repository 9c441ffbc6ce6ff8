#include "common/ProgramFolder.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::LockedFolder;
using testing_support::readBytes;
using testing_support::writeBytes;

// A machine in a temporary folder: the shipped data of an installed Talvoro, a portable
// program folder beside its program file, and a home without a data folder yet.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char* folder : {"share/Talvoro/Language/Deutsch", "share/Talvoro/Save",
                                   "share/Talvoro/temp", "portable/temp", "bin", "home"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(QLatin1String(folder)));
        writeBytes(path("share/Talvoro/Language/Deutsch.lf"), "[Strings]\n");
        writeBytes(path("share/Talvoro/Language/Deutsch/0.wav"), "RIFF0");
        places_.programFileDir = path("bin");
        places_.userDataHome = path("home/.local/share");
        places_.folderName = QStringLiteral("Talvoro");
        places_.shippedDataDir = path("share/Talvoro");
    }

    QString path(const QString& name) const { return root_.filePath(name); }
    QStringList homeEntries() const
    {
        return QDir(path("home")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root_;
    common::ProgramFolderPlaces places_;
};

TEST_F(ProgramFolderTest, OverrideAndWritablePortableFolderAreUsedAsTheyAre)
{
    places_.programFileDir = path("portable");
    EXPECT_EQ(common::chooseProgramFolder(places_).dir, path("portable") + '/');
    places_.overrideDir = path("elsewhere");
    EXPECT_EQ(common::chooseProgramFolder(places_).dir, path("elsewhere") + '/');
    EXPECT_TRUE(homeEntries().isEmpty());
}

TEST_F(ProgramFolderTest, ReadOnlyPortableFolderGivesAUserFolderWithTheShippedData)
{
    places_.programFileDir = path("portable");
    LockedFolder locked(path("portable"));
    if (!locked.active())
        GTEST_SKIP() << LockedFolder::whyNot();
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_EQ(choice.dir, path("home/.local/share/Talvoro/"));
    EXPECT_TRUE(choice.error.isEmpty());
    const QDir user(choice.dir);
    for (const char* folder : {"Save", "temp", "Language/Deutsch"})
        EXPECT_TRUE(user.exists(QLatin1String(folder))) << folder;
    EXPECT_EQ(readBytes(user.filePath("Language/Deutsch/0.wav")), "RIFF0");
    EXPECT_EQ(readBytes(user.filePath("Language/Deutsch.lf")), "[Strings]\n");
}

TEST_F(ProgramFolderTest, LaterStartsKeepTheUsersFilesAndEachUserHasAFolder)
{
    // The program file's folder of an installed program holds no frame store.
    ASSERT_EQ(common::chooseProgramFolder(places_).dir, path("home/.local/share/Talvoro/"));
    writeBytes(path("home/.local/share/Talvoro/Language/Deutsch.lf"), "[Strings]\nedited\n");
    writeBytes(path("home/.local/share/Talvoro/Save/Cup.db"), "table");
    QDir(path("home/.local/share/Talvoro/temp")).removeRecursively();

    EXPECT_EQ(common::chooseProgramFolder(places_).dir, path("home/.local/share/Talvoro/"));
    EXPECT_EQ(readBytes(path("home/.local/share/Talvoro/Language/Deutsch.lf")),
              "[Strings]\nedited\n");
    EXPECT_EQ(readBytes(path("home/.local/share/Talvoro/Save/Cup.db")), "table");
    EXPECT_TRUE(QDir(path("home/.local/share/Talvoro/temp")).exists());

    places_.userDataHome = path("second");
    EXPECT_EQ(common::chooseProgramFolder(places_).dir, path("second/Talvoro/"));
    EXPECT_FALSE(QFile::exists(path("second/Talvoro/Save/Cup.db")));
}

TEST_F(ProgramFolderTest, ReadOnlyHomeIsToldAndNothingIsWritten)
{
    LockedFolder locked(path("home"));
    if (!locked.active())
        GTEST_SKIP() << LockedFolder::whyNot();
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_TRUE(choice.dir.isEmpty());
    EXPECT_TRUE(choice.error.contains(path("home/.local/share/Talvoro")))
        << choice.error.toStdString();
    EXPECT_TRUE(homeEntries().isEmpty());
}

TEST_F(ProgramFolderTest, MissingShippedDataIsToldAndNothingIsWritten)
{
    places_.shippedDataDir = path("share/Nothing");
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_TRUE(choice.dir.isEmpty());
    EXPECT_TRUE(choice.error.contains(path("share/Nothing"))) << choice.error.toStdString();
    EXPECT_TRUE(homeEntries().isEmpty());
}

} // namespace
