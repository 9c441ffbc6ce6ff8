/*
 * Measures how far the triangulation's distance strays from the true distance over a grid of
 * landing points on the demo site. For each point, the demo cameras give exact line values.
 * measureAccuracy runs these through measure three ways: rounded to whole pixels, exact, and whole
 * pixels with the pinhole angle scale. measure runs a Triangulation and returns its S_SF, or
 * nothing if it throws. figures then reduces each error field to its largest and median absolute
 * value over the measured points.
 */
#include "jump/Accuracy.h"

#include "common/RuntimeError.h"
#include "jump/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace jump {

namespace {

// The measured distance, or nothing where the method fails for these lines.
std::optional<double> measure(const SiteGeometry& site, LinePositions lines, double valueA,
                              double valueB, AngleScale scale)
{
    // `lines` is a by-value copy, so overriding the two landing lines leaves the caller's buoy
    // lines untouched for the next point.
    lines.AF0 = float(valueA);
    lines.BF0 = float(valueB);
    Triangulation calculation;
    try {
        calculation.run(site, lines, 0, QLatin1Char('.'), scale);
    } catch (const common::RuntimeError&) {
        // A failing method marks only this point as unmeasured rather than ending the sweep.
        return std::nullopt;
    }
    return calculation.S_SF;
}

bool inPicture(double value)
{
    const int whole = wholeLineValue(value);
    // A value counts as seen only if its whole-pixel rounding lies on a column of the picture, 1
    // to kPictureWidth.
    return whole >= 1 && whole <= kPictureWidth;
}

ErrorFigures figures(const std::vector<AccuracyPoint>& points, double AccuracyPoint::*error)
{
    std::vector<double> sizes;
    for (const AccuracyPoint& point : points) {
        if (point.measured)
            sizes.push_back(std::fabs(point.*error));
    }
    // With no measured point, both figures stay zero.
    if (sizes.empty())
        return {};
    std::sort(sizes.begin(), sizes.end());
    const std::size_t n = sizes.size();
    // Example: sizes {0.1, 0.3, 0.5, 0.9} give n = 4 and median (0.3 + 0.5) / 2 = 0.4; with n = 3
    // the middle value is taken.
    const double median = n % 2 ? sizes[n / 2] : (sizes[n / 2 - 1] + sizes[n / 2]) / 2;
    return {sizes.back(), median};
}

int countOf(double from, double to, double step)
{
    // Both ends included: 40 to 70 by 1 gives floor(30) + 1 = 31 points; the 1e-9 keeps a quotient
    // such as 2.9999999 from dropping the last point.
    return int(std::floor((to - from) / step + 1e-9)) + 1;
}

} // namespace

AccuracyReport measureAccuracy(const DemoSite& site, const AccuracyGrid& grid)
{
    AccuracyReport report;
    report.buoyLines = site.buoyLines();
    const SiteGeometry& geometry = site.geometry();
    const int columns = countOf(grid.x0, grid.x1, grid.step);
    const int rows = countOf(grid.y0, grid.y1, grid.step);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            AccuracyPoint point;
            // The truth is a point the site's float coordinates can hold.
            point.x = float(grid.x0 + i * grid.step);
            point.y = float(grid.y0 + j * grid.step);
            point.truth = std::hypot(point.x, point.y);
            point.valueA = site.cameraA().lineValue(point.x, point.y);
            point.valueB = site.cameraB().lineValue(point.x, point.y);
            if (inPicture(point.valueA) && inPicture(point.valueB)) {
                const double wholeA = wholeLineValue(point.valueA);
                const double wholeB = wholeLineValue(point.valueB);
                const auto linear =
                    measure(geometry, report.buoyLines, wholeA, wholeB, AngleScale::Linear);
                const auto exact = measure(geometry, report.buoyLines, point.valueA, point.valueB,
                                           AngleScale::Linear);
                const auto pinhole =
                    measure(geometry, report.buoyLines, wholeA, wholeB, AngleScale::Pinhole);
                // All three must succeed, so the four sets of figures are taken over the same
                // points.
                point.measured = linear && exact && pinhole;
                if (point.measured) {
                    point.error = *linear - point.truth;
                    point.exactError = *exact - point.truth;
                    // Equals error − exactError: the part of the error caused by rounding to whole
                    // pixels.
                    point.pixelPart = *linear - *exact;
                    point.corrected = *pinhole - point.truth;
                }
            }
            report.points.push_back(point);
        }
    }
    report.error = figures(report.points, &AccuracyPoint::error);
    report.exactError = figures(report.points, &AccuracyPoint::exactError);
    report.pixelPart = figures(report.points, &AccuracyPoint::pixelPart);
    report.corrected = figures(report.points, &AccuracyPoint::corrected);
    return report;
}

} // namespace jump
