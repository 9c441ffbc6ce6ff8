#include "jump/JumpRecording.h"

#include "common/LocaleNumbers.h"
#include "jump/ProjectTable.h"
#include "jump/Triangulation.h"

#include <algorithm>

namespace jump {

namespace {

QString distanceField(int jump)
{
    return JumperRecord::jumpField(QStringLiteral("Weite"), jump);
}

TableField jumpField(ProjectTable& table, const char* stem, int jump)
{
    return table.field(JumperRecord::jumpField(QString::fromLatin1(stem), jump));
}

} // namespace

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

QString bestDistance(const std::array<QString, JumperRecord::jumpCount>& distances)
{
    std::array<double, JumperRecord::jumpCount> values{};
    for (std::size_t n = 0; n < distances.size(); ++n)
        values[n] = common::tryParseFloat(distances[n]).value_or(0);
    QString best;
    for (std::size_t n = 0; n < values.size(); ++n) {
        bool beatsAll = true;
        for (std::size_t other = 0; other < values.size(); ++other) {
            if (other != n && values[n] < values[other])
                beatsAll = false;
        }
        if (beatsAll)
            best = distances[n];
    }
    return best;
}

void recomputeWeiteMax(ProjectTable& table)
{
    std::array<QString, JumperRecord::jumpCount> distances;
    for (int n = 1; n <= JumperRecord::jumpCount; ++n)
        distances[n - 1] = table.field(distanceField(n)).text();
    table.field(QStringLiteral("WeiteMax")).setText(bestDistance(distances));
}

QString storedDistanceText(float distance_m)
{
    return common::formatFixed(distance_m, 1);
}

void writeJump(ProjectTable& table, int jump, const MeasuredJump& measured,
               const SiteGeometry& site, const LinePositions& lines)
{
    table.edit();
    table.field(distanceField(jump)).setText(storedDistanceText(measured.distance_m));
    const std::pair<const char*, float> geometry[] = {
        {"XCA", site.XCA}, {"YCA", site.YCA}, {"XCB", site.XCB}, {"YCB", site.YCB},
        {"XB3", site.XB3}, {"YB3", site.YB3}, {"XB6", site.XB6}, {"YB6", site.YB6},
    };
    for (const auto& [stem, value] : geometry)
        jumpField(table, stem, jump).setFloat(value);
    // The landing lines AF0 and BF0 are stored without their 0.
    const std::pair<const char*, float> lineValues[] = {
        {"AF", lines.AF0},  {"BF", lines.BF0},  {"AB3", lines.AB3},
        {"BB3", lines.BB3}, {"AB6", lines.AB6}, {"BB6", lines.BB6},
    };
    for (const auto& [stem, value] : lineValues)
        jumpField(table, stem, jump).setFloat(value); // whole pixels
    jumpField(table, "XF", jump).setFloat(measured.XF);
    jumpField(table, "YF", jump).setFloat(measured.YF);
    recomputeWeiteMax(table);
}

void markTimeFault(ProjectTable& table, int jump)
{
    table.edit();
    TableField distance = table.field(distanceField(jump));
    distance.setText(distance.text() + QStringLiteral(" T"));
    recomputeWeiteMax(table);
}

void postAndReopen(ProjectTable& table, const QString& jumperNumber)
{
    table.refresh();
    const QString path = table.filePath();
    table.close();
    table.open(path);
    if (!jumperNumber.isEmpty())
        table.locate(QStringLiteral("Nummer"), jumperNumber);
}

int firstJumpWithoutDistance(ProjectTable& table, int selected)
{
    for (int n = JumperRecord::jumpCount; n >= 1; --n) {
        if (table.field(distanceField(n)).isEmpty())
            selected = n;
    }
    return selected;
}

bool hasStoredJump(ProjectTable& table)
{
    for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
        if (!table.field(distanceField(n)).isEmpty())
            return true;
    }
    return false;
}

QString pictureKey(ProjectTable& table, const QString& jump)
{
    return table.field(QStringLiteral("Nummer")).text() + QLatin1Char('-') +
           table.field(QStringLiteral("Name")).text() + QLatin1Char('-') + jump;
}

std::optional<StoredGeometry> findStoredGeometry(ProjectTable& table)
{
    const auto firstJumpXCA = [&table] { return jumpField(table, "XCA", 1).asFloat(); };
    table.last();
    // The first row also ends the search: after deletions its ID can be above 1.
    while (firstJumpXCA() == 0 && table.field(QStringLiteral("ID")).asInteger() > 1 &&
           table.position() > 0)
        table.previous();
    if (firstJumpXCA() == 0)
        return std::nullopt;
    StoredGeometry stored;
    for (std::size_t i = 0; i < kRestoredSiteFields.size(); ++i)
        stored.site[i] = jumpField(table, kRestoredSiteFields[i], 1).asFloat();
    // A file may hold any number; a line value only lies within 1..720.
    for (std::size_t i = 0; i < kRestoredLines.size(); ++i)
        stored.lines[i] =
            std::clamp(jumpField(table, kRestoredLines[i], 1).asInteger(), 1, kPictureWidth);
    return stored;
}

} // namespace jump
