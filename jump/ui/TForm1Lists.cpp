// The jumper list, the top ten and the starter list.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "jump/ui/DropDownComboBox.h"
#include "lists/JumperExport.h"
#include "lists/JumperList.h"
#include "lists/StarterList.h"
#include "lists/TopTen.h"
#include "settings/Language.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

namespace jump {

void TForm1::connectLists()
{
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button2, [this] { Button2Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet2)
            common::guarded([this] { TabSheet2Show(); });
        else if (PageControl1->currentWidget() == TabSheet1)
            common::guarded([this] { druckansicht(); });
    });

    // The row picked in the grid is the table's current row, and the other way round.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    common::guarded([&] { projectTable.moveTo(current.row()); });
            });
    const auto showCurrentRow = [this] {
        if (!projectTable.isOpen())
            return;
        const int row = projectTable.position();
        const int column = std::max(DBGrid1->currentIndex().column(), 0);
        if (row >= 0 && row < DBGrid1->model()->rowCount())
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
    };
    connect(&projectTable, &ProjectTable::currentRowChanged, this, showCurrentRow);
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, showCurrentRow);
}

void TForm1::Button3Click()
{
    Jumper jumper;
    jumper.number = Edit2->text();
    jumper.name = Edit3->text();
    jumper.country = ComboBox1->currentText();
    appendJumpers(projectTable, {jumper});
    Edit2->clear();
    Edit3->clear();
}

void TForm1::Button4Click()
{
    // Results are lost for good with their row: a jumper with a made jump goes only after a Yes.
    const bool withJumps = projectTable.rowCount() > 0 && hasStoredJump(projectTable);
    if (withJumps && !common::messages().askYesNo(
                         settings::messageText(settings::MessageText::DeleteJumperWithJumps)
                             .arg(projectTable.field(QStringLiteral("Name")).text())))
        return;
    projectTable.deleteRow();
    if (withJumps)
        rebuildTopTen();
}

void TForm1::Button7Click()
{
    const auto chosen = common::messages().chooseSaveFile(
        QString(), appSettings.DatabaseFolder, QStringLiteral("Textfile (*.txt);;all Files (*.*)"));
    if (!chosen)
        return;
    const QString text = lists::exportText(site, lines, jumpers(projectTable));
    // Left on the last row, as after a walk through every row for the list.
    projectTable.last();
    const QString written = lists::writeExportFile(appSettings.DatabaseFolder, *chosen, text);
    // The list goes to the export folder whatever folder was picked: say where it is.
    statusBar()->showMessage(settings::messageText(settings::MessageText::ListWritten)
                                 .arg(QDir::toNativeSeparators(written)));
}

void TForm1::Button9Click()
{
    const auto chosen =
        common::messages().chooseOpenFile(QString(), appSettings.DatabaseFolder, QString());
    if (!chosen)
        return;
    appendJumpers(projectTable, lists::importedJumpers(jumpers(projectTable), *chosen));
}

void TForm1::TabSheet2Show()
{
    setJumperSelector(projectTable.field(QStringLiteral("Nummer")).text());
}

void TForm1::top10()
{
    rebuildTopTen();
    ComboBox2Change();
}

void TForm1::rebuildTopTen()
{
    const QString name = QStringLiteral("Name");
    const QString remembered = projectTable.field(name).text();
    RichEdit3->setPlainText(lists::top10(jumpers(projectTable)).join(QLatin1Char('\n')));
    // The first row of that name, which need not be the row that was current.
    projectTable.locate(name, remembered);
}

void TForm1::druckansicht()
{
    lists::buildStarterList(*RichEdit1->document(), ProjectName, QDate::currentDate(),
                            jumpers(projectTable));
    projectTable.first();
    const QSignalBlocker noChangeAction(ComboBox2);
    ComboBox2->setCurrentIndex(ComboBox2->findText(QStringLiteral("1")));
}

void TForm1::Button2Click()
{
    QPrinter printer;
    if (!common::messages().choosePrinter(printer))
        return;
    if (!lists::printStarterList(*RichEdit1->document(), printer))
        throw common::RuntimeError(lists::printFailed());
}

} // namespace jump
