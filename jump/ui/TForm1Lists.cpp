// The jumper list, the top ten and the starter list.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "jump/ui/DropDownComboBox.h"
#include "lists/StarterList.h"
#include "lists/ui/StarterListPrinting.h"

#include <QComboBox>
#include <QDate>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

namespace jump {

// Wires the jumper list, the top ten and the starter list. The list buttons call the session or
// print, switching pages runs generalPageShown or printPageShown, and the grid's current row goes
// to session.chooseRow. The session answers through showSelectedRow, showTopTen, showStatus and
// showStarterList, which only fill widgets. Tab and row handlers run inside common::guarded with
// messages_.
void TForm1::connectLists()
{
    onClick(addJumperButton, [this] { addJumper(); });
    onClick(deleteJumperButton, [this] { deleteJumper(); });
    onClick(exportButton, [this] { exportJumpers(); });
    onClick(importButton, [this] { importJumpers(); });
    onClick(printButton, [this] { printStarterList(); });
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (pages->currentWidget() == generalPage)
            common::guarded(messages_, [this] { generalPageShown(); });
        else if (pages->currentWidget() == printPage)
            common::guarded(messages_, [this] { printPageShown(); });
    });

    // The row picked in the grid is the table's current row, and the other way round.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, as when the current row is cleared, is not passed on.
                if (current.isValid())
                    common::guarded(messages_, [&] { session.chooseRow(current.row()); });
            });
}

void TForm1::showSelectedRow(int position, const QString& name)
{
    jumperName->setText(name);
    // Keeps the current column; with no current index the column is -1 and becomes 0.
    const int column = std::max(DBGrid1->currentIndex().column(), 0);
    // A position outside the rows, such as -1, leaves the grid's row as it is while the name is
    // still shown; a changed row emits currentRowChanged and so reaches session.chooseRow.
    if (position >= 0 && position < DBGrid1->model()->rowCount())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(position, column));
}

void TForm1::addJumper()
{
    session.addJumper(numberEdit->text(), nameEdit->text(), countryBox->currentText());
    // The edits are cleared only after session.addJumper returns, so if it throws, the typed text
    // stays.
    numberEdit->clear();
    nameEdit->clear();
}

void TForm1::deleteJumper()
{
    session.deleteJumper();
}

void TForm1::exportJumpers()
{
    session.exportJumpers();
}

void TForm1::importJumpers()
{
    session.importJumpers();
}

void TForm1::generalPageShown()
{
    session.chooseCurrentJumper();
}

void TForm1::showTopTen(const QStringList& lines)
{
    topTenList->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm1::showStatus(const QString& message, int shown_ms)
{
    // A shown_ms of 0 keeps the message until another replaces it.
    statusBar()->showMessage(message, shown_ms);
}

void TForm1::printPageShown()
{
    session.showStarterList();
}

void TForm1::showStarterList(const QString& projectName, const std::vector<Jumper>& jumpers)
{
    // The list is dated with today's date.
    lists::buildStarterList(*starterList->document(), projectName, QDate::currentDate(), jumpers);
}

void TForm1::printStarterList()
{
    QPrinter printer;
    // When no printer is chosen, nothing is printed and no error is raised.
    if (!messages_.choosePrinter(printer))
        return;
    // A failed print is reported by throwing a RuntimeError with the text from lists::printFailed.
    if (!lists::printStarterList(*starterList->document(), printer))
        throw common::RuntimeError(lists::printFailed());
}

} // namespace jump
