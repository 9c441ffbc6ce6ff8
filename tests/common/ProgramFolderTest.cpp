/*
 * Tests how common::chooseProgramFolder picks the data folder from a ProgramFolderPlaces. The
 * places are an override, the program file's folder, the user data home, a folder name and the
 * shipped data. An override, or a writable program-file folder like portable (which, unlike bin,
 * holds a temp folder), is used as it is. Otherwise a folder under the data home is made and
 * filled from the shipped data, and later starts keep the user's changes there. A refused start
 * gives an empty dir and an error text and leaves nothing behind. An unwritable folder instead
 * gives a notice that useProgramFolder shows.
 */
#include "common/ProgramFolder.h"

#include "common/Files.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using testing_support::FullFileSystem;
using testing_support::LockedFolder;
using testing_support::readBytes;
using testing_support::writeBytes;

// A machine in a temporary folder: the shipped data of an installed Talvoro, a portable
// program folder beside its program file, and a home without a data folder yet.
class ProgramFolderTest : public ::testing::Test {
protected:
    // Builds a fresh tree for each test. The shipped data has a language file, a language folder
    // with one sound, Save and temp. Beside it are a portable folder with temp, an empty bin and
    // an empty home. places_ starts as a program installed in bin.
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
    // Lists every entry in home, hidden ones included, so a test can prove that a refused start
    // wrote nothing there.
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
    // The returned dir ends in a slash whichever source it comes from.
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
    // With portable locked, the program-file folder is passed over. The user folder gets Save,
    // temp and the language tree with the shipped file contents.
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
    // temp is removed, so the next start must make it again while leaving the edited language file
    // and Cup.db as they are.
    QDir(path("home/.local/share/Talvoro/temp")).removeRecursively();

    EXPECT_EQ(common::chooseProgramFolder(places_).dir, path("home/.local/share/Talvoro/"));
    EXPECT_EQ(readBytes(path("home/.local/share/Talvoro/Language/Deutsch.lf")),
              "[Strings]\nedited\n");
    EXPECT_EQ(readBytes(path("home/.local/share/Talvoro/Save/Cup.db")), "table");
    EXPECT_TRUE(QDir(path("home/.local/share/Talvoro/temp")).exists());

    // A second data home gets its own folder filled only from the shipped data, so it has no
    // Cup.db.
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
    // With home locked, no folder can be made: dir is empty and the error names the folder that
    // was wanted.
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

TEST_F(ProgramFolderTest, AFullDiskAtTheFirstStartLeavesNothingAndNoCutFileLater)
{
    FullFileSystem disk(path("full"));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    // The shipped data gains a 64 KiB sound. It cannot fit in the 16 KiB left at first, but fits
    // once 256 KiB are left.
    const QByteArray word(64 * 1024, 'w');
    writeBytes(path("share/Talvoro/Language/Deutsch/7.wav"), word);
    places_.userDataHome = path("full/.local/share");

    disk.leave(16 * 1024);
    const common::ProgramFolderChoice refused = common::chooseProgramFolder(places_);
    EXPECT_TRUE(refused.dir.isEmpty());
    // The refused copy reports disk full and leaves the small file system empty, with no part of
    // the folder made.
    EXPECT_TRUE(refused.error.contains("(disk full)")) << refused.error.toStdString();
    EXPECT_EQ(disk.entries(), QStringList());

    disk.leave(256 * 1024);
    // The second start copies in full: both sounds are there, and no other file, hidden ones
    // included, is left beside them.
    ASSERT_EQ(common::chooseProgramFolder(places_).dir, path("full/.local/share/Talvoro/"));
    EXPECT_EQ(readBytes(path("full/.local/share/Talvoro/Language/Deutsch/7.wav")), word);
    EXPECT_EQ(QDir(path("full/.local/share/Talvoro/Language/Deutsch"))
                  .entryList(QDir::Files | QDir::Hidden),
              QStringList({"0.wav", "7.wav"}));
}

TEST_F(ProgramFolderTest, WithoutHomeTheAccountsHomeIsUsedElseTheStartIsRefused)
{
    // HOME and XDG_DATA_HOME are saved, cleared only for the ofThisProgram call and put back right
    // after it. XDG_DATA_HOME is restored only if it was set before.
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    const QString userDataHome =
        common::ProgramFolderPlaces::ofThisProgram(QStringLiteral("Talvoro")).userDataHome;
    qputenv("HOME", home);
    if (!dataHome.isNull())
        qputenv("XDG_DATA_HOME", dataHome);
    // Without HOME, the data home is the home from the account's password entry plus .local/share.
    EXPECT_EQ(userDataHome, QFile::decodeName(::getpwuid(::getuid())->pw_dir) + "/.local/share");

    places_.userDataHome.clear(); // an account without a home
    // An empty userDataHome refuses the start with an error that names HOME.
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_TRUE(choice.dir.isEmpty());
    EXPECT_TRUE(choice.error.contains("HOME")) << choice.error.toStdString();
}

TEST_F(ProgramFolderTest, AFolderThatCannotBeWrittenStartsAfterOneNotice)
{
    // The first start makes the user folder and has nothing to tell.
    ASSERT_TRUE(common::chooseProgramFolder(places_).notice.isEmpty());
    LockedFolder locked(path("home/.local/share/Talvoro"));
    if (!locked.active())
        GTEST_SKIP() << LockedFolder::whyNot();
    // A locked user folder that already exists is still chosen, with a notice that settings will
    // not be kept.
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_EQ(choice.dir, path("home/.local/share/Talvoro/"));
    EXPECT_TRUE(choice.notice.contains("settings will not be kept")) << choice.notice.toStdString();

    // The program shows it once and goes on in that folder.
    testing_support::ScriptedMessages messages;
    // With TALVORO_PROGRAM_DIR set to the chosen folder, useProgramFolder returns that folder and
    // shows the notice as exactly one information message. The variable is cleared again before
    // the check.
    qputenv("TALVORO_PROGRAM_DIR", QFile::encodeName(choice.dir));
    EXPECT_EQ(common::useProgramFolder(messages, QStringLiteral("Talvoro")), choice.dir);
    qunsetenv("TALVORO_PROGRAM_DIR");
    EXPECT_EQ(messages.informations(), QStringList{choice.notice});
}

TEST_F(ProgramFolderTest, ASaveFolderLinkedToAMissingStickIsNamed)
{
    ASSERT_TRUE(QDir(path("home")).mkpath(".local/share/Talvoro"));
    // Save is made a link to a stick folder that does not exist.
    ASSERT_TRUE(QFile::link(path("stick/Save"), path("home/.local/share/Talvoro/Save")));
    const common::ProgramFolderChoice choice = common::chooseProgramFolder(places_);
    EXPECT_TRUE(choice.dir.isEmpty());
    EXPECT_TRUE(choice.error.contains("its Save folder " + path("home/.local/share/Talvoro/Save") +
                                      " is a link to " + path("stick/Save") +
                                      ", which is not there"))
        << choice.error.toStdString();
    // What the start made before it found the link is gone again.
    EXPECT_EQ(QDir(path("home/.local/share/Talvoro"))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Save"});
}

} // namespace
