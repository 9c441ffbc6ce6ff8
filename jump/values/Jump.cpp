/*
 * Builds distance texts from measured metres and picks the best of a jumper's five distances.
 */
#include "jump/values/Jump.h"

namespace jump {

JumpDistance JumpDistance::measured(float metres)
{
    return JumpDistance(common::formatFixed(metres, 1));
}

JumpDistance bestDistance(const std::array<JumpDistance, kJumpCount>& distances)
{
    std::array<double, kJumpCount> values{};
    for (std::size_t n = 0; n < distances.size(); ++n)
        values[n] = distances[n].metres().value_or(0);
    JumpDistance best;
    for (std::size_t n = 0; n < values.size(); ++n) {
        bool beatsAll = true;
        for (std::size_t other = 0; other < values.size(); ++other) {
            // A tie does not clear beatsAll, so the later of equal largest values wins: values 45,
            // 47, 47, 0, 0 pick jump 3.
            if (other != n && values[n] < values[other])
                beatsAll = false;
        }
        if (beatsAll)
            best = distances[n];
    }
    return best;
}

} // namespace jump
