#include "lists/TopTen.h"

#include "common/LocaleNumbers.h"
#include "jump/ProjectTable.h"

#include <algorithm>
#include <array>
#include <optional>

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
    // Every text is parsed once, with one look at the locale: the ten passes compare numbers.
    const QChar separator = common::decimalSeparator();
    const auto value = [separator](const QString& text) {
        return common::tryParseFloat(text, separator);
    };
    std::array<double, kRanks + 1> bestValue;
    for (int r = 0; r <= kRanks; ++r)
        bestValue[r] = *value(best[r]);
    std::vector<std::optional<double>> values;
    values.reserve(rows.size());
    for (const RankingRow& row : rows)
        values.push_back(value(row.bestDistance));
    const auto ranked = [&name](const QString& candidate) {
        return std::find(name.begin(), name.end(), candidate) != name.end();
    };

    QStringList lines;
    for (int r = 1; r <= kRanks; ++r) {
        const double bound = bestValue[r - 1];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& v = values[i];
            if (v && *v > bestValue[r] && *v <= bound && !ranked(rows[i].name)) {
                best[r] = rows[i].bestDistance;
                bestValue[r] = *v;
                name[r] = rows[i].name;
            }
        }
        if (bestValue[r] <= 0.1)
            continue; // and no later rank can rise above it
        const QString distance = (bestValue[r] < 10 ? QStringLiteral("0") : QString()) + best[r];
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
    const QStringList names = table.columnTexts(name);
    const QStringList distances = table.columnTexts(QStringLiteral("WeiteMax"));
    std::vector<RankingRow> rows;
    rows.reserve(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.push_back({names[i], distances[i]});
    const QStringList lines = topTenLines(rows);
    table.locate(name, remembered);
    return lines;
}

} // namespace lists
