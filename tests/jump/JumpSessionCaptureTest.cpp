#include "tests/jump/JumpSessionFixture.h"

#include <optional>

namespace {

using JumpSessionCapture = JumpSessionFixture;

// Without a stored configuration: a real camera before the built-in devices, else the demo
// site where it is listed.
TEST(JumpSessionStartDevice, ARealCameraFirstElseTheDemoSite)
{
    const struct {
        QStringList devices;
        const char* start;
    } cases[] = {
        {{}, ""},
        {{"USB Cam", "Test Pattern", "Demo Site"}, "USB Cam"},
        {{"Test Pattern", "Demo Site", "Demo Site A", "Demo Site B"}, "Demo Site"},
        {{"Test Pattern"}, "Test Pattern"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jump::JumpSession::startDevice(c.devices), c.start)
            << c.devices.join(',').toStdString();
}

TEST_F(JumpSessionCapture, CameraBsOffsetIsShownInWholeMillisecondsAndGoesWithoutIt)
{
    const struct {
        std::optional<double> offset_ms;
        const char* shown;
    } cases[] = {
        {12.4, "Kamera B: 12 ms"},
        {-37.6, "Kamera B: -38 ms"},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        session.showCameraOffset(c.offset_ms);
        EXPECT_EQ(view.cameraBOffset, c.shown);
    }
}

TEST_F(JumpSessionCapture, ALostCameraIsSaidInTheStatusBar)
{
    session.cameraLost();
    EXPECT_EQ(view.status, "Kamera: keine Bilder mehr, sie wird neu gestartet");
}

} // namespace
