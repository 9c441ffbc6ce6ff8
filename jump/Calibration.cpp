#include "jump/Calibration.h"

#include "common/FloatOps.h"
#include "common/RuntimeError.h"

#include <cmath>
#include <numbers>

namespace jump {

namespace fp = common::fp;

namespace {

float distance(SitePoint p, SitePoint q)
{
    const double dx = double(q.x) - p.x;
    const double dy = double(q.y) - p.y;
    return fp::store(std::sqrt(dx * dx + dy * dy));
}

// Whole metres, dropping the fraction towards zero; a value beyond the 64-bit range is
// the runtime's invalid operation.
double wholeMetres(double value)
{
    if (!(std::fabs(value) < 9.2e18))
        throw common::RuntimeError(common::msg::invalidFloatOperation());
    return std::trunc(value);
}

// The point diametrically opposite the middle buoy on the circle through `from` and the
// middle buoy from which their segment is seen under `angle`.
SitePoint oppositePoint(SitePoint from, float distanceToMiddle, float slope, float angle)
{
    const float k = fp::store(fp::divide(distanceToMiddle, fp::tan(angle)));
    const float phi = fp::store(double(slope) + std::numbers::pi / 2);
    return {fp::store(from.x + double(k) * std::cos(double(phi))),
            fp::store(from.y + double(k) * std::sin(double(phi)))};
}

} // namespace

SitePoint locateCamera(SitePoint b3, SitePoint b4, SitePoint b6, BuoyLines lines,
                       float radiansPerPixel)
{
    const float alpha34 = fp::store((double(lines.b4) - lines.b3) * radiansPerPixel);
    const float alpha46 = fp::store((double(lines.b6) - lines.b4) * radiansPerPixel);
    const float d34 = distance(b3, b4);
    const float d46 = distance(b4, b6);
    // The plain arctangent: the direction of each segment is taken modulo pi.
    const float theta43 = fp::store(fp::atan(fp::divide(double(b3.y) - b4.y, double(b3.x) - b4.x)));
    const float theta64 = fp::store(fp::atan(fp::divide(double(b4.y) - b6.y, double(b4.x) - b6.x)));

    const SitePoint p1 = oppositePoint(b3, d34, theta43, alpha34);
    const SitePoint p2 = oppositePoint(b6, d46, theta64, alpha46);
    const float l = distance(p1, p2);

    // Circle centres.
    const SitePoint m1{fp::store((double(b4.x) + p1.x) / 2), fp::store((double(b4.y) + p1.y) / 2)};
    const SitePoint m2{fp::store((double(b4.x) + p2.x) / 2), fp::store((double(b4.y) + p2.y) / 2)};
    const float r1 = distance(m1, b4);
    const float r2 = distance(b4, m2);
    const float m = distance(m2, m1);

    // Half the common chord: the distance of buoy 4 from the line of centres.
    const double cosAtM1 =
        fp::divide(double(m) * m + double(r1) * r1 - double(r2) * r2, 2.0 * m * r1);
    const float h = fp::store(r1 * std::sin(fp::acos(cosAtM1)));
    const float c2 = fp::store(fp::sqrt(4.0 * r2 * r2 - 4.0 * h * h));
    const float c1 = fp::store(fp::sqrt(4.0 * r1 * r1 - 4.0 * h * h));

    // The camera is the foot of the perpendicular from buoy 4 onto the line P1 P2. Only
    // whole metres decide on which side of P2 it lies.
    const double t1 = std::fabs(wholeMetres(double(l) - c2));
    const double t2 = std::fabs(wholeMetres(c1));
    const double scale = fp::divide(c2, l);
    const double direction = t1 == t2 ? 1.0 : -1.0;
    return {fp::store(p2.x + direction * scale * (double(p1.x) - p2.x)),
            fp::store(p2.y + direction * scale * (double(p1.y) - p2.y))};
}

CameraPositions calibrateCameras(const SiteGeometry& site, const LinePositions& lines,
                                 float radiansPerPixel)
{
    const SitePoint b3{site.XB3, site.YB3};
    const SitePoint b4{site.XB4, site.YB4};
    const SitePoint b6{site.XB6, site.YB6};
    CameraPositions result;
    result.cameraA = locateCamera(b3, b4, b6, {lines.AB3, lines.AB4, lines.AB6}, radiansPerPixel);
    result.cameraB = locateCamera(b3, b4, b6, {lines.BB3, lines.BB4, lines.BB6}, radiansPerPixel);
    return result;
}

} // namespace jump
