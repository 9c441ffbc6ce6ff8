#pragma once

#include "common/LocaleNumbers.h"
#include "jump/values/LinePositions.h"
#include "jump/values/SiteGeometry.h"

#include <QString>
#include <QStringList>

namespace jump {

inline constexpr double kMetresPerFoot = 0.3048;

// How a line's pixel offset from buoy 3 becomes an angle at its camera. Linear: equal
// pixel steps are equal angles, the scale set by buoys 3 and 6 (the measuring method of
// every stored distance). Pinhole: each camera's lens fitted through buoys 3, 4 and 6 as a
// pinhole (centre column, focal length, aim), which a real lens is closer to.
enum class AngleScale { Linear, Pinhole };

// The landing point from the surveyed site and the reference lines. Every named quantity
// is a 32-bit float, stored before the next step reads it; the names are the labels of
// the calculation listing. A run that fails keeps what it computed up to the failing step
// and leaves everything after it, results included, as the previous run left it.
class Triangulation {
public:
    // Runs the calculation. `separator` is the decimal separator of the listing.
    // Throws common::RuntimeError with the runtime's message on a floating-point fault.
    // The pinhole scale also reads buoy 4 and its lines and lists the fitted lenses.
    void run(const SiteGeometry& site, const LinePositions& lines, float skiLength,
             QChar separator = common::decimalSeparator(), AngleScale scale = AngleScale::Linear);

    // One line per computed quantity ("S_B3B6: 30"), cleared at the start of every run.
    const QStringList& listing() const { return listing_; }

    float S_B3B6 = 0;
    float S_CACB = 0;
    float S_B3CB = 0;
    float S_B6CB = 0;
    float S_B3CA = 0;
    float S_B6CA = 0;
    float W_CBB3B6 = 0;
    float W_CAB3B6 = 0;
    float W_CACBB6 = 0;
    float W_CBCAB6 = 0;
    float DA = 0;
    float DB = 0;
    float W_A = 0;
    float W_B = 0;
    float W_AF = 0;
    float W_BF = 0;
    float W_F = 0;
    float S_CBF = 0;
    float S_CAK = 0;
    float S_SCB = 0;
    float W_CBCAK = 0;
    float W_CB = 0;
    float W_CBFS = 0;
    float S_SF = 0; // distance in metres, ski length included
    float W_SFCB = 0;
    float W_SF = 0;
    float XF = 0; // landing point, ski length not included
    float YF = 0;
    QString WeiteM;  // S_SF with one decimal and always a point
    QString WeiteFt; // S_SF in whole feet

private:
    float step(const char* label, double value);
    // The angle from buoy 3 toward buoy 6 under which a camera sees `landing`, by its lens
    // fitted through the three buoys; `name` (A or B) labels the listing lines.
    float pinholeOffset(char name, double cameraX, double cameraY, const SiteGeometry& site,
                        float angleB3B6, float line3, float line4, float line6, float landing);

    QStringList listing_;
    QChar separator_;
};

// The angle at a camera from its sight line to buoy 3 to its sight line to a point,
// counted positive toward buoy 6.
double turnFromBuoy3(double cameraX, double cameraY, const SiteGeometry& site, double x, double y);

// How far the buoy 4 lines stand from the columns where the method's angle scale (equal
// angles per pixel, set by buoys 3 and 6) puts buoy 4, and what an error of that size at the
// landing lines does to the distance.
struct Buoy4Check {
    float residualA_px = 0; // AB4 minus the scale's column of buoy 4
    float residualB_px = 0;
    float uncertainty_m = 0; // distance change with both landing lines off by their residual
};

// From a successful linear run of `calculation` on the same values. Throws
// common::RuntimeError where the shifted lines give no distance.
Buoy4Check checkBuoy4(const Triangulation& calculation, const SiteGeometry& site,
                      const LinePositions& lines, float skiLength);

// The distance texts of a distance in metres.
QString distanceTextMetres(float distance);
QString distanceTextFeet(float distance);

} // namespace jump
