#include "lists/JumperList.h"

#include "common/RuntimeError.h"
#include "lists/JumperExport.h"
#include "lists/TextLines.h"

#include <QFile>
#include <QFileInfo>

namespace lists {

const QStringList& countries()
{
    static const QStringList list{
        QStringLiteral("Dänemark"), QStringLiteral("Deutschland"), QStringLiteral("England"),
        QStringLiteral("Finnland"), QStringLiteral("Frankreich"),  QStringLiteral("Griechenland"),
        QStringLiteral("Italien"),  QStringLiteral("Norwegen"),    QStringLiteral("Polen"),
        QStringLiteral("Schweden"), QStringLiteral("Spanien"),     QStringLiteral("Tschechien")};
    return list;
}

void reopen(jump::ProjectTable& table)
{
    table.refresh();
    const QString path = table.filePath();
    table.close();
    table.open(path);
}

void addJumper(jump::ProjectTable& table, const QString& number, const QString& name,
               const QString& country)
{
    table.append();
    table.field(QStringLiteral("Nummer")).setText(number);
    table.field(QStringLiteral("Name")).setText(name);
    table.field(QStringLiteral("Land")).setText(country);
    reopen(table);
}

void deleteJumper(jump::ProjectTable& table)
{
    table.deleteRow();
}

QString exportJumpers(jump::ProjectTable& table, const jump::SiteGeometry& site,
                      const jump::LinePositions& lines, const QString& folder,
                      const QString& chosenPath)
{
    table.last();
    const int count = table.rowCount();
    table.first();
    std::vector<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList texts;
        for (const QString& name : exportFields())
            texts << table.field(name).text();
        rows.push_back(texts);
        table.next();
    }
    return writeExportFile(folder, chosenPath, exportText(site, lines, rows));
}

int importJumpers(jump::ProjectTable& table, const QString& path)
{
    // A pipe or a device would block the window until someone writes to it.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw common::RuntimeError(common::msg::cannotOpenFile(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw common::RuntimeError(common::msg::cannotOpenFile(path));
    const QStringList names = textLines(bytes);
    // One transaction: a long list is one disk sync, and a failure keeps none of it.
    table.beginBatch();
    try {
        for (int i = 0; i < names.size(); ++i) {
            table.append();
            table.field(QStringLiteral("Nummer")).setText(importNumber(i + 1));
            table.field(QStringLiteral("Name")).setText(names[i]);
            table.field(QStringLiteral("Land")).setText(QString());
        }
        table.post();
        table.commitBatch();
    } catch (...) {
        table.rollbackBatch();
        throw;
    }
    reopen(table);
    return int(names.size());
}

} // namespace lists
