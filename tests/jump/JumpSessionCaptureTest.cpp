#include "tests/jump/JumpSessionFixture.h"

#include <optional>

namespace {

using JumpSessionCapture = JumpSessionFixture;

// The choice itself is capture::startDevice's; the session makes the demo site the built-in
// camera it starts on and keeps the control's own settings.
TEST_F(JumpSessionCapture, WithoutAStoredDeviceARealCameraStartsFirstElseTheDemoSite)
{
    const struct {
        QStringList devices;
        QStringList applied;
    } cases[] = {
        {{"Test Pattern", "Demo Site A", "Demo Site"}, {"capture Demo Site"}},
        {{"USB Cam", "Test Pattern", "Demo Site"}, {"capture USB Cam"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        view.events.clear();
        view.devices = c.devices;
        view.captureControl.WantBitmaps = true;
        session.loadCaptureConfig();
        session.startCapture();
        EXPECT_EQ(view.events, c.applied) << c.devices.join(',').toStdString();
        EXPECT_TRUE(view.captureControl.WantBitmaps);
    }
}

TEST_F(JumpSessionCapture, TheConfigurationStoredAtClosingIsTheOneStartedOnNextTime)
{
    view.captureControl.VCapSource = "USB Cam";
    view.captureControl.VCapSourceB = "Second Camera";
    view.captureControl.PixelFormat = capture::pfDevice;
    session.saveCaptureConfig();

    RecordingJumpView nextView;
    nextView.devices = {"Test Pattern"};
    jump::JumpSession next{nextView, messageTexts, state.programDir,
                           testing_support::fakeAudioSink()};
    next.loadCaptureConfig();
    next.startCapture();
    EXPECT_EQ(nextView.events, QStringList{"capture USB Cam"});
    EXPECT_EQ(nextView.captureControl.SaveToText(), view.captureControl.SaveToText());
}

TEST_F(JumpSessionCapture, TheCaptureDialogAppliesItsChoiceOnlyOnOk)
{
    view.captureControl.VCapSource = "Test Pattern";
    session.configureCapture();
    EXPECT_TRUE(view.events.isEmpty());

    view.captureChoice = "USB Cam";
    session.configureCapture();
    EXPECT_EQ(view.events, QStringList{"capture USB Cam"});
    EXPECT_EQ(state.captureConfig.VCapSource, "USB Cam");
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
