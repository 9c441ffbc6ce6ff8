/*
 * Tests creating and opening projects through the session. A new project is made only in the
 * program's Save folder and only under a non-empty, accepted, unused name. Opening a chosen
 * project file restores the site, the lists and the selection. Cancelling, a missing file or a
 * file that is no project table leave the session as it was. The fixture class gives the program
 * folder an empty Save folder and points the open dialog at the folder that holds "Cup".
 */
#include "common/RuntimeError.h"
#include "jump/Project.h"
#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using testing_support::ScopedLocale;

// The session with a program folder whose Save folder is empty; "Cup" stays open elsewhere.
class JumpSessionProject : public JumpSessionFixture {
protected:
    JumpSessionProject()
    {
        // createProject writes into Save, so the folder has to exist before the first case.
        QDir(program.path()).mkdir("Save");
        // The folder the open dialog starts in, checked when the first shown message's text is
        // compared.
        state.openFolder = dir.path();
    }
    QString savePath(const QString& name) const { return program.filePath("Save/" + name); }

    ScopedLocale locale{"de_DE"};
};

TEST_F(JumpSessionProject, ANewProjectIsMadeInTheSaveFolderOnlyUnderAFreePlainName)
{
    struct Case {
        QString name;
        QString error;
    };
    // Opening for writing creates an empty Taken.db, which makes "Taken" a used name.
    QFile(savePath("Taken.db")).open(QIODevice::WriteOnly);
    // An empty name is refused without any error; "../Up" gets the text projectNameProblem returns
    // for it, and "Taken" gets alreadyExists. Each refusal keeps Cup open and posts no view event.
    for (const Case& c : {Case{"", ""}, Case{"../Up", *jump::projectNameProblem("../Up")},
                          Case{"Taken", jump::projectMsg::alreadyExists()}}) {
        SCOPED_TRACE(c.name.toStdString());
        // Cleared so that each case's errors are compared on their own.
        messages.clear();
        EXPECT_FALSE(session.createProject(c.name));
        EXPECT_EQ(messages.errors(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(state.table.filePath(), QFileInfo(dir.filePath("Cup.db")).absoluteFilePath());
        EXPECT_TRUE(view.events.isEmpty());
    }

    // Success opens the new, empty Save/Test.db and makes the folder Save/Test beside it; the
    // measuring tests keep pictures in such a folder, for example Save/Cup.
    EXPECT_TRUE(session.createProject("Test"));
    EXPECT_EQ(state.table.filePath(), QFileInfo(savePath("Test.db")).absoluteFilePath());
    EXPECT_EQ(state.table.rowCount(), 0);
    EXPECT_TRUE(QFileInfo(savePath("Test")).isDir());
    EXPECT_EQ(state.projectName, "Test");
    EXPECT_EQ(view.events, QStringList{"project Test"});
}

TEST_F(JumpSessionProject, OpeningChoosesTheFirstJumperRestoresTheSiteAndShowsTheLists)
{
    addJumper("7", "Huber", {"47,1"});
    addJumper("8", "Meier", {"45,3"});
    jump::Jump measured{jump::JumpDistance::fromStored("47,1"), {}, {}, {}, {}};
    measured.site.XCA = 61.5f;
    // Only the first jump's site is restored on opening, so jump 1 of row 0 carries XCA 61.5.
    state.table.storeJump(0, 1, measured);
    const QString cup = state.table.filePath();
    // Closed, so that opening has to read the file again.
    state.table.close();

    // Two refused attempts, a cancelled dialog and a file that does not exist; neither opens a
    // table nor posts a view event.
    messages.answerFile(std::nullopt); // Cancel
    session.openChosenProject();
    messages.answerFile(dir.filePath("Gone.db"));
    session.openChosenProject();
    EXPECT_FALSE(state.table.isOpen());
    EXPECT_TRUE(view.events.isEmpty());

    messages.answerFile(cup);
    session.openChosenProject();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(messages.shown()[0].text, dir.path()); // the open dialog starts in its folder
    EXPECT_EQ(state.projectName, "Cup");
    EXPECT_EQ(state.site.XCA, 61.5f);
    // 61.5 is shown as "61,5" because of the de_DE locale.
    EXPECT_EQ(view.coordinates[0], "61,5");
    EXPECT_EQ(view.topTen, QStringList({"#01  47,1m  Huber", "#02  45,3m  Meier"}));
    EXPECT_EQ(view.events, QStringList({"jumper 7", "project Cup"}));
    EXPECT_EQ(view.starterList, QStringList({"Cup", "7 Huber", "8 Meier"}));
    EXPECT_EQ(view.selectedJump, 1);
    // Jump 1 is selected on opening, so its stored 47,1 is shown.
    EXPECT_EQ(view.distance, QStringList({"47,1 m", "-"})); // the selected jump
    EXPECT_EQ(state.pictureKey, "7-Huber-1");
    EXPECT_EQ(state.selectedRow, 0);

    // A file that is no project table is refused and the open project stays.
    QFile junk(dir.filePath("Junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that is no project table; openProject throws for it instead of
    // reporting an error, and Cup stays open.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(session.openProject(junk.fileName(), "Junk"), common::RuntimeError);
    EXPECT_EQ(state.table.filePath(), QFileInfo(cup).absoluteFilePath());
    EXPECT_EQ(state.projectName, "Cup");
}

} // namespace
