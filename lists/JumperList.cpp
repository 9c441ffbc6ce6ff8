#include "lists/JumperList.h"

#include "common/RuntimeError.h"
#include "jump/JumpRecording.h"
#include "lists/JumperExport.h"
#include "lists/TextLines.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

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

namespace {

struct Numbering {
    qint64 first = 1;
    int width = 2;
};

// A further import goes on after the highest start number the table holds, as wide as that
// number is written: numbers repeated from "01" would leave the later jumpers unreachable
// for the jumper selector, which picks the first row of a number.
Numbering importNumbering(const jump::ProjectTable& table)
{
    Numbering numbering;
    qint64 highest = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString text = table.textAt(row, QStringLiteral("Nummer"));
        if (text.isEmpty() ||
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
            continue;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (ok && number < std::numeric_limits<qint64>::max() / 2 && number >= highest) {
            highest = number;
            numbering.width = std::max(2, int(text.size()));
        }
    }
    numbering.first = highest + 1;
    return numbering;
}

} // namespace

void addJumper(jump::ProjectTable& table, const QString& number, const QString& name,
               const QString& country)
{
    table.append();
    table.field(QStringLiteral("Nummer")).setText(number);
    table.field(QStringLiteral("Name")).setText(name);
    table.field(QStringLiteral("Land")).setText(country);
    jump::postAndReopen(table, QString());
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
    const Numbering numbering = importNumbering(table);
    // One transaction: a long list is one disk sync, and a failure keeps none of it.
    table.beginBatch();
    try {
        for (int i = 0; i < names.size(); ++i) {
            table.append();
            table.field(QStringLiteral("Nummer"))
                .setText(importNumber(numbering.first + i, numbering.width));
            table.field(QStringLiteral("Name")).setText(names[i]);
            table.field(QStringLiteral("Land")).setText(QString());
        }
        table.post();
        table.commitBatch();
    } catch (...) {
        table.rollbackBatch();
        throw;
    }
    jump::postAndReopen(table, QString());
    return int(names.size());
}

} // namespace lists
