#pragma once

#include "jump/ProjectTable.h"

namespace testing_support {

// Stores the stored texts `distances` as jumps 1, 2, ... of the row at `position`, the best
// distance recomputed; an empty text leaves its jump not made.
template <typename Texts>
void storeDistances(jump::ProjectTable& table, int position, const Texts& distances)
{
    int n = 0;
    for (const auto& text : distances) {
        ++n;
        const QString stored(text);
        if (!stored.isEmpty())
            table.storeJump(position, n, {jump::JumpDistance::fromStored(stored), {}, {}, {}, {}});
    }
}

} // namespace testing_support
