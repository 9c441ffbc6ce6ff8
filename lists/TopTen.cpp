#include "lists/TopTen.h"

#include "common/LocaleNumbers.h"

#include <algorithm>
#include <array>
#include <optional>

namespace lists {

namespace {
constexpr int kRanks = 10;
} // namespace

QStringList top10(const std::vector<jump::Standing>& jumpers)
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
    std::array<double, kRanks + 1> bestValue;
    for (int r = 0; r <= kRanks; ++r)
        bestValue[r] = *common::tryParseFloat(best[r], separator);
    std::vector<std::optional<double>> values;
    values.reserve(jumpers.size());
    for (const jump::Standing& jumper : jumpers)
        values.push_back(jumper.best.metres(separator));
    const auto ranked = [&name](const QString& candidate) {
        return std::find(name.begin(), name.end(), candidate) != name.end();
    };

    QStringList lines;
    for (int r = 1; r <= kRanks; ++r) {
        const double bound = bestValue[r - 1];
        for (std::size_t i = 0; i < jumpers.size(); ++i) {
            const auto& v = values[i];
            if (v && *v > bestValue[r] && *v <= bound && !ranked(jumpers[i].name)) {
                best[r] = jumpers[i].best.text();
                bestValue[r] = *v;
                name[r] = jumpers[i].name;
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

} // namespace lists
