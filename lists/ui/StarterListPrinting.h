#pragma once

#include <QString>

class QPrinter;
class QTextDocument;

namespace lists {

// Prints the whole document as it stands as one document named "Talvoro - Starterlist".
// False when the printer could not be started.
bool printStarterList(const QTextDocument& document, QPrinter& printer);

// The message when the printer could not take the list.
QString printFailed();

} // namespace lists
