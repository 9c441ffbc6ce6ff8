/*
 * Finds a landing point F by triangulating from two cameras, CA and CB, whose pixel lines to buoys
 * 3 and 6 set each camera's angle scale, and gives F's distance from the origin S with the ski
 * length added. Each quantity in run goes through step, which rounds it to float and lists it, so
 * later steps read the listed values. turnFromBuoy3 supplies camera angles to pinholeOffset and
 * checkBuoy4. checkBuoy4 runs the calculation twice more with shifted landing lines to size the
 * distance error.
 */
#include "jump/Triangulation.h"

#include "common/FloatOps.h"
#include "jump/PinholeScale.h"

#include <cmath>
#include <string>
#include <utility>

namespace jump {

namespace fp = common::fp;

namespace {

constexpr double kPi = 3.14159265358979323846;

double distance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return fp::sqrt(dx * dx + dy * dy);
}

// The angle between sides a and b of a triangle whose third side is c (law of cosines).
double angleOpposite(double a, double b, double c)
{
    return fp::acos(fp::divide(a * a + b * b - c * c, 2 * a * b));
}

} // namespace

// Rounds to float before listing and returning, so the listing shows the value later steps read.
float Triangulation::step(const char* label, double value)
{
    const float stored = fp::store(value);
    listing_ << QLatin1String(label) + QLatin1String(": ") +
                    common::formatGeneral(stored, 15, separator_);
    return stored;
}

float Triangulation::pinholeOffset(char name, double cameraX, double cameraY,
                                   const SiteGeometry& site, float angleB3B6, float line3,
                                   float line4, float line6, float landing)
{
    // Builds listing labels such as W_AB4, C_A and W_AF0 for camera A.
    const auto label = [name](const char* prefix, const char* suffix) {
        return std::string(prefix) + name + suffix;
    };
    const float angleB3B4 =
        step(label("W_", "B4").c_str(), turnFromBuoy3(cameraX, cameraY, site, site.XB4, site.YB4));
    // Buoy 3 is the zero angle on its line, and buoys 4 and 6 give the other two angle and line
    // pairs of the fit.
    const PinholeScale lens = fitThrough(0, line3, angleB3B4, line4, angleB3B6, line6);
    // Each lens parameter is stored and listed before directionAt reads it, so the offset follows
    // from the listed float values.
    PinholeScale stored;
    stored.centre = step(label("C_", "").c_str(), lens.centre);
    stored.focal = step(label("F_", "").c_str(), lens.focal);
    stored.aim = step(label("W_", "0").c_str(), lens.aim);
    return step(label("W_", "F0").c_str(), stored.directionAt(landing));
}

void Triangulation::run(const SiteGeometry& site, const LinePositions& lines, float skiLength,
                        QChar separator, AngleScale scale)
{
    listing_.clear();
    separator_ = separator;
    const SiteGeometry& s = site;
    const double ski = skiLength;

    // Side lengths of the triangles made by each camera with buoys 3 and 6, and of the camera
    // baseline.
    S_B3B6 = step("S_B3B6", distance(s.XB6, s.YB6, s.XB3, s.YB3));
    S_CACB = step("S_CACB", distance(s.XCA, s.YCA, s.XCB, s.YCB));
    S_B3CB = step("S_B3CB", distance(s.XCB, s.YCB, s.XB3, s.YB3));
    S_B6CB = step("S_B6CB", distance(s.XCB, s.YCB, s.XB6, s.YB6));
    S_B3CA = step("S_B3CA", distance(s.XCA, s.YCA, s.XB3, s.YB3));
    S_B6CA = step("S_B6CA", distance(s.XCA, s.YCA, s.XB6, s.YB6));
    // Angle at CB between buoys 3 and 6, then the same at CA; the two after are the angle at CA
    // between CB and B6 and the angle at CB between B6 and CA.
    W_CBB3B6 = step("W_CBB3B6", angleOpposite(S_B3CB, S_B6CB, S_B3B6));
    W_CAB3B6 = step("W_CAB3B6", angleOpposite(S_B3CA, S_B6CA, S_B3B6));
    W_CACBB6 = step("W_CACBB6", angleOpposite(S_CACB, S_B6CA, S_B6CB));
    W_CBCAB6 = step("W_CBCAB6", angleOpposite(S_B6CB, S_CACB, S_B6CA));
    // Pixel span from buoy 3's line to buoy 6's for each camera; W_A and W_B then give radians per
    // pixel.
    DA = step("DA", double(lines.AB6) - lines.AB3);
    DB = step("DB", double(lines.BB6) - lines.BB3);
    W_A = step("W_A", fp::divide(W_CAB3B6, DA));
    W_B = step("W_B", fp::divide(W_CBB3B6, DB));
    // W_AF is the angle at CA from CB to F: from CB to B6, back to B3, then the landing line's
    // pixel offset from B3 turned into an angle.
    if (scale == AngleScale::Linear) {
        // Not a slip: camera B subtracts the pixel offset that camera A adds.
        W_AF = step("W_AF", (double(W_CACBB6) - W_CAB3B6) + (double(lines.AF0) - lines.AB3) * W_A);
        W_BF = step("W_BF", (double(W_CBCAB6) + W_CBB3B6) - (double(lines.BF0) - lines.BB3) * W_B);
    } else {
        const float offsetA = pinholeOffset('A', s.XCA, s.YCA, s, W_CAB3B6, lines.AB3, lines.AB4,
                                            lines.AB6, lines.AF0);
        const float offsetB = pinholeOffset('B', s.XCB, s.YCB, s, W_CBB3B6, lines.BB3, lines.BB4,
                                            lines.BB6, lines.BF0);
        W_AF = step("W_AF", (double(W_CACBB6) - W_CAB3B6) + offsetA);
        W_BF = step("W_BF", (double(W_CBCAB6) + W_CBB3B6) - offsetB);
    }
    // In triangle CA, CB, F: the angle at F, then side CB to F by the law of sines, opposite the
    // angle at CA.
    W_F = step("W_F", kPi - W_AF - W_BF);
    S_CBF = step("S_CBF", fp::divide(std::sin(W_AF), std::sin(W_F)) * S_CACB);
    // S is (0,0): W_CB is CB's bearing from it and W_CBCAK the baseline's tilt, which together
    // give the angle at CB between S and F for the law of cosines.
    S_CAK = step("S_CAK", double(s.YCB) - s.YCA);
    S_SCB = step("S_SCB", fp::sqrt(double(s.XCB) * s.XCB + double(s.YCB) * s.YCB));
    W_CBCAK = step("W_CBCAK", fp::asin(fp::divide(S_CAK, S_CACB)));
    W_CB = step("W_CB", fp::asin(fp::divide(s.YCB, S_SCB)));
    W_CBFS = step("W_CBFS", kPi - W_CB - W_BF - W_CBCAK);
    S_SF = step("S_SF", fp::sqrt(double(S_SCB) * S_SCB + double(S_CBF) * S_CBF -
                                 2.0 * S_SCB * S_CBF * std::cos(W_CBFS)) +
                            ski);
    // r comes from the stored S_SF, so XF and YF follow the listed distance rather than the
    // unrounded root.
    const double r = S_SF - ski;
    // Angle at S between F and CB; subtracting it from CB's bearing gives F's bearing, then its
    // coordinates.
    W_SFCB = step("W_SFCB", angleOpposite(r, S_SCB, S_CBF));
    W_SF = step("W_SF", double(W_CB) - W_SFCB);
    XF = step("XF", std::cos(W_SF) * r);
    YF = step("YF", std::sin(W_SF) * r);
    // Both texts are made before either is assigned, so neither result changes unless both were
    // formatted.
    QString metres = distanceTextMetres(S_SF);
    QString feet = distanceTextFeet(S_SF);
    WeiteM = std::move(metres);
    WeiteFt = std::move(feet);
}

double turnFromBuoy3(double cameraX, double cameraY, const SiteGeometry& site, double x, double y)
{
    const double x3 = site.XB3 - cameraX, y3 = site.YB3 - cameraY;
    const double xp = x - cameraX, yp = y - cameraY;
    const double x6 = site.XB6 - cameraX, y6 = site.YB6 - cameraY;
    // Sign from the cross product of the buoy 3 and buoy 6 directions. Example: camera at the
    // origin, B3 at (1,0), B6 at (0,-1) give a cross product of -1, so the point (0,-1) gives -1 ×
    // atan2(-1,0) = π/2.
    const double toward6 = x3 * y6 - y3 * x6 < 0 ? -1.0 : 1.0;
    return toward6 * std::atan2(x3 * yp - y3 * xp, x3 * xp + y3 * yp);
}

Buoy4Check checkBuoy4(const Triangulation& calculation, const SiteGeometry& site,
                      const LinePositions& lines, float skiLength)
{
    const SiteGeometry& s = site;
    Buoy4Check check;
    // Observed pixel offset of buoy 4 minus the offset that the linear scale W_A predicts for its
    // angle.
    check.residualA_px =
        fp::store(double(lines.AB4) - lines.AB3 -
                  fp::divide(turnFromBuoy3(s.XCA, s.YCA, s, s.XB4, s.YB4), calculation.W_A));
    check.residualB_px =
        fp::store(double(lines.BB4) - lines.BB3 -
                  fp::divide(turnFromBuoy3(s.XCB, s.YCB, s, s.XB4, s.YB4), calculation.W_B));
    // Each line shifted alone; the two effects taken as adding up.
    LinePositions shifted = lines;
    shifted.AF0 += check.residualA_px;
    // The reruns use the linear scale and a point separator; only their S_SF is read.
    Triangulation other;
    other.run(site, shifted, skiLength, QLatin1Char('.'));
    double change = std::fabs(double(other.S_SF) - calculation.S_SF);
    shifted = lines;
    shifted.BF0 += check.residualB_px;
    other.run(site, shifted, skiLength, QLatin1Char('.'));
    change += std::fabs(double(other.S_SF) - calculation.S_SF);
    check.uncertainty_m = fp::store(change);
    return check;
}

QString distanceTextMetres(float distance)
{
    return common::formatFixed(distance, 1, QLatin1Char('.'));
}

QString distanceTextFeet(float distance)
{
    // Example: 30 m is about 98.4 ft, shown as 98.
    const float feet = fp::store(fp::divide(distance, kMetresPerFoot));
    return common::formatFixed(feet, 0, QLatin1Char('.'));
}

} // namespace jump
