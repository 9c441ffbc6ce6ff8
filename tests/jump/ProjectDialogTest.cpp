/*
 * Drives the main window's new-project and open-project paths and checks the caption, the visible
 * pages, the grid and the selectors that result. The fixture records every message and answers the
 * file dialogs ahead of time. The new-project dialog must refuse names that are empty, already
 * used, leave the Save folder, collide with the engine's side files or are too long for a file.
 * Opening must refuse files that are cancelled, missing, not a table, missing a column or held by
 * another program. After each refusal the test checks that the open project and its caption are
 * unchanged.
 */
#include "jump/Project.h"
#include "jump/ui/DropDownComboBox.h"
#include "jump/ui/TForm_Neu.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/JumperValues.h"
#include "tests/support/ProjectRows.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <sqlite3.h>

namespace {

using jump::ProjectTable;

// Adds nothing to MainWindowFixture; the tests reach the window as form and the recorded messages
// as messages.
class ProjectDialogTest : public testing_support::MainWindowFixture {};

TEST_F(ProjectDialogTest, NewProjectIsCreatedInTheSaveFolderAndOpenedEmpty)
{
    form->show();
    // Leftover text is put in the name edit before the dialog opens, so the empty check further
    // down shows that opening the dialog clears it.
    form->Form_Neu->Edit1->setText("left over");
    form->newProjectItem->trigger();
    jump::TForm_Neu* dialog = form->Form_Neu;
    ASSERT_TRUE(dialog->isVisible());
    // No active modal widget means the dialog is shown modeless, and the main window keeps taking
    // input while it is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // the main window stays usable
    EXPECT_EQ(dialog->windowTitle(), "Neues Projekt erstellen");
    EXPECT_TRUE(dialog->Edit1->text().isEmpty());

    // With an empty name, OK neither closes the dialog nor creates anything, so the caption stays
    // at its untitled form.
    dialog->BitBtn1->click(); // no name: nothing happens
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(form->windowTitle(), "Talvoro 1");

    dialog->Edit1->setText("Test");
    dialog->BitBtn1->click();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    // A created project is two entries in the Save folder: the table file Test.db and a folder
    // named Test beside it.
    EXPECT_TRUE(QFileInfo(savePath("Test.db")).isFile());
    EXPECT_TRUE(QFileInfo(savePath("Test")).isDir());
    EXPECT_EQ(form->windowTitle(), "Talvoro - Test");
    EXPECT_TRUE(form->pages->isVisible());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(form->jumperSelector->count(), 0);

    // The same name again is refused; the open project stays as it is.
    form->newProjectItem->trigger();
    dialog->Edit1->setText("Test");
    dialog->BitBtn1->click();
    // A second creation under the same name yields exactly the alreadyExists message, and the
    // dialog stays open so the name can be changed.
    EXPECT_EQ(messages.errors(), QStringList{jump::projectMsg::alreadyExists()});
    EXPECT_TRUE(dialog->isVisible());

    // Cancel closes the dialog and leaves the project opened above in place.
    dialog->BitBtn2->click(); // Cancel
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->windowTitle(), "Talvoro - Test");
}

TEST_F(ProjectDialogTest, NamesThatWouldLeaveTheSaveFolderOrTakeAnEngineFileAreRefused)
{
    // Save/sub is made first, so that a refusal of "sub/Cup" cannot come from a missing folder.
    QDir(programDir.path()).mkpath("Save/sub");
    // The cases are the current and parent folders, both separator kinds, the table suffix itself,
    // and the suffixes of the files the engine keeps beside a table.
    for (const char* name : {"..", ".", "../Cup", "sub/Cup", "Cup\\Cup", "Cup.db", "Cup.db-journal",
                             "Cup.db-wal", "Cup.db-shm", "Cup.db-lock"}) {
        // Messages are cleared on each round, so that every check sees only the error for its own
        // name.
        messages.clear();
        createProject(QString::fromUtf8(name));
        EXPECT_EQ(messages.errors(), QStringList{jump::projectMsg::invalidName(name)}) << name;
        EXPECT_TRUE(form->Form_Neu->isVisible());
        EXPECT_EQ(form->windowTitle(), "Talvoro 1");
    }
    // Nothing may have been written above the Save folder or into sub. "...db" is the file that
    // ".." plus ".db" would give, and the Save folder must still hold only sub.
    EXPECT_FALSE(QFile::exists(programDir.filePath("Cup.db")));
    EXPECT_FALSE(QFile::exists(savePath("sub/Cup.db")));
    EXPECT_FALSE(QFile::exists(savePath("...db")));
    EXPECT_EQ(QDir(savePath("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"sub"});

    // A file whose project name would be such a name is not opened either.
    const QString dots = savePath("...db");
    // The file "...db" is made directly. Its project name, the file name without ".db", is "..",
    // so opening it fails with the same invalidName message.
    ProjectTable::createFile(dots);
    messages.clear();
    messages.answerFile(dots);
    form->openProjectItem->trigger();
    EXPECT_EQ(messages.errors(), QStringList{jump::projectMsg::invalidName("..")});
    EXPECT_EQ(form->windowTitle(), "Talvoro 1");
}

TEST_F(ProjectDialogTest, ACreationThatFailsKeepsTheOpenProjectUsable)
{
    // Cup is kept outside the Save folder, so removing Save does not take the open project away
    // with it.
    QTemporaryDir elsewhere;
    ProjectTable cup;
    cup.create(elsewhere.filePath("Cup.db"));
    cup.close();
    messages.answerFile(elsewhere.filePath("Cup.db"));
    form->openProjectItem->trigger();
    ASSERT_EQ(form->windowTitle(), "Talvoro - Cup");

    // With the Save folder gone, creating Open.db fails at the file level rather than at the name
    // check.
    QDir(savePath("")).removeRecursively(); // the Save folder is gone
    messages.clear();
    createProject("Open");
    ASSERT_EQ(messages.errors().size(), 1);
    // The one error must name the file that could not be made.
    EXPECT_TRUE(messages.errors()[0].contains("Open.db")) << messages.errors()[0].toStdString();
    EXPECT_TRUE(form->Form_Neu->isVisible());
    EXPECT_EQ(form->windowTitle(), "Talvoro - Cup");

    // The project goes on taking jumpers.
    form->numberEdit->setText("7");
    form->nameEdit->setText("Huber");
    form->addJumperButton->click();
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
}

TEST_F(ProjectDialogTest, ANameTooLongForAFileIsRefusedBeforeAnythingChanges)
{
    // Cup is opened first, so each refusal below can be checked to leave its caption alone.
    createProject("Cup");
    messages.clear();
    // A 300-character name is refused by the length check before any file or folder is touched.
    createProject(QString(300, 'x'));
    EXPECT_EQ(messages.errors(), QStringList{jump::projectMsg::nameTooLong()});
    EXPECT_EQ(form->windowTitle(), "Talvoro - Cup");

    // The files the engine keeps beside the table need 19 bytes more: 236 are left, an umlaut
    // takes two.
    messages.clear();
    // Traced: 235 x plus ü (two bytes in UTF-8) is 237 bytes, one over the 236 left, so it is
    // refused. 234 plus 2 is exactly 236, so the next name passes.
    createProject(QString(235, 'x') + "ü");
    EXPECT_EQ(messages.errors(), QStringList{jump::projectMsg::nameTooLong()});
    createProject(QString(234, 'x') + "ü");
    // Messages were not cleared after the refusal above, so a count of 1 means the accepted name
    // added no error.
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(savePath(QString(234, 'x') + "ü.db")).isFile());
    EXPECT_EQ(form->windowTitle(), "Talvoro - " + QString(234, 'x') + "ü");
}

// Cup.db outside the Save folder: three jumpers, only the second with a measured first jump.
QString writeCup(const QString& folder)
{
    // The table is written and closed before it is returned, so the window's open path starts from
    // a closed file.
    const QString path = folder + "/Cup.db";
    ProjectTable table;
    table.create(path);
    table.addJumpers({testing_support::jumper("7", "Huber", ""),
                      testing_support::jumper("9", "Meier", ""),
                      testing_support::jumper("12", "Kurz", "")});
    // Row 0, Huber, gets 47,1 as its first distance. storeJump then gives row 1, Meier, a measured
    // jump 1 of 45,3.
    testing_support::storeDistances(table, 0, std::array{"47,1"});
    // Only XCA, YB6, AB3 and BB6 are set, so the test can tell the values read from the file from
    // the ones left at their defaults.
    jump::Jump measured{jump::JumpDistance::fromStored("45,3"), {}, {}, {}, {}};
    measured.site.XCA = 61.5f;
    measured.site.YB6 = -2.5f;
    measured.lines.AB3 = 171;
    measured.lines.BB6 = 533;
    table.storeJump(1, 1, measured);
    table.close();
    return path;
}

TEST_F(ProjectDialogTest, OpenedProjectTakesItsNameCaptionGeometryAndLists)
{
    const testing_support::ScopedLocale locale("de_DE");
    QTemporaryDir elsewhere;
    const QString cup = writeCup(elsewhere.path());

    // The first answer cancels and the second names a file that does not exist; neither opens a
    // project. The first of the two shown entries carries the folder the open dialog starts in.
    messages.answerFile(std::nullopt); // Cancel
    form->openProjectItem->trigger();
    messages.answerFile(elsewhere.filePath("Gone.db"));
    form->openProjectItem->trigger();
    EXPECT_EQ(form->windowTitle(), "Talvoro 1");
    EXPECT_TRUE(form->pages->isHidden());
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, savePath("")); // the open dialog starts in Save/

    messages.answerFile(cup);
    form->openProjectItem->trigger();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(form->windowTitle(), "Talvoro - Cup");
    EXPECT_FALSE(form->pages->isHidden());
    // The first row is current, with jump 1 shown.
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(form->jumperSelector->currentText(), "7");
    EXPECT_EQ(form->jumperSelector->count(), 3);
    EXPECT_EQ(form->jumperName->text(), "Huber");
    EXPECT_EQ(form->jumpSelector->currentText(), "1");
    EXPECT_EQ(form->Label_Weite->text(), "47,1 m");
    // The top ten is ordered by distance, so Huber's 47,1 comes before Meier's 45,3.
    EXPECT_EQ(form->topTenList->toPlainText(), "#01  47,1m  Huber\n#02  45,3m  Meier");
    EXPECT_TRUE(form->starterList->toPlainText().contains("Meier"));
    // The geometry of Meier's first jump, the last measured one.
    EXPECT_EQ(form->Edit_XCA->text(), "61,5");
    EXPECT_EQ(form->Edit_YB6->text(), "-2,5");
    EXPECT_EQ(form->Edit_YCA->text(), "0");
    // The AB3 panel sits at 720 − 171 = 549. Lines not stored in the file keep the label "360".
    EXPECT_EQ(form->linePanel("AB3")->x(), 720 - 171);
    EXPECT_EQ(form->lineLabel("AB3")->text(), "171");
    EXPECT_EQ(form->lineLabel("BB6")->text(), "533");
    EXPECT_EQ(form->lineLabel("AF0")->text(), "360"); // landing lines and buoy 4 untouched
    EXPECT_EQ(form->lineLabel("AB4")->text(), "360");

    // A file that is no project table: the engine's message, nothing else changes.
    QFile junk(elsewhere.filePath("Junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    messages.answerFile(junk.fileName());
    form->openProjectItem->trigger();
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(form->windowTitle(), "Talvoro - Cup");

    // A table lacking a field the program writes is refused the same way; the open project
    // keeps its current row, so the next store lands where it belongs.
    const QString noNumber = elsewhere.filePath("NoNumber.db");
    // The inner block ends foreign's lifetime before raw SQLite opens the same file and drops the
    // Nummer column.
    ProjectTable::createFile(noNumber);
    {
        ProjectTable foreign;
        foreign.open(noNumber);
        foreign.addJumpers({testing_support::jumper("", "Fremd", "")});
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(noNumber).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE JumperRecord DROP COLUMN Nummer", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    messages.clear();
    messages.answerFile(noNumber);
    form->openProjectItem->trigger();
    // The refusal names both the file and the missing column.
    EXPECT_EQ(messages.errors(), QStringList{jump::tableMsg::missingField(noNumber, "Nummer")});
    EXPECT_EQ(form->windowTitle(), "Talvoro - Cup");
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    // Switching to Übersicht makes the grid visible. grab() then paints it, and the cell in column
    // 8 must still read Cup's 47,1 on row 0.
    for (int i = 0; i < form->pages->count(); ++i) {
        if (form->pages->tabText(i) == QString::fromUtf8("Übersicht"))
            form->pages->setCurrentIndex(i);
    }
    ASSERT_TRUE(form->pages->currentWidget()->isAncestorOf(form->DBGrid1));
    form->DBGrid1->grab();
    EXPECT_EQ(form->DBGrid1->model()->data(form->DBGrid1->model()->index(0, 8)), "47,1");

    // Another program holding the project: refused with its name.
    createProject("Other"); // lets go of Cup
    ProjectTable other;
    other.open(cup);
    messages.clear();
    messages.answerFile(cup);
    form->openProjectItem->trigger();
    EXPECT_EQ(messages.errors(),
              QStringList{jump::tableMsg::inUse(QFileInfo(cup).absoluteFilePath())});
}

} // namespace
