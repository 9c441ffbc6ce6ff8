/*
 * Picks a free filter name: `name` itself, else `name` plus " 0001", " 0002" and so on until
 * `taken` refuses none.
 */
#include "capture/MediaPlatform.h"

namespace capture {

QString uniqueFilterName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString unique = name;
    for (int n = 1; taken(unique); ++n)
        unique = name + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
    return unique;
}

} // namespace capture
