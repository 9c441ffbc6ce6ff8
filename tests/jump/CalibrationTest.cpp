#include "jump/Calibration.h"
#include "common/RuntimeError.h"

#include <cmath>

#include <gtest/gtest.h>

using jump::BuoyLines;
using jump::SitePoint;

namespace {

const SitePoint kBuoy3{40, 0};
const SitePoint kBuoy4{55, 0};
const SitePoint kBuoy6{70, 0};

QString faultOf(SitePoint b3, SitePoint b4, SitePoint b6, BuoyLines lines, float w)
{
    try {
        jump::locateCamera(b3, b4, b6, lines, w);
    } catch (const common::RuntimeError& e) {
        return e.text();
    }
    return {};
}

} // namespace

TEST(Calibration, SurveyExamplePutsCameraABeyondP1)
{
    jump::SiteGeometry site;
    site.XB3 = 40;
    site.XB4 = 55;
    site.XB6 = 70;
    jump::LinePositions lines;
    lines.AB3 = 180;
    lines.AB4 = 380;
    lines.AB6 = 480;
    const auto cameras = jump::calibrateCameras(site, lines, 0.001f);
    EXPECT_NEAR(cameras.cameraA.x, 16.65, 0.01);
    EXPECT_NEAR(cameras.cameraA.y, 15.24, 0.01);
    // Camera B from the lower lines alone: the start-up lines 180, 360, 540.
    const auto cameraB = jump::locateCamera(kBuoy3, kBuoy4, kBuoy6, {180, 360, 540}, 0.001f);
    EXPECT_EQ(cameras.cameraB.x, cameraB.x);
    EXPECT_EQ(cameras.cameraB.y, cameraB.y);
}

// Lines as a camera at a known place would see them; the resection must find it again,
// whether it stands beyond P1, between P1 and P2 or beyond P2.
TEST(Calibration, FindsTheCameraThatSawTheLines)
{
    const float w = 0.001f;
    const SitePoint cameras[] = {{-20, 65}, {20, 25}, {60, 45}, {100, 25}, {140, 85}};
    for (const SitePoint c : cameras) {
        const auto direction = [&](SitePoint b) {
            return std::atan2(double(b.y) - c.y, double(b.x) - c.x);
        };
        BuoyLines lines;
        lines.b3 = 100;
        lines.b4 = float(lines.b3 + (direction(kBuoy4) - direction(kBuoy3)) / w);
        lines.b6 = float(lines.b4 + (direction(kBuoy6) - direction(kBuoy4)) / w);
        const SitePoint found = jump::locateCamera(kBuoy3, kBuoy4, kBuoy6, lines, w);
        EXPECT_NEAR(found.x, c.x, 0.05) << c.x << "," << c.y;
        EXPECT_NEAR(found.y, c.y, 0.05) << c.x << "," << c.y;
    }
}

TEST(Calibration, FaultsCarryTheRuntimeMessages)
{
    const QString invalid = common::msg::invalidFloatOperation();
    const QString byZero = common::msg::floatDivisionByZero();
    // The default texts: buoy 4 stands on buoy 3.
    EXPECT_EQ(faultOf({40, 0}, {40, 0}, {70, 0}, {180, 360, 540}, 0.001f), invalid);
    // Buoys 3 and 4 on one x but apart.
    EXPECT_EQ(faultOf({40, 0}, {40, 10}, {70, 0}, {180, 380, 480}, 0.001f), byZero);
    // Two lines on one column: no angle between buoys 3 and 4.
    EXPECT_EQ(faultOf(kBuoy3, kBuoy4, kBuoy6, {180, 180, 480}, 0.001f), byZero);
    EXPECT_EQ(faultOf(kBuoy3, kBuoy4, kBuoy6, {180, 380, 480}, 0.0f), byZero);
}
