#pragma once

#include "jump/PinholeScale.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <cstdint>
#include <optional>
#include <span>

namespace jump {

// The built-in camera that shows the demo site, and its two cameras as cameras of their own
// (camera A and camera B, composed by the capture engine).
inline const char* const kDemoSiteCameraName = "Demo Site";
inline const char* const kDemoSiteCameraAName = "Demo Site A";
inline const char* const kDemoSiteCameraBName = "Demo Site B";

// A pinhole camera of the demo site. Its sensor stands upright (no tilt), so a point's
// column depends on its direction alone, as the measuring method assumes; the water fills
// the strip because the horizon lies near the strip's top.
struct DemoCamera {
    double x = 0; // ground position, metres
    double y = 0;
    double height_m = 0;     // lens above the water
    double buoy3Bearing = 0; // site bearing of the sight line to buoy 3
    double toward6 = 1;      // +1 when the bearing grows from buoy 3 toward buoy 6, else -1
    PinholeScale columns;    // directions counted from buoy 3 toward buoy 6
    int stripTop = 0;        // picture rows of the strip
    int stripHeight = 0;
    int horizonRow = 0; // within the strip

    // The direction of a ground point, counted from buoy 3 toward buoy 6.
    double direction(double px, double py) const;
    // The exact line value (720 - column) under which the camera sees the point.
    double lineValue(double px, double py) const;
    // The point's distance along the optical axis.
    double depth(double px, double py) const;
    // The picture row where the point meets the water, and pixels per metre there.
    double waterRow(double px, double py) const;
    double pixelsPerMetre(double px, double py) const;
};

// The whole pixel an operator sets a line on for an exact line value.
int wholeLineValue(double exactValue);

// A jump site whose truth is known: two pinhole cameras at the surveyed places, each aimed
// and zoomed so that buoys 3 and 6 fall on the initial buoy lines (180 and 540).
class DemoSite {
public:
    // The default coordinate texts taken over, with buoy 4 halfway between buoys 3 and 6
    // (its default stands on buoy 3, where it checks nothing).
    static SiteGeometry defaultGeometry();

    // Throws common::RuntimeError when a camera does not see buoys 3 and 6 apart.
    explicit DemoSite(const SiteGeometry& geometry = defaultGeometry());

    const SiteGeometry& geometry() const { return geometry_; }
    const DemoCamera& cameraA() const { return cameraA_; }
    const DemoCamera& cameraB() const { return cameraB_; }

    // The buoy lines an operator sets (whole pixels); the landing lines at their start values.
    LinePositions buoyLines() const;

private:
    SiteGeometry geometry_;
    DemoCamera cameraA_;
    DemoCamera cameraB_;
};

// A landing of the demo site's cycle, in site metres.
struct DemoLanding {
    float x;
    float y;
};

// Frames are counted from the first one the camera delivers, 25 per second.
inline constexpr int kDemoFramesPerSecond = 25;
inline constexpr int kFramesPerLanding = 100; // one landing every 4 s
inline constexpr int kTouchdownFrame = 20;    // within a landing's period
inline constexpr int kSplashFrames = 60;      // from touchdown on

// The fixed cycle of landings: short, middle and long, on both sides of the buoy line.
std::span<const DemoLanding> demoLandings();

struct SplashAt {
    int landing; // index into demoLandings()
    int age;     // frames since touchdown, 0..kSplashFrames-1
};
// The landing whose splash shows in that frame, if any.
std::optional<SplashAt> splashAt(std::int64_t frame);
// The first frame showing the splash of the cycle's landing `landing`.
std::int64_t touchdownFrame(int landing);

} // namespace jump
