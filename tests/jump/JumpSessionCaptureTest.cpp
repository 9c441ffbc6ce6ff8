/*
 * Tests how the jump session drives a capture engine on a scripted platform. They cover which
 * camera starts when nothing is stored, the delayed start at start-up, a configuration stored at
 * closing and started from by a new session, and a capture dialog that changes nothing until it
 * returns a choice. They also cover how camera B's offset and a lost camera reach the view. Most
 * tests use the fixture's engine, session and view; the first and third build further ones so that
 * each sees only what the program folder holds.
 */
#include "capture/DeviceLists.h"
#include "tests/jump/JumpSessionFixture.h"

namespace {

class JumpSessionCapture : public JumpSessionFixture {
protected:
    // The platform lists these cameras, and nothing else.
    void listCameras(const QStringList& names)
    {
        // Clearing first makes each call replace the listed cameras instead of adding to them;
        // every camera gets one and the same RGB24 capability.
        platform.devices(capture::DeviceCategory::VideoInput).clear();
        for (const QString& name : names)
            platform.addVideoDevice(name, {capture::ScriptedMediaPlatform::videoCapability(
                                              capture::subtype::rgb24, 32, 24, 24, 25)});
        capture::ClearDeviceLists(platform);
    }
};

// The choice itself is capture::startDevice's; the session makes the demo site the built-in
// camera it starts on and keeps the engine's own settings.
TEST_F(JumpSessionCapture, WithoutAStoredDeviceARealCameraStartsFirstElseTheDemoSite)
{
    // "Demo Site A" comes before "Demo Site" yet is not started, so the match is on the whole
    // name; "Test Pattern" is passed over in both lists, and an empty list starts nothing, leaving
    // the device name empty.
    const struct {
        QStringList devices;
        QString started;
    } cases[] = {
        {{"Test Pattern", "Demo Site A", "Demo Site"}, "Demo Site"},
        {{"USB Cam", "Test Pattern", "Demo Site"}, "USB Cam"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices.join(',').toStdString());
        // A fresh engine and session for each case, so no device started by an earlier case
        // carries over.
        capture::CaptureEngine engine(platform, messages, program.path() + '/');
        engine.BitmapPixelFormat = capture::pfDevice;
        RecordingJumpView view;
        jump::JumpSession session(view, engine, messages, messageTexts, program.path() + '/',
                                  testing_support::fakeAudioSink());
        listCameras(c.devices);
        session.loadCaptureConfig();
        session.startCapture();
        EXPECT_EQ(engine.VideoDeviceName(), c.started);
        EXPECT_EQ(engine.BitmapPixelFormat, capture::pfDevice);
    }
}

TEST_F(JumpSessionCapture, StartUpStartsTheCaptureAMomentLater)
{
    listCameras({"USB Cam"});
    // startUp only arms the capture start timer, so no camera runs yet.
    session.startUp();
    EXPECT_TRUE(engine.VideoDeviceName().isEmpty());
    QTimer& start = state.captureStartTimer;
    ASSERT_TRUE(start.isActive());
    EXPECT_EQ(start.interval(), 200);
    // Emitting timeout directly runs the start at once instead of waiting the 200 ms; afterwards
    // the timer is no longer active.
    ASSERT_TRUE(QMetaObject::invokeMethod(&start, "timeout"));
    EXPECT_EQ(engine.VideoDeviceName(), "USB Cam");
    EXPECT_FALSE(start.isActive());
}

TEST_F(JumpSessionCapture, TheConfigurationStoredAtClosingIsTheOneStartedOnNextTime)
{
    listCameras({"Test Pattern", "USB Cam", "Second Camera"});
    capture::TGraphConfig chosen;
    chosen.VCapSource = "USB Cam";
    chosen.VCapSourceB = "Second Camera";
    chosen.PixelFormat = capture::pfDevice;
    chosen.WantAudio = chosen.WantAudioPreview = false;
    engine.ApplyConfig(&chosen);
    // closing stores the applied configuration under the program folder, which the next session's
    // loadCaptureConfig reads back.
    session.closing();

    capture::CaptureEngine nextEngine(platform, messages, state.programDir);
    RecordingJumpView nextView;
    jump::JumpSession next{nextView,     nextEngine,       messages,
                           messageTexts, state.programDir, testing_support::fakeAudioSink()};
    next.loadCaptureConfig();
    next.startCapture();
    EXPECT_EQ(nextEngine.VideoDeviceName(), "USB Cam");
    capture::TGraphConfig before, after;
    engine.ReadConfig(&before);
    nextEngine.ReadConfig(&after);
    // Comparing the whole saved text checks every setting, not only the camera name.
    EXPECT_EQ(after.SaveToText(), before.SaveToText());
}

TEST_F(JumpSessionCapture, TheCaptureDialogAppliesItsChoiceOnlyOnOk)
{
    listCameras({"Test Pattern", "USB Cam"});
    // With no captureChoice set the dialog returns nothing, and the engine stays without a camera.
    session.configureCapture();
    EXPECT_TRUE(engine.VideoDeviceName().isEmpty());

    // Setting a choice makes the dialog return it; the engine and the stored captureConfig both
    // take it over.
    view.captureChoice = "USB Cam";
    session.configureCapture();
    EXPECT_EQ(engine.VideoDeviceName(), "USB Cam");
    EXPECT_EQ(state.captureConfig.VCapSource, "USB Cam");
}

TEST_F(JumpSessionCapture, CameraBsOffsetIsShownInWholeMillisecondsAndGoesWithoutIt)
{
    // Offsets round to the nearest millisecond: 12.4 gives 12 and -37.6 gives -38; no offset gives
    // empty text.
    const struct {
        std::optional<double> offset_ms;
        const char* shown;
    } cases[] = {
        {12.4, "Kamera B: 12 ms"},
        {-37.6, "Kamera B: -38 ms"},
        {std::nullopt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jump::cameraOffsetText(c.offset_ms), c.shown);
}

TEST_F(JumpSessionCapture, CameraBsOffsetIsShownOnADeviceChangeAndOnceASecond)
{
    // One show for the device change; the 50 rendered frames below add two more, giving 3.
    session.captureDevicesChanged();
    EXPECT_EQ(view.cameraBOffsetsShown, 1);
    for (int frame = 1; frame <= 50; ++frame)
        engine.OnFrameRendered(engine);
    EXPECT_EQ(view.cameraBOffsetsShown, 3);
    EXPECT_EQ(view.cameraBOffset, ""); // the scripted platform has no camera B
}

TEST_F(JumpSessionCapture, ALostCameraIsSaidInTheStatusBarForTenSeconds)
{
    // The engine's lost-device event is raised directly; the session puts the text in the status
    // bar for 10000 ms.
    engine.OnDeviceLost(engine);
    EXPECT_EQ(view.status, "Kamera: keine Bilder mehr, sie wird neu gestartet");
    EXPECT_EQ(view.statusShown_ms, 10000);
}

} // namespace
