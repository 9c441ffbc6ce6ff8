#pragma once

#include "jump/DemoSite.h"

#include <QImage>

#include <vector>

namespace jump {

// Landing points X0..X1 by Y0..Y1 (metres), STEP apart, both ends included.
struct AccuracyGrid {
    double x0 = 40;
    double x1 = 70;
    double y0 = -6;
    double y1 = 6;
    double step = 1;
};

// One landing point, measured as an operator would on the demo site's cameras. Errors are
// measured distance minus true distance, in metres.
struct AccuracyPoint {
    double x = 0;
    double y = 0;
    double truth = 0;  // distance from the origin
    double valueA = 0; // exact line values
    double valueB = 0;
    bool measured = false; // both strips see it and the method gives a distance
    double error = 0;      // method, from the whole-pixel lines
    double exactError = 0; // method, from the exact columns
    double pixelPart = 0;  // what whole pixels alone add: error - exactError
    double corrected = 0;  // pinhole angle scale, from the whole-pixel lines
};

// Largest and median of the absolute values.
struct ErrorFigures {
    double largest = 0;
    double median = 0;
};

struct AccuracyReport {
    LinePositions buoyLines;
    std::vector<AccuracyPoint> points;
    ErrorFigures error;
    ErrorFigures exactError;
    ErrorFigures pixelPart;
    ErrorFigures corrected;
};

AccuracyReport measureAccuracy(const DemoSite& site, const AccuracyGrid& grid);

// The error map over the site plan (cameras, buoys, landing area): the method's error and
// the corrected one side by side, each grid point a cell coloured by its error.
QImage drawAccuracyMap(const DemoSite& site, const AccuracyGrid& grid,
                       const AccuracyReport& report);

} // namespace jump
