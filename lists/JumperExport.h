#pragma once

#include "jump/LinePositions.h"
#include "jump/SiteGeometry.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lists {

// The table fields of a jumper line, in order: Nummer, Name, Land, then per jump Weite, XF
// and YF, then WeiteMax.
const QStringList& exportFields();

// The export text: the five geometry lines (the values in the general format with the
// locale's separator), an empty line, the header and one line per row (the texts of
// exportFields() joined by ';'), each line ended by CR LF.
QString exportText(const jump::SiteGeometry& site, const jump::LinePositions& lines,
                   const std::vector<QStringList>& rows);

// Writes `text` into `folder` under the file name (without folder) of `chosenPath`,
// replacing a file of that name. The file appears whole or not at all; a failure throws
// the runtime's file-creation message. Returns the path written.
QString writeExportFile(const QString& folder, const QString& chosenPath, const QString& text);

} // namespace lists
