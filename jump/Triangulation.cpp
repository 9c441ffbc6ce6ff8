#include "jump/Triangulation.h"

#include "common/FloatOps.h"

#include <cmath>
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

float Triangulation::step(const char* label, double value)
{
    const float stored = fp::store(value);
    listing_ << QLatin1String(label) + QLatin1String(": ") +
                    common::formatGeneral(stored, 15, separator_);
    return stored;
}

void Triangulation::rechnen(const SiteGeometry& site, const LinePositions& lines, float skiLength,
                            QChar separator)
{
    listing_.clear();
    separator_ = separator;
    const SiteGeometry& s = site;
    const double ski = skiLength;

    S_B3B6 = step("S_B3B6", distance(s.XB6, s.YB6, s.XB3, s.YB3));
    S_CACB = step("S_CACB", distance(s.XCA, s.YCA, s.XCB, s.YCB));
    S_B3CB = step("S_B3CB", distance(s.XCB, s.YCB, s.XB3, s.YB3));
    S_B6CB = step("S_B6CB", distance(s.XCB, s.YCB, s.XB6, s.YB6));
    S_B3CA = step("S_B3CA", distance(s.XCA, s.YCA, s.XB3, s.YB3));
    S_B6CA = step("S_B6CA", distance(s.XCA, s.YCA, s.XB6, s.YB6));
    W_CBB3B6 = step("W_CBB3B6", angleOpposite(S_B3CB, S_B6CB, S_B3B6));
    W_CAB3B6 = step("W_CAB3B6", angleOpposite(S_B3CA, S_B6CA, S_B3B6));
    W_CACBB6 = step("W_CACBB6", angleOpposite(S_CACB, S_B6CA, S_B6CB));
    W_CBCAB6 = step("W_CBCAB6", angleOpposite(S_B6CB, S_CACB, S_B6CA));
    DA = step("DA", double(lines.AB6) - lines.AB3);
    DB = step("DB", double(lines.BB6) - lines.BB3);
    W_A = step("W_A", fp::divide(W_CAB3B6, DA));
    W_B = step("W_B", fp::divide(W_CBB3B6, DB));
    // Not a slip: camera B subtracts the pixel offset that camera A adds.
    W_AF = step("W_AF", (double(W_CACBB6) - W_CAB3B6) + (double(lines.AF0) - lines.AB3) * W_A);
    W_BF = step("W_BF", (double(W_CBCAB6) + W_CBB3B6) - (double(lines.BF0) - lines.BB3) * W_B);
    W_F = step("W_F", kPi - W_AF - W_BF);
    S_CBF = step("S_CBF", fp::divide(std::sin(W_AF), std::sin(W_F)) * S_CACB);
    S_CAK = step("S_CAK", double(s.YCB) - s.YCA);
    S_SCB = step("S_SCB", fp::sqrt(double(s.XCB) * s.XCB + double(s.YCB) * s.YCB));
    W_CBCAK = step("W_CBCAK", fp::asin(fp::divide(S_CAK, S_CACB)));
    W_CB = step("W_CB", fp::asin(fp::divide(s.YCB, S_SCB)));
    W_CBFS = step("W_CBFS", kPi - W_CB - W_BF - W_CBCAK);
    S_SF = step("S_SF", fp::sqrt(double(S_SCB) * S_SCB + double(S_CBF) * S_CBF -
                                 2.0 * S_SCB * S_CBF * std::cos(W_CBFS)) +
                            ski);
    const double r = S_SF - ski;
    W_SFCB = step("W_SFCB", angleOpposite(r, S_SCB, S_CBF));
    W_SF = step("W_SF", double(W_CB) - W_SFCB);
    XF = step("XF", std::cos(W_SF) * r);
    YF = step("YF", std::sin(W_SF) * r);
    QString metres = distanceTextMetres(S_SF);
    QString feet = distanceTextFeet(S_SF);
    WeiteM = std::move(metres);
    WeiteFt = std::move(feet);
}

QString distanceTextMetres(float distance)
{
    return common::formatFixed(distance, 1, QLatin1Char('.'));
}

QString distanceTextFeet(float distance)
{
    const float feet = fp::store(fp::divide(distance, kMetresPerFoot));
    return common::formatFixed(feet, 0, QLatin1Char('.'));
}

} // namespace jump
