#pragma once

#include "jump/values/Jump.h"

#include <QString>

namespace jump {

// The distance of a stored jump as the distance label shows it: "-" while the jump is not
// made; in metres the text and " m"; in feet the text (cut to three characters when longer
// than four) converted to whole feet, right-aligned in three characters, and " ft".
// Throws the conversion message when the text is no number in feet.
QString storedDistanceDisplay(const QString& stored, bool metresFirst);

// The jump to select after moving to another jumper: the lowest-numbered jump without a
// distance, or `selected` when all five are made.
int firstJumpWithoutDistance(const Jumper& jumper, int selected);

// Whether the jumper holds the text of any made jump (a distance, 0 or a time fault).
bool hasStoredJump(const Jumper& jumper);

// "Nummer" + "-" + "Name" + "-" + jump: the name of the jump's picture.
QString pictureKey(const Jumper& jumper, const QString& jump);

} // namespace jump
