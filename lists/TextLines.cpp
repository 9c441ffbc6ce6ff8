/*
 * Splits the bytes of a list file into lines and formats the start numbers of an import.
 */
#include "lists/TextLines.h"

#include "common/IniFile.h"

namespace lists {

QStringList textLines(const QByteArray& bytes)
{
    QString text = common::IniFile::decodeText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    // Only one trailing line ending is dropped: "a\nb\n\n" gives "a", "b" and an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString importNumber(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

} // namespace lists
