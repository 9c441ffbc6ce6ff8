#pragma once

#include "jump/values/Jump.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QFont;
class QTextDocument;

namespace lists {

// "Courier New" at 13 pixels: the fixed-pitch font of the list and of its preview.
QFont starterListFont();

// The 89-character column header.
QString starterListHeader();

// One fixed-pitch row: number to 5, name to 22 and country to 15 characters (a longer
// name or country cut with an ellipsis), then the five distances and the best, each to 8.
QString starterListLine(const jump::Jumper& jumper);

// Fills `document` with the starter list of a project: the date right-aligned, the bold
// title, the project line, the underlined header, one line per jumper and the closing line,
// in the fixed-pitch font; text 20 pixels in from either side.
void buildStarterList(QTextDocument& document, const QString& projectName, const QDate& today,
                      const std::vector<jump::Jumper>& jumpers);

} // namespace lists
