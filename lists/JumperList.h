#pragma once

#include "jump/LinePositions.h"
#include "jump/ProjectTable.h"
#include "jump/SiteGeometry.h"

#include <QString>
#include <QStringList>

namespace lists {

// The countries the country box offers; any other text may be typed.
const QStringList& countries();

// Appends a jumper with these texts (each cut to its field's size), posts it and opens the
// table anew. Nothing is checked: empty texts and repeated numbers are accepted.
void addJumper(jump::ProjectTable& table, const QString& number, const QString& name,
               const QString& country);

// Removes the table's current row at once.
void deleteJumper(jump::ProjectTable& table);

// Writes the export of every row, in table order, with the window's geometry into `folder`
// under the file name of `chosenPath`; the table is left on its last row. Returns the path
// written.
QString exportJumpers(jump::ProjectTable& table, const jump::SiteGeometry& site,
                      const jump::LinePositions& lines, const QString& folder,
                      const QString& chosenPath);

// Appends one jumper per line of the file, with the line as the name and no country, then
// opens the table anew. An empty table numbers them "01", "02", …; a table with rows goes on
// after its highest start number, with leading zeros to that number's width (at least two).
// All names are added or, when one fails, none. A file that cannot be read or is not a
// regular file adds nothing. Returns the number of jumpers added.
int importJumpers(jump::ProjectTable& table, const QString& path);

} // namespace lists
