#include "jump/JumpSession.h"

#include "common/MessageService.h"
#include "jump/JumpRecording.h"
#include "lists/JumperExport.h"
#include "lists/JumperList.h"
#include "lists/StarterList.h"
#include "lists/TopTen.h"
#include "settings/Language.h"

#include <QDir>

namespace jump {

void JumpSession::timeFault(int n, const QString& jumperNumber)
{
    markTimeFault(table, n);
    postAndReopen(table, jumperNumber);
    rankAnew();
    view_.markShownDistanceTimeFault();
}

void JumpSession::rankAnew()
{
    const QString name = QStringLiteral("Name");
    const QString remembered = table.field(name).text();
    view_.showTopTen(lists::top10(jumpers(table)));
    // The first row of that name, which need not be the row that was current.
    table.locate(name, remembered);
}

void JumpSession::addJumper(const QString& number, const QString& name, const QString& country)
{
    Jumper jumper;
    jumper.number = number;
    jumper.name = name;
    jumper.country = country;
    appendJumpers(table, {jumper});
}

void JumpSession::deleteJumper()
{
    // Results are lost for good with their row: a jumper with a made jump goes only after a Yes.
    const bool withJumps = table.rowCount() > 0 && hasStoredJump(table);
    if (withJumps && !common::messages().askYesNo(
                         settings::messageText(settings::MessageText::DeleteJumperWithJumps)
                             .arg(table.field(QStringLiteral("Name")).text())))
        return;
    table.deleteRow();
    if (withJumps)
        rankAnew();
}

void JumpSession::exportJumpers(const QString& folder)
{
    const auto chosen = common::messages().chooseSaveFile(
        QString(), folder, QStringLiteral("Textfile (*.txt);;all Files (*.*)"));
    if (!chosen)
        return;
    const QString text = lists::exportText(site, lines, jumpers(table));
    // Left on the last row, as after a walk through every row for the list.
    table.last();
    const QString written = lists::writeExportFile(folder, *chosen, text);
    // The list goes to the export folder whatever folder was picked: say where it is.
    view_.showStatus(settings::messageText(settings::MessageText::ListWritten)
                         .arg(QDir::toNativeSeparators(written)));
}

void JumpSession::importJumpers(const QString& folder)
{
    const auto chosen = common::messages().chooseOpenFile(QString(), folder, QString());
    if (!chosen)
        return;
    appendJumpers(table, lists::importedJumpers(jumpers(table), *chosen));
}

void JumpSession::buildStarterList(QTextDocument& document, const QString& projectName,
                                   const QDate& today)
{
    lists::buildStarterList(document, projectName, today, jumpers(table));
    table.first();
}

} // namespace jump
