#pragma once

#include <array>

namespace replay::course {

// Distances of the course marks from the entry gate, in km: buoys 1 to 6 and the exit gate.
constexpr std::array<double, 7> kMarks_km = {0.027, 0.068, 0.109, 0.150, 0.191, 0.232, 0.259};
constexpr double kLength_km = 0.259;
constexpr double kFramesPerSecond = 25;
constexpr double kMinSpeed_kmh = 37;
constexpr double kMaxSpeed_kmh = 58;
constexpr double kSpeedStep_kmh = 3;

// Frames after the first frame at which the boat passes a mark d km from the entry gate.
double markFrames(double d_km, double speed_kmh);
// The frames the boat needs for the whole course.
double courseFrames(double speed_kmh);
// Pixels the marker line is raised for the fractional part r (0 <= r < 1) of a passage:
// quarters of a frame, 4 pixels each.
int markerOffset(double r);

} // namespace replay::course
