#include "tests/jump/JumpSessionFixture.h"

#include <optional>

namespace {

using JumpSessionCapture = JumpSessionFixture;

// The choice itself is capture::startDevice's; the session makes the demo site the built-in
// camera it starts on.
TEST(JumpSessionStartDevice, ARealCameraFirstElseTheDemoSite)
{
    EXPECT_EQ(jump::JumpSession::startDevice({"Test Pattern", "Demo Site A", "Demo Site"}),
              "Demo Site");
    EXPECT_EQ(jump::JumpSession::startDevice({"USB Cam", "Test Pattern", "Demo Site"}), "USB Cam");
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

TEST_F(JumpSessionCapture, ALostCameraIsSaidInTheStatusBarForTenSeconds)
{
    session.cameraLost();
    EXPECT_EQ(view.status, "Kamera: keine Bilder mehr, sie wird neu gestartet");
    EXPECT_EQ(view.statusShown_ms, 10000);
}

} // namespace
