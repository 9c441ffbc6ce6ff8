#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QFont;
class QPrinter;
class QTextDocument;

namespace jump {
class ProjectTable;
}

namespace lists {

// What the starter list prints of a jumper's row.
struct StarterRow {
    QString number;
    QString name;
    QString country;
    std::array<QString, 6> distances; // Weite1 .. Weite5, WeiteMax
};

// "Courier New" at 13 pixels: the fixed-pitch font of the list and of its preview.
QFont starterListFont();

// The 89-character column header.
QString starterListHeader();

// One fixed-pitch row: number to 5, name to 22 and country to 15 characters (a longer
// name or country cut with an ellipsis), each distance to 8.
QString starterListLine(const StarterRow& row);

// Fills `document` with the starter list of a project: the date right-aligned, the bold
// title, the project line, the underlined header, one line per row and the closing line, in
// the fixed-pitch font; text 20 pixels in from either side.
void buildStarterList(QTextDocument& document, const QString& projectName, const QDate& today,
                      const std::vector<StarterRow>& rows);

// The starter list of the table's rows in table order (`druckansicht`); the table is left
// on its first row.
void druckansicht(QTextDocument& document, jump::ProjectTable& table, const QString& projectName,
                  const QDate& today);

// Prints the whole document as it stands as one document named "Talvoro - Starterlist".
// False when the printer could not be started.
bool printStarterList(const QTextDocument& document, QPrinter& printer);

// The message when the printer could not take the list.
QString printFailed();

} // namespace lists
