#include "lists/JumperList.h"

#include "common/RuntimeError.h"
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
Numbering importNumbering(const std::vector<jump::Jumper>& present)
{
    Numbering numbering;
    qint64 highest = 0;
    for (const jump::Jumper& jumper : present) {
        const QString& text = jumper.number;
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

std::vector<jump::Jumper> importedJumpers(const std::vector<jump::Jumper>& present,
                                          const QString& path)
{
    // A pipe or a device would block the window until someone writes to it.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw common::RuntimeError(common::msg::cannotOpenFile(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw common::RuntimeError(common::msg::cannotOpenFile(path));
    const QStringList names = textLines(bytes);
    const Numbering numbering = importNumbering(present);
    std::vector<jump::Jumper> added(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        added[std::size_t(i)].number = importNumber(numbering.first + i, numbering.width);
        added[std::size_t(i)].name = names[i];
    }
    return added;
}

} // namespace lists
