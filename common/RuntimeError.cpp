/*
 * Builds RuntimeError, keeping its text both as a QString and as a UTF-8 std::string for what(),
 * and words the runtime's messages, inserting the given input or path.
 */
#include "common/RuntimeError.h"

namespace common {

// This relies on text_ being declared before utf8_: members initialise in declaration order, so
// the moved-in text is already in text_ when it is converted.
RuntimeError::RuntimeError(QString text) : text_(std::move(text)), utf8_(text_.toStdString()) {}

namespace msg {
QString invalidFloat(const QString& input)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(input);
}
QString invalidInteger(const QString& input)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(input);
}
QString floatDivisionByZero()
{
    return QStringLiteral("Gleitkommadivision durch Null");
}
QString invalidFloatOperation()
{
    return QStringLiteral("Ungültige Gleitkommaoperation");
}
QString cannotCreateFile(const QString& path)
{
    return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(path);
}
QString cannotOpenFile(const QString& path)
{
    return QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(path);
}
} // namespace msg

} // namespace common
