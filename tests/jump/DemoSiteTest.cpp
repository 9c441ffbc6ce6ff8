/*
 * Checks the demo site's lens model, its two cameras, the rendered demo picture and the accuracy
 * of the distance method against values the test computes itself. A pinhole scale fitted through
 * three marks must give back the lens it was sampled from. The demo cameras must put buoys 3 and 6
 * on columns 180 and 540, and the rendered buoys and splash edges must stand on the columns those
 * cameras give. The accuracy report and the pinhole triangulation are compared with bearings and
 * ray intersections recomputed here with their own formulas, independent of the code under test.
 */
#include "common/RuntimeError.h"
#include "jump/Accuracy.h"
#include "jump/DemoRenderer.h"
#include "jump/PinholeScale.h"
#include "jump/Triangulation.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace jump;

// Used both to describe a lens turned by half a turn and to fold directions into one half-turn
// window.
constexpr double kPi = std::numbers::pi;

// ---- The lens fit -------------------------------------------------------------------

TEST(PinholeFit, RecoversTheLensThroughThreeMarks)
{
    // Five lenses, including one whose scale runs the other way and one whose last value is a
    // half-turn further on; each must fit back to its own centre and focal.
    const PinholeScale lenses[] = {
        {360, 515.7, 0.336},       // the demo's camera A, in its own frame
        {310, 900, 0.10},          // off-centre, long lens
        {420, 300, -0.25},         // axis outside the marks
        {360, -540, 0.32},         // columns growing against the directions
        {360, 515.7, 0.336 + kPi}, // the same lens described from behind
    };
    for (const PinholeScale& lens : lenses) {
        // Three distinct directions; fitThrough takes them as direction–column pairs sampled from
        // the lens.
        const double d3 = 0, d4 = 0.29, d6 = 0.67;
        const PinholeScale fit =
            fitThrough(d3, lens.valueAt(d3), d4, lens.valueAt(d4), d6, lens.valueAt(d6));
        EXPECT_NEAR(fit.centre, lens.centre, 1e-9);
        EXPECT_NEAR(fit.focal, lens.focal, 1e-9);
        // A pinhole's tan repeats every half-turn, so directions are compared after folding into
        // the window 0.34 ± π/2 around the marks. For example, 0.34 + π + 0.1 folds to 0.1 and
        // becomes 0.44, which is why the lens described from behind passes too.
        for (double value : {1.0, 200.0, 555.5, 720.0})
            EXPECT_NEAR(fit.directionAt(value),
                        std::remainder(lens.directionAt(value) - 0.34, kPi) + 0.34, 1e-12)
                << "a direction on the marks' side of the lens, value " << value;
    }
    // aimBetween builds the lens that puts direction 0 on column 180 and 0.6 on column 540; its
    // centre must be their midpoint, (180 + 540) / 2 = 360.
    const PinholeScale aimed = aimBetween(0, 180, 0.6, 540);
    EXPECT_DOUBLE_EQ(aimed.valueAt(0), 180);
    EXPECT_DOUBLE_EQ(aimed.valueAt(0.6), 540);
    EXPECT_DOUBLE_EQ(aimed.centre, 360);
}

TEST(PinholeFit, CoincidingMarksGiveTheRuntimeMessage)
{
    // The default site puts buoy 4 on buoy 3: same direction, same line.
    EXPECT_THROW(fitThrough(0, 180, 0, 180, 0.6, 540), common::RuntimeError);
    EXPECT_THROW(fitThrough(0, 180, 0.3, 540, 0.6, 540), common::RuntimeError);
}

// ---- The demo site's cameras and picture -------------------------------------------

// An independent pinhole: the bearing of a point from the camera, the axis halving the
// angle between buoys 3 and 6, and columns 180 and 540 on them.
double independentValue(double cx, double cy, const SiteGeometry& s, double x, double y)
{
    // Bearings from the camera at (cx, cy) to buoys 3 and 6 and to the point, as atan2 angles.
    const double b3 = std::atan2(s.YB3 - cy, s.XB3 - cx);
    const double b6 = std::atan2(s.YB6 - cy, s.XB6 - cx);
    const double p = std::atan2(y - cy, x - cx);
    // half is half the angle between the buoys, so the axis lies at b3 + half.
    const double half = (b6 - b3) / 2;
    // Column 360 is on the axis. At p = b3 the tan term is -tan(half)/tan(half) = -1, giving 180;
    // at p = b6 it is +1, giving 540.
    return 360 + 180 * std::tan(p - b3 - half) / std::tan(half);
}

TEST(DemoSite, CamerasPutBuoysThreeAndSixOnTheStartLines)
{
    const DemoSite site;
    const SiteGeometry& s = site.geometry();
    EXPECT_FLOAT_EQ(s.XCA, 66.6f);
    EXPECT_EQ(s.XB4, 55);
    EXPECT_EQ(s.YB4, 0);
    // Both cameras must map buoy 3 to column 180 and buoy 6 to column 540, within 1e-9.
    EXPECT_NEAR(site.cameraA().lineValue(s.XB3, s.YB3), 180, 1e-9);
    EXPECT_NEAR(site.cameraA().lineValue(s.XB6, s.YB6), 540, 1e-9);
    EXPECT_NEAR(site.cameraB().lineValue(s.XB3, s.YB3), 180, 1e-9);
    EXPECT_NEAR(site.cameraB().lineValue(s.XB6, s.YB6), 540, 1e-9);
    // Each demo landing's columns must agree with the independent pinhole seen from the same
    // camera position.
    for (const DemoLanding& l : demoLandings()) {
        EXPECT_NEAR(site.cameraA().lineValue(l.x, l.y), independentValue(s.XCA, s.YCA, s, l.x, l.y),
                    1e-9);
        EXPECT_NEAR(site.cameraB().lineValue(l.x, l.y), independentValue(s.XCB, s.YCB, s, l.x, l.y),
                    1e-9);
    }
    // buoyLines holds whole columns, so buoy 4's entries are compared with std::lround of the
    // independent value.
    const LinePositions lines = site.buoyLines();
    EXPECT_EQ(lines.AB3, 180);
    EXPECT_EQ(lines.AB6, 540);
    EXPECT_EQ(lines.AB4, std::lround(independentValue(s.XCA, s.YCA, s, 55, 0)));
    EXPECT_EQ(lines.BB4, std::lround(independentValue(s.XCB, s.YCB, s, 55, 0)));
}

bool isBuoy(QRgb pixel)
{
    return qRed(pixel) > 130 && qBlue(pixel) < 60;
}

bool isSpray(QRgb pixel)
{
    return qRed(pixel) > 220 && qGreen(pixel) > 220;
}

// The middle columns of the runs of buoy pixels of one picture row.
std::vector<int> buoyCentres(const QImage& image, int y)
{
    // Scans left to right. Each run of consecutive buoy pixels yields one centre, the integer mean
    // of its ends (a run over 10..13 gives 11). x then jumps to the run's end so the run is not
    // counted again.
    std::vector<int> centres;
    for (int x = 0; x < image.width(); ++x) {
        if (!isBuoy(image.pixel(x, y)))
            continue;
        int end = x;
        while (end + 1 < image.width() && isBuoy(image.pixel(end + 1, y)))
            ++end;
        centres.push_back((x + end) / 2);
        x = end;
    }
    return centres;
}

QImage renderFrame(std::int64_t frame)
{
    // The renderer draws straight into this RGB32 image's pixel buffer, given its bytes per line.
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    DemoRenderer().render(frame, image.bits(), image.bytesPerLine());
    return image;
}

TEST(DemoRenderer, BuoysStandOnTheBuoyLinesInBothStrips)
{
    const DemoSite site;
    const LinePositions lines = site.buoyLines();
    const QImage image = renderFrame(0); // before the first landing
    const SiteGeometry& s = site.geometry();
    // One entry per camera strip, pairing the camera with its three buoy columns from buoyLines.
    const struct {
        const DemoCamera& camera;
        float b3, b4, b6;
    } strips[] = {{site.cameraA(), lines.AB3, lines.AB4, lines.AB6},
                  {site.cameraB(), lines.BB3, lines.BB4, lines.BB6}};
    for (const auto& strip : strips) {
        // Each buoy's column paired with its site position.
        const std::array<std::pair<float, std::array<float, 2>>, 3> buoys{
            {{strip.b3, {s.XB3, s.YB3}}, {strip.b4, {s.XB4, s.YB4}}, {strip.b6, {s.XB6, s.YB6}}}};
        for (const auto& [line, at] : buoys) {
            // Just above the waterline the mark is the only buoy in its row here.
            const int y = int(std::lround(strip.camera.waterRow(at[0], at[1]))) - 2;
            const std::vector<int> centres = buoyCentres(image, y);
            // Columns count from the picture's right edge: line value v is drawn at column
            // kPictureWidth - v.
            const int column = kPictureWidth - int(line);
            EXPECT_NE(std::find(centres.begin(), centres.end(), column), centres.end())
                << "no buoy centred on the line at " << line << " in row " << y;
        }
    }
    // Frame 0 comes before the first landing, so no pixel anywhere may be spray.
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x)
            ASSERT_FALSE(isSpray(image.pixel(x, y))) << "spray before the first landing";
    }
}

TEST(DemoRenderer, SplashEdgeStandsOnTheLandingColumnWhileItShows)
{
    const DemoSite site;
    int n = 0;
    for (const DemoLanding& landing : demoLandings()) {
        // touchdownFrame(n) is the first splash frame of landing n; n counts the landings in
        // order.
        const std::int64_t first = touchdownFrame(n++);
        const struct {
            const DemoCamera& camera;
        } strips[] = {{site.cameraA()}, {site.cameraB()}};
        // The first, a middle and the last frame of a splash kSplashFrames long.
        for (std::int64_t frame : {first, first + 30, first + kSplashFrames - 1}) {
            const QImage image = renderFrame(frame);
            for (const auto& strip : strips) {
                const int y = int(std::lround(strip.camera.waterRow(landing.x, landing.y)));
                // right ends as the rightmost spray column in the landing's waterline row, or -1
                // if there is none.
                int right = -1;
                for (int x = 0; x < kPictureWidth; ++x) {
                    if (isSpray(image.pixel(x, y)))
                        right = x;
                }
                // The splash edge, in right-to-left columns, must equal the camera's line value
                // made whole by wholeLineValue.
                EXPECT_EQ(kPictureWidth - right,
                          wholeLineValue(strip.camera.lineValue(landing.x, landing.y)))
                    << "landing " << n << " frame " << frame;
            }
        }
        // The splash shows only from the touchdown frame to kSplashFrames - 1 frames after it.
        EXPECT_FALSE(splashAt(first - 1));
        EXPECT_FALSE(splashAt(first + kSplashFrames));
    }
    // The cycle repeats.
    const auto again = splashAt(touchdownFrame(int(demoLandings().size())) + 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->landing, 0);
    EXPECT_EQ(again->age, 3);
}

// ---- The measuring method against the truth ----------------------------------------

// The method's distance by plain ray intersection: each camera's angle from buoy 3 grows
// linearly with the column, the scale set by buoys 3 and 6.
double independentMethod(const SiteGeometry& s, double valueA, double valueB)
{
    // Linear angle scale: column 180 gives buoy 3's bearing, 540 gives buoy 6's, and each column
    // adds (b6 - b3) / 360; column 360 gives the mean bearing.
    const auto ray = [&s](double cx, double cy, double value) {
        double b3 = std::atan2(s.YB3 - cy, s.XB3 - cx);
        double b6 = std::atan2(s.YB6 - cy, s.XB6 - cx);
        return b3 + (b6 - b3) * (value - 180) / 360;
    };
    const double a = ray(s.XCA, s.YCA, valueA);
    const double b = ray(s.XCB, s.YCB, valueB);
    // CA + t (cos a, sin a) = CB + u (cos b, sin b)
    const double det = std::cos(a) * -std::sin(b) + std::sin(a) * std::cos(b);
    const double dx = s.XCB - s.XCA, dy = s.YCB - s.YCA;
    const double t = (dx * -std::sin(b) + dy * std::cos(b)) / det;
    // Distance of the intersection from the origin, the same origin the truth hypot(x, y) is
    // measured from.
    return std::hypot(s.XCA + t * std::cos(a), s.YCA + t * std::sin(a));
}

TEST(Accuracy, FiguresAgreeWithAnIndependentComputation)
{
    const DemoSite site;
    // The grid spans x from 40 to 70 and y from -6 to 6. The report must hold 11 × 5 = 55 points,
    // which fits a step of 3 in each direction.
    const AccuracyGrid grid{40, 70, -6, 6, 3};
    const AccuracyReport report = measureAccuracy(site, grid);
    ASSERT_EQ(report.points.size(), 11u * 5u);
    std::vector<double> sizes;
    for (const AccuracyPoint& p : report.points) {
        ASSERT_TRUE(p.measured);
        const SiteGeometry& s = site.geometry();
        EXPECT_NEAR(p.truth, std::hypot(p.x, p.y), 1e-12);
        // The method sees whole columns, so the independent columns are rounded before the
        // intersection to reproduce error. The unrounded columns below give exactError, the
        // method's error with perfect pixels.
        const double wholeA = std::lround(independentValue(s.XCA, s.YCA, s, p.x, p.y));
        const double wholeB = std::lround(independentValue(s.XCB, s.YCB, s, p.x, p.y));
        // The method works in floats: a millimetre covers its rounding.
        EXPECT_NEAR(p.error, independentMethod(s, wholeA, wholeB) - p.truth, 1e-3);
        EXPECT_NEAR(p.exactError,
                    independentMethod(s, independentValue(s.XCA, s.YCA, s, p.x, p.y),
                                      independentValue(s.XCB, s.YCB, s, p.x, p.y)) -
                        p.truth,
                    1e-3);
        // pixelPart must be exactly the share of error caused by the rounding.
        EXPECT_NEAR(p.pixelPart, p.error - p.exactError, 1e-12);
        sizes.push_back(std::fabs(p.error));
    }
    std::sort(sizes.begin(), sizes.end());
    // largest and median are taken over |error|; the median is element size/2 of the sorted list,
    // index 27 of 55.
    EXPECT_EQ(report.error.largest, sizes.back());
    EXPECT_EQ(report.error.median, sizes[sizes.size() / 2]);
}

TEST(Accuracy, TheMethodErrsBetweenTheBuoysAndTheLensCorrectionDoesNot)
{
    const AccuracyReport report = measureAccuracy(DemoSite(), AccuracyGrid{});
    // None on the buoy line at the buoys, up to about a quarter metre between them.
    for (const AccuracyPoint& p : report.points) {
        if (p.y == 0 && (p.x == 40 || p.x == 70)) {
            EXPECT_NEAR(p.exactError, 0, 1e-3) << p.x;
        }
    }
    EXPECT_GT(report.exactError.largest, 0.15);
    EXPECT_LT(report.exactError.largest, 0.30);
    // Whole pixels alone cause a few centimetres; the corrected lens stays within that.
    EXPECT_LT(report.pixelPart.largest, 0.07);
    // corrected is the pinhole-corrected result. It may exceed the whole-pixel error by at most a
    // centimetre, and its median must stay under a quarter of the method's.
    EXPECT_LT(report.corrected.largest, report.pixelPart.largest + 0.01);
    EXPECT_LT(report.corrected.median, report.error.median / 4);
}

TEST(PinholeTriangulation, ExactOnAPinholeSite)
{
    // Another site: cameras not symmetric to the buoys, buoy 4 off the buoy line.
    SiteGeometry s;
    s.XCA = 80, s.YCA = 35, s.XCB = 35, s.YCB = 45;
    s.XB3 = 42, s.YB3 = 0, s.XB4 = 57, s.YB4 = 1.5f, s.XB6 = 72, s.YB6 = -1;
    const DemoSite site(s);
    LinePositions lines;
    lines.AB3 = lines.BB3 = 180;
    lines.AB6 = lines.BB6 = 540;
    // Buoy 4 at its exact columns: the fitted lens is the camera's own.
    lines.AB4 = float(site.cameraA().lineValue(s.XB4, s.YB4));
    lines.BB4 = float(site.cameraB().lineValue(s.XB4, s.YB4));
    // For each point, the landing columns are the exact camera columns as floats, so the pinhole
    // run must return the point to within 2 mm.
    for (const auto& [x, y] : {std::pair{45.0f, 4.0f}, {52.0f, -5.0f}, {68.0f, 2.0f}}) {
        lines.AF0 = float(site.cameraA().lineValue(x, y));
        lines.BF0 = float(site.cameraB().lineValue(x, y));
        Triangulation corrected;
        // The expected S_SF is hypot(x, y) + 0.5, so the 0.5 passed here is added to the distance.
        corrected.run(s, lines, 0.5f, '.', AngleScale::Pinhole);
        EXPECT_NEAR(corrected.XF, x, 2e-3);
        EXPECT_NEAR(corrected.YF, y, 2e-3);
        EXPECT_NEAR(corrected.S_SF, std::hypot(x, y) + 0.5, 2e-3);
        Triangulation linear;
        // The same run without the AngleScale argument must land more than 2 cm away.
        linear.run(s, lines, 0.5f, '.');
        EXPECT_GT(std::fabs(linear.S_SF - corrected.S_SF), 0.02) << "the method errs here";
    }
}

TEST(PinholeTriangulation, ListsTheFittedLensesAndFailsWhereBuoyFourChecksNothing)
{
    const DemoSite site;
    LinePositions lines = site.buoyLines();
    Triangulation corrected;
    corrected.run(site.geometry(), lines, 0, '.', AngleScale::Pinhole);
    const QStringList& listing = corrected.listing();
    // The expected count is written as 28 + 10. The entries checked at indices 14 to 24 carry buoy
    // 4's columns, camera A's F_A and the landing's W_AF.
    ASSERT_EQ(listing.size(), 28 + 10);
    EXPECT_TRUE(listing[14].startsWith("W_AB4: ")) << listing[14].toStdString();
    EXPECT_TRUE(listing[16].startsWith("F_A: 5")) << listing[16].toStdString();
    EXPECT_TRUE(listing[19].startsWith("W_BB4: "));
    EXPECT_TRUE(listing[24].startsWith("W_AF: "));

    // Putting buoy 4 on buoy 3, in both position and column, leaves two coinciding marks, so the
    // pinhole fit cannot be made and run must throw.
    SiteGeometry onBuoy3 = site.geometry();
    onBuoy3.XB4 = onBuoy3.XB3;
    lines.AB4 = lines.AB3;
    EXPECT_THROW(corrected.run(onBuoy3, lines, 0, '.', AngleScale::Pinhole), common::RuntimeError);
}

} // namespace
