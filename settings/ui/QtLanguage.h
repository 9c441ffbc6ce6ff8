#pragma once

#include <QString>

namespace settings {

// Qt's own texts (the Yes and No of the questions, the file and print dialogs) in the
// program's language: Qt's German translations, installed with the program's packages, for
// "Deutsch", Qt's built-in English for any other language. Returns false when the German
// translations are not installed (Qt then speaks English).
bool applyQtLanguage(const QString& languageName);

} // namespace settings
