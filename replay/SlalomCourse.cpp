/*
 * Turns course distances at a boat speed into frames at 25 per second, and a fractional frame into
 * the marker's pixel raise.
 */
#include "replay/SlalomCourse.h"

namespace replay::course {

double markFrames(double d_km, double speed_kmh)
{
    // Example: 0.259 km at 58 km/h takes 16.08 s, so 401.9 frames.
    return d_km / speed_kmh * 3600 * kFramesPerSecond;
}

double courseFrames(double speed_kmh)
{
    return markFrames(kLength_km, speed_kmh);
}

int markerOffset(double r)
{
    if (r < 0.125)
        return 0;
    if (r < 0.375)
        return 4;
    if (r < 0.625)
        return 8;
    if (r < 0.875)
        return 12;
    return 16;
}

} // namespace replay::course
