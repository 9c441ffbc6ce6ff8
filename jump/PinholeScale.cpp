#include "jump/PinholeScale.h"

#include "common/FloatOps.h"

#include <cmath>
#include <numbers>

namespace jump {

namespace fp = common::fp;

double PinholeScale::valueAt(double direction) const
{
    return centre + focal * fp::tan(direction - aim);
}

double PinholeScale::directionAt(double value) const
{
    return aim + fp::atan(fp::divide(value - centre, focal));
}

PinholeScale aimBetween(double direction1, double value1, double direction2, double value2)
{
    PinholeScale scale;
    scale.aim = (direction1 + direction2) / 2;
    scale.centre = (value1 + value2) / 2;
    scale.focal = fp::divide(value2 - scale.centre, fp::tan(direction2 - scale.aim));
    return scale;
}

PinholeScale fitThrough(double d3, double v3, double d4, double v4, double d6, double v6)
{
    // With t = tan(d - aim), (v4 - v3) / (v6 - v4) = (t4 - t3) / (t6 - t4), which reduces to
    // cos(d6 - aim) = k * cos(d3 - aim): one equation in the aim alone.
    const double ratio = fp::divide(v4 - v3, v6 - v4);
    const double k = fp::divide(ratio * std::sin(d6 - d4), std::sin(d4 - d3));
    double aim = std::atan2(k * std::cos(d3) - std::cos(d6), std::sin(d6) - k * std::sin(d3));
    // tan repeats every half turn: take the axis that looks toward the marks.
    const double middle = (d3 + d6) / 2;
    if (std::cos(aim - middle) < 0)
        aim += std::remainder(middle - aim, 2 * std::numbers::pi) > 0 ? std::numbers::pi
                                                                      : -std::numbers::pi;
    PinholeScale scale;
    scale.aim = aim;
    const double t3 = fp::tan(d3 - aim);
    scale.focal = fp::divide(v6 - v3, fp::tan(d6 - aim) - t3);
    scale.centre = v3 - scale.focal * t3;
    return scale;
}

} // namespace jump
