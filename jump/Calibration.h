#pragma once

#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

namespace jump {

// A surveyed point of the site, in metres.
struct SitePoint {
    float x = 0;
    float y = 0;
};

// The three buoy lines of one picture strip, in pixels from the right edge.
struct BuoyLines {
    float b3 = 0;
    float b4 = 0;
    float b6 = 0;
};

struct CameraPositions {
    SitePoint cameraA;
    SitePoint cameraB;
};

// Where a camera stands, from the columns under which it sees buoys 3, 4 and 6
// (three-point resection). `radiansPerPixel` is the angle one pixel column spans.
// Each named intermediate is kept at float width, as the measurements are, so the
// result matches the positions computed by earlier installations.
// Throws common::RuntimeError on a floating-point fault (coinciding buoys, two lines on
// one column, circles that do not meet).
SitePoint locateCamera(SitePoint b3, SitePoint b4, SitePoint b6, BuoyLines lines,
                       float radiansPerPixel);

// Camera A from the buoys and the upper buoy lines, then camera B from the lower ones.
CameraPositions calibrateCameras(const SiteGeometry& site, const LinePositions& lines,
                                 float radiansPerPixel);

} // namespace jump
