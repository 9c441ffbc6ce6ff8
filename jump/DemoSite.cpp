/*
 * Builds the demo site and answers where its points appear to each camera. The geometry comes from
 * the site fields' default texts, with buoy 4 set midway between buoys 3 and 6. Each camera is
 * aimed so that buoys 3 and 6 fall on the default start lines. A camera maps any site point to an
 * exact line value, a depth, a water row and a scale in pixels per metre. The landing cycle
 * functions turn a frame number into the current landing and the splash age.
 */
#include "jump/DemoSite.h"

#include "capture/PictureStrips.h"
#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"

#include <array>
#include <cmath>
#include <numbers>

namespace jump {

namespace fp = common::fp;

// Two cameras are composed into the strips the lines stand on.
static_assert(kPictureWidth == capture::kPictureWidth &&
              kPictureHeight == capture::kPictureHeight &&
              kUpperStripHeight == capture::kUpperStripHeight);

namespace {

// Default line positions; only their buoy 3 and buoy 6 values aim the cameras.
constexpr LinePositions kStartLines;

// Lens heights and horizons that keep the landing area inside each strip.
constexpr double kHeightA_m = 8;
constexpr double kHeightB_m = 12;
constexpr int kHorizonA = 30;
constexpr int kHorizonB = 60;

constexpr std::array<DemoLanding, 6> kLandings{{
    {44.5f, 3.0f},
    {55.5f, -3.5f},
    {63.0f, 4.0f},
    {47.0f, -4.0f},
    {53.0f, 2.5f},
    {66.5f, -2.0f},
}};

double bearing(double fromX, double fromY, double toX, double toY)
{
    return std::atan2(toY - fromY, toX - fromX);
}

DemoCamera makeCamera(double x, double y, const SiteGeometry& site, float line3, float line6)
{
    DemoCamera camera;
    camera.x = x;
    camera.y = y;
    camera.buoy3Bearing = bearing(x, y, site.XB3, site.YB3);
    // remainder wraps the angle into [−π, π], so the turn's sign tells on which side buoy 6 lies.
    const double turn = std::remainder(bearing(x, y, site.XB6, site.YB6) - camera.buoy3Bearing,
                                       2 * std::numbers::pi);
    camera.toward6 = turn < 0 ? -1 : 1;
    if (turn == 0) // both buoys on one sight line: no scale
        throw common::RuntimeError(common::msg::floatDivisionByZero());
    // Buoy 3's direction is 0 by construction and buoy 6's is the unsigned turn; these are tied to
    // line3 and line6.
    camera.columns = aimBetween(0, line3, std::fabs(turn), line6);
    return camera;
}

} // namespace

double DemoCamera::direction(double px, double py) const
{
    // Directions are measured from buoy 3 and are positive toward buoy 6, whichever way the camera
    // turns.
    return toward6 * std::remainder(bearing(x, y, px, py) - buoy3Bearing, 2 * std::numbers::pi);
}

double DemoCamera::lineValue(double px, double py) const
{
    return columns.valueAt(direction(px, py));
}

double DemoCamera::depth(double px, double py) const
{
    // Distance along the viewing axis: the straight distance times the cosine of the angle off
    // columns.aim.
    return std::hypot(px - x, py - y) * std::cos(direction(px, py) - columns.aim);
}

double DemoCamera::waterRow(double px, double py) const
{
    // Example: height 8 m at 8 pixels per metre puts the water 64 rows below the horizon.
    return stripTop + horizonRow + height_m * pixelsPerMetre(px, py);
}

double DemoCamera::pixelsPerMetre(double px, double py) const
{
    return columns.focal / depth(px, py);
}

int wholeLineValue(double exactValue)
{
    // lround rounds halves away from zero: 10.5 gives 11, −10.5 gives −11.
    return int(std::lround(exactValue));
}

SiteGeometry DemoSite::defaultGeometry()
{
    SiteGeometry site;
    for (const SiteField& field : kSiteFields)
        // The default texts are written for a comma locale.
        site.*field.value =
            fp::store(common::parseFloat(QString::fromLatin1(field.defaultText), QLatin1Char(',')));
    // Buoy 4 is overwritten after the loop, so whatever its field defaults hold is replaced by the
    // midpoint.
    site.XB4 = fp::store((double(site.XB3) + site.XB6) / 2);
    site.YB4 = fp::store((double(site.YB3) + site.YB6) / 2);
    return site;
}

DemoSite::DemoSite(const SiteGeometry& geometry)
    : geometry_(geometry),
      cameraA_(makeCamera(geometry.XCA, geometry.YCA, geometry, kStartLines.AB3, kStartLines.AB6)),
      cameraB_(makeCamera(geometry.XCB, geometry.YCB, geometry, kStartLines.BB3, kStartLines.BB6))
{
    cameraA_.height_m = kHeightA_m;
    cameraA_.stripTop = 0;
    cameraA_.stripHeight = kUpperStripHeight;
    cameraA_.horizonRow = kHorizonA;
    cameraB_.height_m = kHeightB_m;
    cameraB_.stripTop = kLowerStripTop;
    cameraB_.stripHeight = kLowerStripHeight;
    cameraB_.horizonRow = kHorizonB;
}

LinePositions DemoSite::buoyLines() const
{
    const SiteGeometry& s = geometry_;
    LinePositions lines;
    // Rounded to whole pixels, as an operator would set the lines.
    lines.AB3 = wholeLineValue(cameraA_.lineValue(s.XB3, s.YB3));
    lines.AB4 = wholeLineValue(cameraA_.lineValue(s.XB4, s.YB4));
    lines.AB6 = wholeLineValue(cameraA_.lineValue(s.XB6, s.YB6));
    lines.BB3 = wholeLineValue(cameraB_.lineValue(s.XB3, s.YB3));
    lines.BB4 = wholeLineValue(cameraB_.lineValue(s.XB4, s.YB4));
    lines.BB6 = wholeLineValue(cameraB_.lineValue(s.XB6, s.YB6));
    return lines;
}

std::span<const DemoLanding> demoLandings()
{
    return kLandings;
}

std::optional<SplashAt> splashAt(std::int64_t frame)
{
    if (frame < 0)
        return std::nullopt;
    // Negative before touchdown in each cycle; a splash lasts kSplashFrames frames from touchdown.
    const int age = int(frame % kFramesPerLanding) - kTouchdownFrame;
    if (age < 0 || age >= kSplashFrames)
        return std::nullopt;
    // The cycle index wraps around the six landings: the seventh cycle repeats landing 0.
    return SplashAt{int((frame / kFramesPerLanding) % std::int64_t(kLandings.size())), age};
}

std::int64_t touchdownFrame(int landing)
{
    // The first splash frame of the landing's first cycle, with age 0 in splashAt.
    return std::int64_t(landing) * kFramesPerLanding + kTouchdownFrame;
}

} // namespace jump
