/*
 * Helpers that turn a jumper's stored jumps into what the jump screen shows and selects: the
 * distance text in either unit, the jump to select and the picture's name.
 */
#include "jump/JumpRecording.h"

#include "common/LocaleNumbers.h"
#include "jump/Triangulation.h"

namespace jump {

// Example in feet: "105,2" has five characters and becomes "105", so the feet are computed from
// whole metres; "45,3" is parsed in full.
QString storedDistanceDisplay(const QString& stored, bool metresFirst)
{
    if (stored.isEmpty())
        return QStringLiteral("-");
    if (metresFirst)
        return stored + QStringLiteral(" m");
    // A text of more than four characters ("105,2", "45,3 T") keeps its first three.
    const QString number = stored.size() > 4 ? stored.left(3) : stored;
    const double feet = common::parseFloat(number) / kMetresPerFoot;
    return QString::asprintf("%3.0f", feet) + QStringLiteral(" ft");
}

// Walking from the last jump down to the first means the final assignment is the lowest-numbered
// jump without a distance.
int firstJumpWithoutDistance(const Jumper& jumper, int selected)
{
    for (int n = kJumpCount; n >= 1; --n) {
        if (!jumper.jump(n).distance.isMade())
            selected = n;
    }
    return selected;
}

bool hasStoredJump(const Jumper& jumper)
{
    for (int n = 1; n <= kJumpCount; ++n) {
        if (jumper.jump(n).distance.isMade())
            return true;
    }
    return false;
}

QString pictureKey(const Jumper& jumper, const QString& jump)
{
    return jumper.number + QLatin1Char('-') + jumper.name + QLatin1Char('-') + jump;
}

} // namespace jump
