#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lists {

// The lines of a text file: CR LF, LF or a lone CR ends a line, the last line needs no
// ending. The text is UTF-8, or Windows-1252 for older files.
QStringList textLines(const QByteArray& bytes);

// The start number an import gives its i-th name (from 1): "01" … "09", then "10", "11", …
QString importNumber(int i);

} // namespace lists
