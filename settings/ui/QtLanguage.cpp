/*
 * Keeps one German Qt translator for the whole run. Each call removes it first, so switching away
 * from "Deutsch" brings back Qt's English. The catalog is loaded only once and then reinstalled on
 * later calls.
 */
#include "settings/ui/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace settings {

bool applyQtLanguage(const QString& languageName)
{
    static QTranslator german;
    QCoreApplication::removeTranslator(&german);
    if (languageName != QLatin1String("Deutsch"))
        return true;
    if (german.isEmpty() && !german.load(QStringLiteral("qtbase_de"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(&german);
    return true;
}

} // namespace settings
