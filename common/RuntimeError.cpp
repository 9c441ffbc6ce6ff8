#include "common/RuntimeError.h"

namespace common {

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
QString floatDivisionByZero() { return QStringLiteral("Gleitkommadivision durch Null"); }
QString invalidFloatOperation() { return QStringLiteral("Ungültige Gleitkommaoperation"); }
} // namespace msg

} // namespace common
