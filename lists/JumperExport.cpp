/*
 * Turns the site geometry, the line positions and the jumpers into the export text and writes that
 * text to a file. exportText puts the camera and buoy lines first, then the header and one line
 * per jumper. writeExportFile only encodes and stores the text it is given.
 */
#include "lists/JumperExport.h"

#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace lists {

namespace {

QString number(float value)
{
    return common::formatGeneral(value);
}

QString number(const std::optional<double>& value)
{
    // An absent landing coordinate becomes an empty field, so each row still has three fields per
    // jump.
    return value ? common::formatGeneral(*value) : QString();
}

QString exportLine(const jump::Jumper& jumper)
{
    QStringList texts{jumper.number, jumper.name, jumper.country};
    for (const jump::Jump& jump : jumper.jumps)
        texts << jump.distance.text() << number(jump.XF) << number(jump.YF);
    texts << jumper.best.text();
    return texts.join(QLatin1Char(';'));
}

QString buoyLine(const char* buoy, float x, float y, float upper, float lower)
{
    // The upper line is the camera A line of the buoy and the lower line is the camera B line.
    return QStringLiteral("Buoy %1 - X:%2 Y:%3 upper line:%4 lower line:%5")
        .arg(QLatin1String(buoy), number(x), number(y), number(upper), number(lower));
}

} // namespace

QString exportText(const jump::SiteGeometry& site, const jump::LinePositions& lines,
                   const std::vector<jump::Jumper>& jumpers)
{
    QStringList text{
        QStringLiteral("Camera A - X:%1 Y:%2").arg(number(site.XCA), number(site.YCA)),
        QStringLiteral("Camera B - X:%1 Y:%2").arg(number(site.XCB), number(site.YCB)),
        buoyLine("3", site.XB3, site.YB3, lines.AB3, lines.BB3),
        buoyLine("4", site.XB4, site.YB4, lines.AB4, lines.BB4),
        buoyLine("6", site.XB6, site.YB6, lines.AB6, lines.BB6),
        QString(),
        QStringLiteral("Number;Name;Country;Distance1;X1;Y1;Distance2;X2;Y2;Distance3;X3;Y3;"
                       "Distance4;X4;Y4;Distance5;X5;Y5;maxDistance"),
    };
    for (const jump::Jumper& jumper : jumpers)
        text << exportLine(jumper);
    const QString crlf = QStringLiteral("\r\n");
    return text.join(crlf) + crlf;
}

QString writeExportFile(const QString& folder, const QString& chosenPath, const QString& text)
{
    // Only the file name of the chosen path is kept, so choosing a path in another folder still
    // writes into `folder`.
    const QString path = QDir(folder).filePath(QFileInfo(chosenPath).fileName());
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // QSaveFile writes to a temporary file that only commit puts in place, so a short write or a
    // failed commit leaves any older file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw common::RuntimeError(common::msg::cannotCreateFile(path));
    return path;
}

} // namespace lists
