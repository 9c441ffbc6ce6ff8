/*
 * Looks up line ids and button names, converts between line values and pixel left edges, and
 * applies the step rule for moving a line.
 */
#include "jump/values/LinePositions.h"

#include <cmath>

namespace jump {

const LineField* findLine(QStringView id)
{
    for (const auto& line : kLineFields) {
        if (id == QLatin1String(line.id))
            return &line;
    }
    return nullptr;
}

QString lineIdOfButton(QStringView buttonName)
{
    // Seven characters skip "Button_", so "Button_AF0_plus" gives "AF0".
    return buttonName.mid(7, 3).toString();
}

int leftEdgeOf(float lineValue)
{
    // Rounds to the nearest pixel: the value 180.4 gives the left edge 540.
    return kPictureWidth - static_cast<int>(std::lround(lineValue));
}

std::optional<int> stepOfCaption(QStringView caption)
{
    static constexpr struct {
        const char* caption;
        int step;
    } kSteps[] = {{"<<<", -50}, {"<<", -10}, {"<", -1}, {">", 1}, {">>", 10}, {">>>", 50}};
    for (const auto& s : kSteps) {
        if (caption == QLatin1String(s.caption))
            return s.step;
    }
    return std::nullopt;
}

int permittedStep(int step, int leftEdge)
{
    const int moved = leftEdge + step;
    // From left edge 30, a step of -50 would reach -20, so 0 is returned and the line stays where
    // it is.
    return moved >= 0 && moved <= kPictureWidth - 1 ? step : 0;
}

} // namespace jump
