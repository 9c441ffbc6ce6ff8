/*
 * Exercises the list tools of the main window's Übersicht and print pages on a project Cup created
 * through the dialog. The tests add jumpers, import names, delete the picked row and export, and
 * check the tab order and how failures are reported. They also check the print preview and PDF
 * output, that the general tab takes the grid's jumper, and that a language file is loaded.
 * Helpers fill the edits and press buttons as a user would, and read back grid columns through the
 * grid's model.
 */
#include "jump/ui/DropDownComboBox.h"
#include "jump/ui/TForm1.h"
#include "lists/StarterList.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/jump/MainWindowFixture.h"
#include "tests/support/JumperValues.h"
#include "tests/support/QtPrinters.h"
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
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testing_support::readBytes;
using testing_support::writeBytes;

// A main window in a program folder of its own, with the project Cup created through its
// dialog; the rows are seen in the grid.
class TForm1Lists : public testing_support::MainWindowFixture {
protected:
    void openProject() { createProject("Cup"); }
    // The trailing slash lets file names be appended directly.
    QString saveFolder() const { return programDir.filePath("Save") + '/'; }
    // Adds a jumper on "Übersicht", as its edits and button do.
    void addJumper(const QString& number, const QString& name, const QString& country)
    {
        form->numberEdit->setText(number);
        form->nameEdit->setText(name);
        form->countryBox->setCurrentText(country);
        form->addJumperButton->click();
    }
    // Selects a cell in column 1; only the row matters to the tools.
    void pick(int row) { form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, 1)); }
    // The grid's column: 0 Nummer, 1 Name, 2 Land.
    QStringList column(int index) const
    {
        const QAbstractItemModel* rows = form->DBGrid1->model();
        QStringList texts;
        for (int row = 0; row < rows->rowCount(); ++row)
            texts << rows->index(row, index).data().toString();
        return texts;
    }
};

} // namespace

TEST_F(TForm1Lists, OverviewAddsImportsDeletesAndExports)
{
    openProject();
    EXPECT_EQ(form->numberEdit->maxLength(), 4);
    EXPECT_TRUE(form->countryBox->isEditable());
    EXPECT_EQ(form->countryBox->currentText(), "Deutschland");
    EXPECT_EQ(form->countryBox->count(), 12);
    // The number column may grow wider than 44 when its title needs more room.
    EXPECT_GE(form->DBGrid1->columnWidth(0), 44); // or as wide as its title needs
    EXPECT_EQ(form->DBGrid1->columnWidth(1), 135);
    EXPECT_EQ(form->DBGrid1->columnWidth(2), 103);

    addJumper("7", "Huber", "Italien");
    EXPECT_EQ(column(1), QStringList{"Huber"});
    EXPECT_EQ(column(2), QStringList{"Italien"});
    // After adding, the number and name edits are cleared, while the country stays for the next
    // jumper.
    EXPECT_EQ(form->numberEdit->text(), "");
    EXPECT_EQ(form->nameEdit->text(), "");
    EXPECT_EQ(form->countryBox->currentText(), "Italien");

    writeBytes(programDir.filePath("names.txt"), "Maier\nSchmidt\n");
    messages.answerFile(programDir.filePath("names.txt"));
    form->importButton->click();
    // The imported names are numbered on from 7, as 08 and 09.
    EXPECT_EQ(column(0), QStringList({"7", "08", "09"}));

    // The row picked in the grid is the one deleted.
    pick(1);
    form->deleteJumperButton->click();
    EXPECT_EQ(column(1), QStringList({"Huber", "Schmidt"}));

    // The first export is cancelled. The second names a file in "elsewhere/", but it is written
    // into the Save folder as list.txt; only the file name is kept.
    messages.answerFile(std::nullopt);
    form->exportButton->click();
    messages.answerFile(programDir.filePath("elsewhere/list.txt"));
    pick(0);
    form->exportButton->click();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // Row 0 was picked before the export, yet the grid ends on the last row.
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1); // left on the last row
    EXPECT_EQ(QDir(saveFolder()).entryList({"*.txt"}), QStringList{"list.txt"});
    const QList<QByteArray> lines = readBytes(saveFolder() + "list.txt").split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[7], "7;Huber;Italien;;;;;;;;;;;;;;;;\r");
    EXPECT_EQ(lines[8], "09;Schmidt;;;;;;;;;;;;;;;;;\r");
}

TEST_F(TForm1Lists, TabSkipsTheGridAndTheDeleteAndExportButtons)
{
    openProject();
    QStringList stops;
    QWidget* widget = form->numberEdit;
    // The loop walks the focus chain once around from the number edit. It collects tab stops on
    // the overview page and skips widgets inside a combo box, which are part of the box. The grid,
    // the delete button and the export button must not appear.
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
    // Deleting from an empty table reports the engine's message. Importing a missing file adds a
    // second error and no rows.
    form->deleteJumperButton->click();
    EXPECT_EQ(messages.errors(), QStringList{"Operation bei leerer Datenmenge nicht ausführbar"});
    messages.answerFile(programDir.filePath("missing.txt"));
    form->importButton->click();
    EXPECT_EQ(messages.errors().size(), 2);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
}

TEST_F(TForm1Lists, PrintPreviewFollowsTheTabAndPrintsToPdf)
{
    openProject();
    addJumper("1", "Huber", "Deutschland");
    addJumper("2", "Maier", "Polen");
    // Row 1 and jump 3 are set first, to show that opening the print page resets the grid to row 0
    // and the jump to 1.
    pick(1);
    form->jumpSelector->setCurrentText("3");

    form->pages->setCurrentWidget(form->printPage);
    const QStringList preview = form->starterList->toPlainText().split('\n');
    ASSERT_GE(preview.size(), 8);
    EXPECT_EQ(preview[2], QString::fromUtf8("• Cup •"));
    EXPECT_EQ(preview[5], lists::starterListHeader());
    EXPECT_EQ(preview[7], lists::starterListLine(testing_support::jumper("2", "Maier", "Polen")));
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(form->jumpSelector->currentText(), "1");

    const QString pdf = programDir.filePath("starterlist.pdf");
    // A null printer answer stands for Cancel and writes nothing; a path produces a file starting
    // with "%PDF".
    messages.answerPrinter(std::nullopt);
    form->printButton->click();
    EXPECT_FALSE(QFile::exists(pdf));
    messages.answerPrinter(pdf);
    form->printButton->click();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(messages.errors().isEmpty());
}

TEST_F(TForm1Lists, GeneralTabTakesTheGridsJumper)
{
    openProject();
    for (const char* number : {"7", "8"})
        addJumper(number, "", "");
    form->pages->setCurrentWidget(form->overviewPage);
    // Row 1 is picked on the overview, so the general page's selector must show that row's number,
    // 8.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
    form->pages->setCurrentWidget(form->generalPage);
    EXPECT_EQ(form->jumperSelector->currentText(), "8");
}

TEST_F(TForm1Lists, StartsInEnglishAndKeepsItWhenTheNewLanguageHasNoFile)
{
    testing_support::ScopedLocale locale("de_DE"); // the coordinate edits' default texts
    // English.lf is copied into the program's Language folder, and the restart names English in
    // the settings text, so the window starts in English.
    QFile::copy(testing_support::binaryDir() + "/Talvoro/Language/English.lf",
                programDir.filePath("Language/English.lf"));
    restart("[Sprache]\nSprache=English\n");
    openProject();
    EXPECT_EQ(form->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Number");
    EXPECT_EQ(form->addJumperButton->text(), "Add");
    EXPECT_EQ(form->pages->tabText(form->pages->indexOf(form->overviewPage)), "Overview");

    // A language typed in the settings dialog that has no file.
    QTimer::singleShot(0, form.get(), [&] {
        auto* language = form->Form_Settings->findChild<QComboBox*>("ComboBox1");
        ASSERT_NE(language, nullptr);
        language->setEditText("Klingonisch");
        form->Form_Settings->findChild<QPushButton*>("BitBtn1")->click();
    });
    form->settingsItem->trigger();
    // With no file for the new language, no error is shown and the English texts stay, including
    // the header of column 8.
    form->takeOverButton->click();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(form->addJumperButton->text(), "Add");
    EXPECT_EQ(form->DBGrid1->model()->headerData(8, Qt::Horizontal).toString(), "max Dist.");
}
