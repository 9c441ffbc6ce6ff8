/*
 * Renders a filter graph as text: each filter gets a dashed separator and its name, then one line
 * per pin with its direction and, when connected, the peer pin as "filter.pin".
 */
#include "capture/GraphText.h"

namespace capture {

QString FilterDisplayName(const FilterPtr& filter)
{
    return filter ? filter->name() : QString();
}

QString PinDisplayName(const PinPtr& pin)
{
    if (!pin)
        return {};
    return FilterDisplayName(pin->filter()) + QLatin1Char('.') + pin->name();
}

QString GraphToText(FilterGraph* graph)
{
    QString text;
    if (!graph)
        return text;
    // Lines end in CR LF; each filter block opens with an empty line, 38 dashes and " Filter : "
    // before the name.
    const QString separator =
        QStringLiteral("\r\n") + QString(38, QLatin1Char('-')) + QStringLiteral("\r\n Filter : ");
    for (const FilterPtr& filter : graph->filters()) {
        text +=
            QStringLiteral("\r\n") + separator + FilterDisplayName(filter) + QStringLiteral("\r\n");
        for (const PinPtr& pin : filter->pins()) {
            text += QStringLiteral("\r\n");
            // An unconnected pin shows only its arrow and tab.
            text += pin->direction() == PinDirection::Output ? QStringLiteral("-->\t")
                                                             : QStringLiteral("<--\t");
            if (const PinPtr other = pin->connectedTo())
                text += PinDisplayName(other);
        }
    }
    return text;
}

} // namespace capture
