#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lists {

// The lines of a text file: CR LF, LF or a lone CR ends a line, the last line needs no
// ending. The text is UTF-8, or Windows-1252 for older files.
QStringList textLines(const QByteArray& bytes);

// A start number as an import writes it: `number` in decimal with leading zeros up to
// `width` digits ("01" … "09", "10", "11", … with the width 2 of a first import).
QString importNumber(qint64 number, int width = 2);

} // namespace lists
