#pragma once

#include "jump/values/Jump.h"

#include <array>

namespace testing_support {

// A jumper from the stored texts of its row: the five distances and the best, in that order.
inline jump::Jumper jumper(const QString& number, const QString& name, const QString& country,
                           const std::array<QString, 6>& distances = {})
{
    jump::Jumper jumper;
    jumper.number = number;
    jumper.name = name;
    jumper.country = country;
    for (std::size_t n = 0; n < jumper.jumps.size(); ++n)
        jumper.jumps[n].distance = jump::JumpDistance::fromStored(distances[n]);
    jumper.best = jump::JumpDistance::fromStored(distances[5]);
    return jumper;
}

} // namespace testing_support
