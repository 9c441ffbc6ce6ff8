#include "jump/JumpRecording.h"
#include "jump/ui/DropDownComboBox.h"
#include "jump/ui/TForm1.h"
#include "lists/StarterList.h"
#include "settings/Language.h"
#include "tests/jump/JumpSessionState.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/JumperValues.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testing_support::readBytes;
using testing_support::writeBytes;

using jump::TForm1;

// A main window in a program folder of its own, with the project Cup open.
class TForm1Lists : public ::testing::Test {
protected:
    jump::JumpSessionState state() const { return jump::JumpSessionState(form->session); }
    void openProject()
    {
        form = std::make_unique<TForm1>(messageTexts, platform, programDir.folder(),
                                        testing_support::fakeAudioSink());
        state().table.create(programDir.filePath("Save/Cup.db"));
        state().projectName = "Cup";
        form->showPageControl();
    }
    QString saveFolder() const { return programDir.filePath("Save") + '/'; }
    QStringList column(const char* field) const
    {
        QStringList texts;
        for (int i = 0; i < state().table.rowCount(); ++i)
            texts << state().table.textAt(i, field);
        return texts;
    }

    testing_support::TemporaryProgramDir programDir;
    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(TForm1Lists, OverviewAddsImportsDeletesAndExports)
{
    openProject();
    EXPECT_EQ(form->numberEdit->maxLength(), 4);
    EXPECT_TRUE(form->countryBox->isEditable());
    EXPECT_EQ(form->countryBox->currentText(), "Deutschland");
    EXPECT_EQ(form->countryBox->count(), 12);
    EXPECT_GE(form->DBGrid1->columnWidth(0), 44); // or as wide as its title needs
    EXPECT_EQ(form->DBGrid1->columnWidth(1), 135);
    EXPECT_EQ(form->DBGrid1->columnWidth(2), 103);

    form->numberEdit->setText("7");
    form->nameEdit->setText("Huber");
    form->countryBox->setCurrentText("Italien");
    form->addJumperButton->click();
    EXPECT_EQ(column("Name"), QStringList{"Huber"});
    EXPECT_EQ(column("Land"), QStringList{"Italien"});
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form->numberEdit->text(), "");
    EXPECT_EQ(form->nameEdit->text(), "");
    EXPECT_EQ(form->countryBox->currentText(), "Italien");

    writeBytes(programDir.filePath("names.txt"), "Maier\nSchmidt\n");
    messages.answerFile(programDir.filePath("names.txt"));
    form->importButton->click();
    EXPECT_EQ(column("Nummer"), QStringList({"7", "08", "09"}));

    // The row picked in the grid is the one deleted.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 1));
    EXPECT_EQ(state().selectedRow, 1);
    form->deleteJumperButton->click();
    EXPECT_EQ(column("Name"), QStringList({"Huber", "Schmidt"}));

    messages.answerFile(std::nullopt);
    form->exportButton->click();
    messages.answerFile(programDir.filePath("elsewhere/list.txt"));
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 1));
    form->exportButton->click();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(state().selectedRow, 1); // left on the last row
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(QDir(saveFolder()).entryList({"*.txt"}), QStringList{"list.txt"});
    const QList<QByteArray> lines = readBytes(saveFolder() + "list.txt").split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], "7;Huber;Italien;;;;;;;;;;;;;;;;\r");
    EXPECT_EQ(lines[8], "09;Schmidt;;;;;;;;;;;;;;;;;\r");
}

TEST_F(TForm1Lists, AJumperWithAMadeJumpIsDeletedOnlyAfterAYes)
{
    testing_support::ScopedLocale locale("de_DE");
    openProject();
    const char* rows[][3] = {{"7", "Huber", ""}, {"8", "Maier", "47,1"}, {"9", "Kurz", " T"}};
    for (const auto& row : rows) {
        state().table.addJumpers({testing_support::jumper(row[0], row[1], "")});
        state().table.last();
        state().table.edit();
        state().table.field("Weite2").setText(row[2]);
        state().table.field("WeiteMax").setText(row[2]);
        state().table.post();
    }
    form->session.rankAnew();
    ASSERT_EQ(form->topTenList->toPlainText(), "#01  47,1m  Maier");
    const auto pick = [&](int row) {
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, 1));
    };

    pick(0); // no results: at once
    form->deleteJumperButton->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(column("Name"), QStringList({"Maier", "Kurz"}));

    pick(0);
    messages.answerNo();
    form->deleteJumperButton->click();
    EXPECT_EQ(messages.questions(),
              QStringList{messageTexts[settings::MessageText::DeleteJumperWithJumps].arg("Maier")});
    EXPECT_TRUE(messages.questions()[0].contains("Maier"));
    EXPECT_EQ(column("Name"), QStringList({"Maier", "Kurz"}));

    pick(1);                           // a time fault is a made jump too
    form->deleteJumperButton->click(); // unanswered: No
    EXPECT_EQ(column("Name"), QStringList({"Maier", "Kurz"}));

    pick(0);
    messages.answerYes();
    form->deleteJumperButton->click();
    EXPECT_EQ(column("Name"), QStringList{"Kurz"});
    EXPECT_EQ(form->topTenList->toPlainText(), ""); // the deleted distance ranks no more
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(TForm1Lists, TabSkipsTheGridAndTheDeleteAndExportButtons)
{
    openProject();
    QStringList stops;
    QWidget* widget = form->numberEdit;
    do {
        if (widget->focusPolicy() & Qt::TabFocus && form->overviewPage->isAncestorOf(widget) &&
            widget->isVisibleTo(form->overviewPage) &&
            !qobject_cast<QComboBox*>(widget->parentWidget()))
            stops << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form->numberEdit);
    EXPECT_EQ(stops, QStringList({"Edit2", "Edit3", "ComboBox1", "Button3", "Button9"}));
}

TEST_F(TForm1Lists, FailuresOfTheListToolsAreShown)
{
    openProject();
    form->deleteJumperButton->click();
    EXPECT_EQ(messages.errors(), QStringList{"Operation bei leerer Datenmenge nicht ausführbar"});
    messages.answerFile(programDir.filePath("missing.txt"));
    form->importButton->click();
    EXPECT_EQ(messages.errors().size(), 2);
    EXPECT_EQ(state().table.rowCount(), 0);
}

TEST_F(TForm1Lists, PrintPreviewFollowsTheTabAndPrintsToPdf)
{
    openProject();
    state().table.addJumpers({testing_support::jumper("1", "Huber", "Deutschland")});
    state().table.addJumpers({testing_support::jumper("2", "Maier", "Polen")});
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 1));
    form->jumpSelector->setCurrentText("3");

    form->pages->setCurrentWidget(form->printPage);
    const QStringList preview = form->starterList->toPlainText().split('\n');
    ASSERT_GE(preview.size(), 8);
    EXPECT_EQ(preview[2], QString::fromUtf8("• Cup •"));
    EXPECT_EQ(preview[5], lists::starterListHeader());
    EXPECT_EQ(preview[7], lists::starterListLine(testing_support::jumper("2", "Maier", "Polen")));
    EXPECT_EQ(state().selectedRow, 0);
    EXPECT_EQ(form->jumpSelector->currentText(), "1");

    const QString pdf = programDir.filePath("starterlist.pdf");
    messages.answerPrinter(std::nullopt);
    form->printButton->click();
    EXPECT_FALSE(QFile::exists(pdf));
    messages.answerPrinter(pdf);
    form->printButton->click();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(messages.errors().isEmpty());
}

TEST_F(TForm1Lists, TopTenOnTheCameraTab)
{
    testing_support::ScopedLocale locale("de_DE");
    openProject();
    for (const char* name : {"Huber", "Maier", "Huber"})
        state().table.addJumpers({testing_support::jumper("", name, "")});
    const char* best[] = {"9,5", "47,1", "3,0"};
    for (int i = 0; i < 3; ++i) {
        state().table.moveTo(i);
        state().table.edit();
        state().table.field("WeiteMax").setText(best[i]);
        state().table.post();
    }
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 1));
    form->session.rankAnew();
    EXPECT_EQ(form->topTenList->toPlainText(), "#01  47,1m  Maier\n#02  09,5m  Huber");
    EXPECT_EQ(state().selectedRow, 0); // the first row of the name that was current
}

TEST_F(TForm1Lists, GeneralTabTakesTheGridsJumper)
{
    openProject();
    for (const char* number : {"7", "8"})
        state().table.addJumpers({testing_support::jumper(number, "", "")});
    form->pages->setCurrentWidget(form->overviewPage);
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
    form->pages->setCurrentWidget(form->generalPage);
    EXPECT_EQ(form->jumperSelector->currentText(), "8");
}

TEST_F(TForm1Lists, StartsInEnglishAndKeepsItWhenTheNewLanguageHasNoFile)
{
    testing_support::ScopedLocale locale("de_DE"); // the coordinate edits' default texts
    QFile::copy(testing_support::binaryDir() + "/Talvoro/Language/English.lf",
                programDir.filePath("Language/English.lf"));
    writeBytes(programDir.filePath("settings.ini"), "[Sprache]\nSprache=English\n");
    openProject();
    EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Number");
    EXPECT_EQ(form->addJumperButton->text(), "Add");
    EXPECT_EQ(form->pages->tabText(form->pages->indexOf(form->overviewPage)), "Overview");

    state().appSettings.LanguageName = "Klingonisch";
    form->takeOverButton->click();
    EXPECT_TRUE(messages.errors().isEmpty());
    EXPECT_EQ(form->addJumperButton->text(), "Add");
    EXPECT_EQ(form->DBGrid1->model()->headerData(8, Qt::Horizontal).toString(), "max Dist.");
}
