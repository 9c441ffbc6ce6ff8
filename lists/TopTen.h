#pragma once

#include "jump/values/Jump.h"

#include <QStringList>

#include <vector>

namespace lists {

// The top-ten list (`top10`), one line per rank ("#01  47,1m  Huber"), from the jumpers in
// table order. Rank by rank, the first jumper with the largest counted best distance not
// above the rank before (200 above rank 1) whose name none of the ranks holds yet; the ranks
// start out holding the names "0" to "10". The list ends at the first rank not above 0.1.
QStringList top10(const std::vector<jump::Standing>& jumpers);

} // namespace lists
