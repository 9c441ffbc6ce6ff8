#include "common/RuntimeError.h"
#include "settings/ui/QtLanguage.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/TestPaths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace {

// A new user's first steps through the window: what it says before a project, the
// language of Qt's own dialogs, and the signs that an action took effect.
class FirstStepsTest : public testing_support::MainWindowFixture {
protected:
    ~FirstStepsTest() override
    {
        form.reset();
        settings::applyQtLanguage("English"); // Qt's own texts as the other tests know them
    }

    // A window started with English texts.
    void restartInEnglish()
    {
        QFile::copy(testing_support::binaryDir() + "/Talvoro/Language/English.lf",
                    programDir.filePath("Language/English.lf"));
        restart("[Sprache]\nSprache=English\n");
    }

    static QStringList yesNoButtons()
    {
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
        return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
    }

    QString status() const { return form->statusBar()->currentMessage(); }

    // The language typed in the settings dialog, and OK.
    void chooseLanguage(const QString& name)
    {
        QTimer::singleShot(0, form.get(), [&] {
            QLineEdit* language =
                form->Form_Settings->findChild<QComboBox*>("ComboBox1")->lineEdit();
            language->setText(name);
            form->Form_Settings->findChild<QPushButton*>("BitBtn1")->click();
        });
        form->settingsItem->trigger();
    }
};

TEST_F(FirstStepsTest, TheEmptyWindowSaysWhatToDoFirstUntilAProjectIsOpen)
{
    form->show();
    EXPECT_TRUE(form->StartHint->isVisible());
    EXPECT_EQ(form->StartHint->text(), "Datei → Neu: ein neues Projekt erstellen\n"
                                       "Datei → Öffnen: ein vorhandenes Projekt öffnen");
    createProject("Cup");
    EXPECT_FALSE(form->StartHint->isVisible());

    restartInEnglish();
    form->show();
    EXPECT_EQ(form->StartHint->text(), "File → New: create a new project\n"
                                       "File → Open: open an existing project");
    EXPECT_TRUE(form->StartHint->isVisible());
}

TEST_F(FirstStepsTest, QtsOwnButtonsAndDialogsSpeakTheProgramsLanguage)
{
    EXPECT_EQ(yesNoButtons(), QStringList({"&Ja", "&Nein"}));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Speichern unter");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Öffnen");

    restartInEnglish();
    EXPECT_EQ(yesNoButtons(), QStringList({"&Yes", "&No"}));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Save As");

    // A language without a file changes neither the texts on screen nor Qt's; there is no
    // Deutsch.lf either, so English stays on screen and in Qt's texts.
    for (const char* language : {"Klingonisch", "Deutsch"}) {
        chooseLanguage(language);
        EXPECT_EQ(yesNoButtons(), QStringList({"&Yes", "&No"})) << language;
        EXPECT_EQ(form->optionsMenu->title(), "Options") << language;
    }
}

TEST_F(FirstStepsTest, TakeOverAndExportSayWhatTheyDid)
{
    createProject("Cup");
    EXPECT_EQ(status(), "");
    form->takeOverButton->click();
    EXPECT_EQ(status(), "Koordinaten übernommen");

    form->numberEdit->setText("7");
    form->nameEdit->setText("Huber");
    form->addJumperButton->click();
    messages.answerFile(programDir.filePath("elsewhere/list.txt"));
    form->exportButton->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, savePath("")); // the dialog opens in the export folder
    EXPECT_EQ(status(), "Liste gespeichert: " + QDir::toNativeSeparators(savePath("list.txt")));
    EXPECT_TRUE(QFile::exists(savePath("list.txt")));
}

TEST_F(FirstStepsTest, MeasuringBeforeTheTakeOverSaysToTakeTheCoordinatesOver)
{
    createProject("Cup");
    const QString hint = "Bitte zuerst die Koordinaten auf der Seite \"Einstellungen\" mit "
                         "\"Speichern\" übernehmen.";
    form->calculateButton->click();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors()[0], common::msg::invalidFloatOperation() + "\n\n" + hint);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0); // nothing stored

    // After a take-over the runtime's message stands alone.
    for (QLineEdit* edit : form->coordinateEdits())
        edit->setText("0");
    form->takeOverButton->click();
    messages.clear();
    form->calculateButton->click();
    EXPECT_EQ(messages.errors(), QStringList{common::msg::invalidFloatOperation()});
}

TEST_F(FirstStepsTest, TheNumberColumnFitsItsTitle)
{
    const auto fits = [this] {
        QHeaderView* header = form->DBGrid1->horizontalHeader();
        return form->DBGrid1->columnWidth(0) >= header->sectionSizeHint(0) &&
               form->DBGrid1->columnWidth(0) >= 44;
    };
    EXPECT_TRUE(fits());
    restartInEnglish();
    EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Number");
    EXPECT_TRUE(fits());
}

} // namespace
