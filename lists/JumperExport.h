#pragma once

#include "jump/values/Jump.h"

#include <QString>

#include <vector>

namespace lists {

// The export text: the five geometry lines, an empty line, the header and one line per
// jumper, each line ended by CR LF. A jumper's line joins with ';' the stored texts of
// Nummer, Name, Land, then per jump Weite, XF and YF, then WeiteMax; numbers are in the
// general format with the locale's separator.
QString exportText(const jump::SiteGeometry& site, const jump::LinePositions& lines,
                   const std::vector<jump::Jumper>& jumpers);

// Writes `text` into `folder` under the file name (without folder) of `chosenPath`,
// replacing a file of that name. The file appears whole or not at all; a failure throws
// the runtime's file-creation message. Returns the path written.
QString writeExportFile(const QString& folder, const QString& chosenPath, const QString& text);

} // namespace lists
