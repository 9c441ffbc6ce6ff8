#include "lists/TopTen.h"

#include "common/LocaleNumbers.h"
#include "jump/ProjectTable.h"

#include <algorithm>
#include <array>

namespace lists {

namespace {
constexpr int kRanks = 10;
} // namespace

QStringList topTenLines(const std::vector<RankingRow>& rows)
{
    // Index 0 is the fixed upper bound; it and the rank numbers also keep jumpers named
    // "0" to "10" off the list.
    std::array<QString, kRanks + 1> best;
    std::array<QString, kRanks + 1> name;
    best[0] = QStringLiteral("200");
    name[0] = QStringLiteral("0");
    for (int r = 1; r <= kRanks; ++r) {
        best[r] = QLatin1Char('-') + QString::number(r);
        name[r] = QString::number(r);
    }
    const auto value = [](const QString& text) { return common::tryParseFloat(text); };
    const auto ranked = [&name](const QString& candidate) {
        return std::find(name.begin(), name.end(), candidate) != name.end();
    };

    QStringList lines;
    for (int r = 1; r <= kRanks; ++r) {
        const double bound = *value(best[r - 1]);
        for (const RankingRow& row : rows) {
            const auto v = value(row.bestDistance);
            if (v && *v > *value(best[r]) && *v <= bound && !ranked(row.name)) {
                best[r] = row.bestDistance;
                name[r] = row.name;
            }
        }
        const double rankValue = *value(best[r]);
        if (rankValue <= 0.1)
            continue; // and no later rank can rise above it
        const QString distance = (rankValue < 10 ? QStringLiteral("0") : QString()) + best[r];
        lines << QStringLiteral("#%1  %2m  %3")
                     .arg(r, 2, 10, QLatin1Char('0'))
                     .arg(distance, name[r]);
    }
    return lines;
}

QStringList top10(jump::ProjectTable& table)
{
    const QString name = QStringLiteral("Name");
    const QString remembered = table.field(name).text();
    std::vector<RankingRow> rows;
    for (int i = 0; i < table.rowCount(); ++i)
        rows.push_back({table.textAt(i, name), table.textAt(i, QStringLiteral("WeiteMax"))});
    const QStringList lines = topTenLines(rows);
    table.locate(name, remembered);
    return lines;
}

} // namespace lists
