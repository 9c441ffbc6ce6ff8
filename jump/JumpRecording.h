#pragma once

#include "jump/JumperRecord.h"
#include "jump/LinePositions.h"
#include "jump/SiteGeometry.h"

#include <QString>

#include <array>
#include <optional>

namespace jump {

class ProjectTable;

// The distance of a stored jump as the distance label shows it: "-" while the jump is not
// made; in metres the text and " m"; in feet the text (cut to three characters when longer
// than four) converted to whole feet, right-aligned in three characters, and " ft".
// Throws the conversion message when the text is no number in feet.
QString storedDistanceDisplay(const QString& stored, bool metresFirst);

// The jumper's best counted distance among the texts of jumps 1 to 5: the highest-numbered
// of the largest values wins; a text that does not parse (not made, time fault) counts 0.
QString bestDistance(const std::array<QString, JumperRecord::jumpCount>& distances);

// Sets WeiteMax of the row being edited from its five distances.
void recomputeWeiteMax(ProjectTable& table);

// What a stored jump carries besides the geometry.
struct MeasuredJump {
    float distance_m = 0; // S_SF
    float XF = 0;
    float YF = 0;
};

// The distance text stored for a jump: one decimal, the locale's separator.
QString storedDistanceText(float distance_m);

// Writes the jump into the current row (a table without rows gets a new one) with the
// geometry and lines it was measured with, and recomputes WeiteMax. Nothing is posted.
void writeJump(ProjectTable& table, int jump, const MeasuredJump& measured,
               const SiteGeometry& site, const LinePositions& lines);

// Appends the time-fault mark " T" to the jump's text (cut to the field's size) and
// recomputes WeiteMax. Nothing is posted.
void markTimeFault(ProjectTable& table, int jump);

// Posts the row, closes the table and opens its file again; the first row whose "Nummer"
// is `jumperNumber` becomes current (the first row when there is none).
void postAndReopen(ProjectTable& table, const QString& jumperNumber);

// The jump to select after moving to another jumper: the lowest-numbered jump of the
// current row without a distance, or `selected` when all five are made.
int firstJumpWithoutDistance(ProjectTable& table, int selected);

// Whether the current row holds the text of any made jump (a distance, 0 or a time fault).
bool hasStoredJump(ProjectTable& table);

// "Nummer" + "-" + "Name" + "-" + jump of the current row: the name of the jump's picture.
QString pictureKey(ProjectTable& table, const QString& jump);

// The jump-1 geometry kept with the most recent measured jump, restored when a project opens.
inline constexpr std::array<const char*, 8> kRestoredSiteFields{"XCA", "YCA", "XCB", "YCB",
                                                                "XB3", "YB3", "XB6", "YB6"};
inline constexpr std::array<const char*, 4> kRestoredLines{"AB3", "BB3", "AB6", "BB6"};
struct StoredGeometry {
    std::array<double, kRestoredSiteFields.size()> site{};
    std::array<int, kRestoredLines.size()> lines{};
};

// Goes back from the last row to the last one with a measured first jump (XCA1 not 0) and
// reads its jump-1 geometry; nullopt when no row has one. The row reached stays current.
std::optional<StoredGeometry> findStoredGeometry(ProjectTable& table);

} // namespace jump
