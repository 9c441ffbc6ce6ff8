#pragma once

#include "jump/JumperRecord.h"
#include "jump/values/Jump.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace jump {

class ProjectTable;

// The distance of a stored jump as the distance label shows it: "-" while the jump is not
// made; in metres the text and " m"; in feet the text (cut to three characters when longer
// than four) converted to whole feet, right-aligned in three characters, and " ft".
// Throws the conversion message when the text is no number in feet.
QString storedDistanceDisplay(const QString& stored, bool metresFirst);

// Sets WeiteMax of the row being edited from its five distances.
void recomputeWeiteMax(ProjectTable& table);

// Writes the jump into the current row (a table without rows gets a new one) with the
// geometry and lines it was measured with, and recomputes WeiteMax. Nothing is posted.
void writeJump(ProjectTable& table, int n, const Jump& jump);

// Appends the time-fault mark " T" to the jump's text (cut to the field's size) and
// recomputes WeiteMax. Nothing is posted.
void markTimeFault(ProjectTable& table, int jump);

// The jumper of a posted row, without moving the current row.
Jumper jumperAt(const ProjectTable& table, int position);
// Every posted row's jumper, in table order.
std::vector<Jumper> jumpers(const ProjectTable& table);
// Every posted row's name and best distance, in table order: all the top ten reads, after
// every stored jump.
std::vector<Standing> standings(const ProjectTable& table);

// Appends the jumpers' numbers, names and countries (each cut to its field's size) in one
// transaction, then opens the table anew. Nothing is checked: empty texts and repeated
// numbers are accepted. All are added or, when one fails, none.
void appendJumpers(ProjectTable& table, const std::vector<Jumper>& jumpers);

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
