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

// Where a jump block's stored geometry goes in a Jump; buoy 4 is not stored.
const std::pair<const char*, float SiteGeometry::*> kJumpSite[] = {
    {"XCA", &SiteGeometry::XCA}, {"YCA", &SiteGeometry::YCA}, {"XCB", &SiteGeometry::XCB},
    {"YCB", &SiteGeometry::YCB}, {"XB3", &SiteGeometry::XB3}, {"YB3", &SiteGeometry::YB3},
    {"XB6", &SiteGeometry::XB6}, {"YB6", &SiteGeometry::YB6},
};
// The landing lines AF0 and BF0 are stored without their 0.
const std::pair<const char*, float LinePositions::*> kJumpLines[] = {
    {"AF", &LinePositions::AF0},  {"BF", &LinePositions::BF0},  {"AB3", &LinePositions::AB3},
    {"BB3", &LinePositions::BB3}, {"AB6", &LinePositions::AB6}, {"BB6", &LinePositions::BB6},
};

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

void recomputeWeiteMax(ProjectTable& table)
{
    std::array<JumpDistance, JumperRecord::jumpCount> distances;
    for (int n = 1; n <= JumperRecord::jumpCount; ++n)
        distances[n - 1] = JumpDistance::fromStored(table.field(distanceField(n)).text());
    table.field(QStringLiteral("WeiteMax")).setText(bestDistance(distances).text());
}

void writeJump(ProjectTable& table, int n, const Jump& jump)
{
    table.edit();
    table.field(distanceField(n)).setText(jump.distance.text());
    for (const auto& [stem, value] : kJumpSite)
        jumpField(table, stem, n).setFloat(jump.site.*value);
    for (const auto& [stem, value] : kJumpLines)
        jumpField(table, stem, n).setFloat(jump.lines.*value); // whole pixels
    for (const auto& [stem, value] : {std::pair{"XF", jump.XF}, std::pair{"YF", jump.YF}}) {
        if (value)
            jumpField(table, stem, n).setFloat(*value);
        else
            jumpField(table, stem, n).clear();
    }
    recomputeWeiteMax(table);
}

Jumper jumperAt(const ProjectTable& table, int position)
{
    const ProjectTable::Values& values = table.valuesAt(position);
    const auto value = [&values](const QString& name) -> const QVariant& {
        return values[std::size_t(JumperRecord::indexOf(name))];
    };
    const auto jumpValue = [&value](const char* stem, int n) -> const QVariant& {
        return value(JumperRecord::jumpField(QString::fromLatin1(stem), n));
    };
    Jumper jumper;
    jumper.number = value(QStringLiteral("Nummer")).toString();
    jumper.name = value(QStringLiteral("Name")).toString();
    jumper.country = value(QStringLiteral("Land")).toString();
    jumper.best = JumpDistance::fromStored(value(QStringLiteral("WeiteMax")).toString());
    for (int n = 1; n <= JumperRecord::jumpCount; ++n) {
        Jump& jump = jumper.jumps[std::size_t(n - 1)];
        jump.distance = JumpDistance::fromStored(jumpValue("Weite", n).toString());
        for (const auto& [stem, member] : kJumpSite)
            jump.site.*member = jumpValue(stem, n).toFloat();
        for (const auto& [stem, member] : kJumpLines)
            jump.lines.*member = float(jumpValue(stem, n).toInt());
        for (auto [stem, member] : {std::pair{"XF", &Jump::XF}, std::pair{"YF", &Jump::YF}}) {
            const QVariant& stored = jumpValue(stem, n);
            if (!stored.isNull())
                jump.*member = stored.toDouble();
        }
    }
    return jumper;
}

std::vector<Jumper> jumpers(const ProjectTable& table)
{
    std::vector<Jumper> all;
    all.reserve(std::size_t(table.rowCount()));
    for (int position = 0; position < table.rowCount(); ++position)
        all.push_back(jumperAt(table, position));
    return all;
}

std::vector<Standing> standings(const ProjectTable& table)
{
    const auto name = std::size_t(JumperRecord::indexOf(QStringLiteral("Name")));
    const auto best = std::size_t(JumperRecord::indexOf(QStringLiteral("WeiteMax")));
    std::vector<Standing> all;
    all.reserve(std::size_t(table.rowCount()));
    for (int position = 0; position < table.rowCount(); ++position) {
        const ProjectTable::Values& values = table.valuesAt(position);
        all.push_back({values[name].toString(), JumpDistance::fromStored(values[best].toString())});
    }
    return all;
}

void appendJumpers(ProjectTable& table, const std::vector<Jumper>& jumpers)
{
    // One transaction: a long list is one disk sync, and a failure keeps none of it.
    table.beginBatch();
    try {
        for (const Jumper& jumper : jumpers) {
            table.append();
            table.field(QStringLiteral("Nummer")).setText(jumper.number);
            table.field(QStringLiteral("Name")).setText(jumper.name);
            table.field(QStringLiteral("Land")).setText(jumper.country);
        }
        table.post();
        table.commitBatch();
    } catch (...) {
        table.rollbackBatch();
        throw;
    }
    postAndReopen(table, QString());
}

void markTimeFault(ProjectTable& table, int jump)
{
    table.edit();
    TableField distance = table.field(distanceField(jump));
    distance.setText(JumpDistance::fromStored(distance.text()).withTimeFault().text());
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
