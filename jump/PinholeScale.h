#pragma once

namespace jump {

// How a camera's line values follow directions, as a pinhole lens maps them:
// value = centre + focal * tan(direction - aim). Directions are radians in any frame the
// caller keeps to; the triangulation's frame starts at the sight line to buoy 3 and grows
// toward buoy 6.
struct PinholeScale {
    double centre = 0; // line value of the optical axis
    double focal = 0;  // pixels
    double aim = 0;    // direction of the optical axis

    double valueAt(double direction) const;
    double directionAt(double value) const;
};

// The scale whose axis halves the angle between two directions seen at two line values,
// with its centre halfway between them: a camera aimed and zoomed to put two marks on two
// given lines.
PinholeScale aimBetween(double direction1, double value1, double direction2, double value2);

// The scale through three directions and the line values they are seen at (centre, focal
// length and aim fitted exactly). Throws common::RuntimeError when the three do not fix
// one: two coinciding directions or values.
PinholeScale fitThrough(double d3, double v3, double d4, double v4, double d6, double v6);

} // namespace jump
