#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jump {
class ProjectTable;
}

namespace lists {

// What the ranking reads of a jumper's row.
struct RankingRow {
    QString name;
    QString bestDistance; // WeiteMax as stored
};

// The top-ten list, one line per rank ("#01  47,1m  Huber"), from the rows in table order.
// Rank by rank, the first row with the largest parsable best distance not above the rank
// before (200 above rank 1) whose name none of the ranks holds yet; the ranks start out
// holding the names "0" to "10". The list ends at the first rank not above 0.1.
QStringList topTenLines(const std::vector<RankingRow>& rows);

// The top ten of the table's rows (`top10`). Afterwards the first row with the name of the
// row that was current is current.
QStringList top10(jump::ProjectTable& table);

} // namespace lists
