/*
 * Drives a JumpSession through a fixture's recording view and state to check how stored camera
 * frames are frozen, stepped, shown when the camera goes off, replaced by a loaded picture and
 * drawn into saved jump pictures. The render helper stands in for the capture engine: a rendered
 * frame may advance the frame counter, and each advance is answered with a bitmap bearing that
 * number, so the tests can read back which frame a still shows. Timers on the state carry the 500
 * ms freeze delay and the 4000 ms camera-off delay. One test runs the same wiring on a real
 * GStreamer test pattern.
 */
#include "capture/CapturedBitmap.h"
#include "capture/GstMediaPlatform.h"
#include "settings/AppSettings.h"
#include "tests/jump/JumpSessionFixture.h"
#include "tests/jump/NumberedFrames.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

namespace {

using testing_support::numberOf;

class JumpSessionCamera : public JumpSessionFixture {
protected:
    JumpSessionCamera()
    {
        // Frames go to a temp folder inside the test directory, and storing is switched on so
        // rendered frames reach the store.
        QDir(dir.path()).mkdir("temp");
        state.frames = pictures::JumpFrames(capture::FrameStore(dir.filePath("temp")));
        state.frames.storing = true;
    }

    // Frames as the engine hands them over: every rendered one, and the bitmap of each one
    // the session asked for unless it is lost.
    void render(int requested, const std::function<bool(int)>& lost = {})
    {
        // render makes twice as many render calls as frames requested. Only calls that move
        // FrameCounter get a bitmap, numbered with the new counter, unless lost drops that number.
        for (int i = 0; i < 2 * requested; ++i) {
            const int before = state.frames.FrameCounter;
            engine.OnFrameRendered(engine);
            const int n = state.frames.FrameCounter;
            if (n != before && !(lost && lost(n))) {
                capture::TCapturedBitmap bitmap(testing_support::frameNumbered(n),
                                                capture::pf32bit);
                engine.OnBitmapGrabbed(bitmap);
            }
        }
    }
};

TEST_F(JumpSessionCamera, StopFreezesOnTheNewestFrameAndTheStepsWalkTheRing)
{
    render(120, [](int n) { return n == 120; }); // the newest is still on its way
    session.stopCamera();
    // Until the frozen frame is due, the newest stored one stands in for the video.
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.events, QStringList{"still panel"});
    EXPECT_TRUE(view.frameLabel.isEmpty());
    // Stop starts both timers: 500 ms until the frozen frame is shown and 4000 ms until the camera
    // goes off.
    EXPECT_EQ(state.frozenFrameTimer.interval(), 500);
    EXPECT_EQ(state.cameraOffTimer.interval(), 4000);
    EXPECT_TRUE(state.frozenFrameTimer.isActive() && state.cameraOffTimer.isActive());

    render(5); // the camera goes on storing until it is off
    // Calling showFrozenFrame directly freezes on 119, the newest frame stored at Stop, not on the
    // frames rendered since.
    session.showFrozenFrame();
    EXPECT_FALSE(state.frozenFrameTimer.isActive());
    EXPECT_EQ(state.frames.ShownFrame, 119);
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.frameLabel, "Frame 119 (missing 120)");

    session.stepForward(); // onto the gap: the label moves, the picture stays
    EXPECT_TRUE(view.frameLabel.startsWith("Frame 120")) << view.frameLabel.toStdString();
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    // Past the gap, 121 is stored and shown.
    session.stepForward();
    EXPECT_EQ(numberOf(view.stillFrame), 121);
    // Two steps back pass the gap again and land on 119.
    session.stepBack();
    session.stepBack();
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.frameLabel, "Frame 119 (missing 120)");
    // A jump picture is drawn on the frame shown.
    EXPECT_EQ(state.stillFrame, view.stillFrame);
}

TEST_F(JumpSessionCamera, WithNothingStoredStopAndTheStepsShowNoPicture)
{
    // With nothing stored, stopping, freezing and both steps leave the picture null; only the
    // still panel event is logged.
    session.stopCamera();
    session.showFrozenFrame();
    session.stepBack();
    session.stepForward();
    EXPECT_TRUE(view.stillFrame.isNull());
    EXPECT_TRUE(state.stillFrame.isNull());
    EXPECT_EQ(view.events, QStringList{"still panel"});
}

TEST_F(JumpSessionCamera, FramesLeftBehindGoAtStartUpAndClosingEmptiesTheStore)
{
    const QString left = dir.filePath("temp/picture3.bmp");
    testing_support::writeBytes(left, "left by a crashed run");
    // startUp removes the stale file. render(3) then writes a file under the same name, so the
    // store names frames picture<n>.bmp.
    session.startUp();
    EXPECT_FALSE(QFile::exists(left));
    render(3);
    EXPECT_TRUE(QFile::exists(left));
    session.closing();
    EXPECT_TRUE(QDir(dir.filePath("temp")).isEmpty());
}

// The grab wiring on a real engine: the test pattern's frames are stored, frozen and stepped.
TEST_F(JumpSessionCamera, TheTestPatternsFramesAreStoredFrozenAndStepped)
{
    // A real engine on the GStreamer platform, with its own session, state and frame folder, set
    // up for the test pattern.
    capture::GstMediaPlatform gst = testing_support::gstPlatform();
    capture::CaptureEngine camera(gst, messages, program.path() + '/');
    RecordingJumpView shown;
    jump::JumpSession live(shown, camera, messages, messageTexts, program.path() + '/',
                           testing_support::fakeAudioSink());
    jump::JumpSessionState inside(live);
    ASSERT_TRUE(QDir(dir.path()).mkpath("live"));
    inside.frames = pictures::JumpFrames(capture::FrameStore(dir.filePath("live")));
    settings::saveGraphConfig(program.path() + '/',
                              testing_support::testPatternConfig().SaveToText());
    live.loadCaptureConfig();
    live.cameraOn();
    live.startCapture();
    ASSERT_TRUE(camera.Previewing()) << messages.errors().join('\n').toStdString();
    // Waits up to 30 s for frame 4 to be stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.frames.store().exists(4); }, 30000));

    live.stopCamera();
    live.showFrozenFrame();
    const int frozen = inside.frames.ShownFrame;
    ASSERT_GE(frozen, 4);
    live.stepBack();
    // After stepBack, the view must show the frame exactly as it is read from the store, at 720 ×
    // 576.
    ASSERT_EQ(inside.frames.ShownFrame, frozen - 1);
    QImage frame;
    ASSERT_TRUE(inside.frames.store().read(frozen - 1, frame));
    EXPECT_EQ(frame.size(), QSize(720, 576));
    EXPECT_EQ(shown.stillFrame, frame);
    live.stopFreeze();
    EXPECT_FALSE(camera.Previewing());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(JumpSessionCamera, OffLeavesTheLastLiveOrTheFrozenFrameAndOnNumbersOn)
{
    render(200);
    // Turning the camera off while it runs shows the newest frame, 200, with a plain label.
    session.cameraOff();
    EXPECT_EQ(numberOf(view.stillFrame), 200);
    EXPECT_EQ(view.frameLabel, "Frame 200");
    render(3); // nothing is stored with the camera off
    EXPECT_EQ(state.frames.FrameCounter, 200);

    // Turning it on clears the still, and counting continues from 200.
    session.cameraOn();
    EXPECT_TRUE(state.stillFrame.isNull());
    render(2);
    EXPECT_EQ(state.frames.FrameCounter, 202);

    // Off right after Stop: the frozen frame is shown at once, not a newer one.
    session.stopCamera();
    render(3);
    session.cameraOff();
    EXPECT_EQ(numberOf(view.stillFrame), 202);
    EXPECT_EQ(view.frameLabel, "Frame 202");
    // Each off, on and still-panel step is logged once, in order.
    EXPECT_EQ(view.events, (QStringList{"camera off", "camera on", "still panel", "camera off"}));
    EXPECT_FALSE(state.frozenFrameTimer.isActive() || state.cameraOffTimer.isActive());

    // On within the four seconds after Stop: nothing stays pending either.
    session.stopCamera();
    session.cameraOn();
    EXPECT_FALSE(state.frozenFrameTimer.isActive() || state.cameraOffTimer.isActive());
}

TEST_F(JumpSessionCamera, APictureFileBecomesTheStillFrameUntilItIsRemoved)
{
    QImage blue(100, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath("shot.png")));
    testing_support::writeBytes(dir.filePath("junk.png"), "no picture");

    // Cancelling the dialog or choosing a missing file does nothing, and a file that is no picture
    // throws cannotOpenFile. None of the three reaches the view or stops storing.
    messages.answerFile(std::nullopt);
    session.loadPicture("Bild laden");
    messages.answerFile(dir.filePath("none.png"));
    session.loadPicture("Bild laden");
    messages.answerFile(dir.filePath("junk.png"));
    EXPECT_EQ(testing_support::errorOf([&] { session.loadPicture("Bild laden"); }),
              common::msg::cannotOpenFile(dir.filePath("junk.png")));
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_TRUE(state.frames.storing);

    render(3);
    messages.answerFile(dir.filePath("shot.png"));
    session.loadPicture("Bild laden");
    // The file dialog gets the caption passed to loadPicture.
    EXPECT_EQ(messages.shown().back().caption, "Bild laden");
    // The camera goes off from the file's picture, not from the live video.
    EXPECT_EQ(state.stillFrame.pixel(99, 79), qRgb(0, 0, 255));
    EXPECT_EQ(view.stillFrame, state.stillFrame);
    EXPECT_TRUE(view.frameLabel.isEmpty());
    EXPECT_EQ(view.events, QStringList({"still panel", "camera off"}));
    // Loading a picture turns frame storing off.
    EXPECT_FALSE(state.frames.storing);

    // removePicture clears the still in both the state and the view, and shows the live video
    // again.
    session.removePicture();
    EXPECT_TRUE(state.stillFrame.isNull());
    EXPECT_TRUE(view.stillFrame.isNull());
    EXPECT_TRUE(state.liveVideoShown);
    EXPECT_EQ(view.events.back(), "still removed");

    // Chosen while the frame after Stop is not yet due: the file's picture stays.
    session.cameraOn();
    render(4);
    session.stopCamera();
    messages.answerFile(dir.filePath("shot.png"));
    session.loadPicture("Bild laden");
    // The loaded picture cancels the pending frozen-frame timer.
    EXPECT_FALSE(state.frozenFrameTimer.isActive());
    EXPECT_EQ(state.stillFrame.pixel(99, 79), qRgb(0, 0, 255));
    EXPECT_EQ(view.stillFrame, state.stillFrame);
}

TEST_F(JumpSessionCamera, EachJumpPictureIsTheStillFrameWithItsOwnTextAlone)
{
    ASSERT_TRUE(QDir(program.path()).mkpath("Save/Cup"));
    state.projectName = "Cup";
    QImage still(720, 576, QImage::Format_RGB32);
    still.fill(qRgb(40, 60, 80));
    state.stillFrame = still;
    // The reference picture: the still with one key's overlay alone, built by drawOverlay with the
    // distance "55.9".
    const auto drawn = [&](const QString& key) {
        QImage picture;
        pictures::drawOverlay(still, pictures::overlayText({key, "55.9", 0, 0}), picture);
        return picture;
    };
    // WeiteM supplies the distance text drawn into each jump picture.
    state.calculation.WeiteM = "55.9";

    // A first picture under another key, so that the second one must not carry its text: the view
    // shows only the second overlay, and the state's still stays bare.
    state.pictureKey = "2-Maximilian Oberhuber-Schwarzenegger-1";
    session.saveJumpPicture();
    state.pictureKey = "1-Huber-1";
    session.saveJumpPicture();
    EXPECT_EQ(view.stillFrame, drawn("1-Huber-1"));
    EXPECT_EQ(state.stillFrame, still);
    // The picture is saved as a 720 × 576 JPEG under Save/<project>/<key>.jpg.
    EXPECT_EQ(QImage(program.filePath("Save/Cup/1-Huber-1.jpg"), "JPEG").size(), QSize(720, 576));
    EXPECT_TRUE(
        QFile::exists(program.filePath("Save/Cup/2-Maximilian Oberhuber-Schwarzenegger-1.jpg")));

    // A picture folder that is gone: shown all the same, and the failure names the file.
    state.projectName = "Gone";
    state.pictureKey = "3-Kurz-1";
    // With the folder gone, the error text must name the file, and the view still shows the drawn
    // picture.
    const QString error = testing_support::errorOf([&] { session.saveJumpPicture(); });
    EXPECT_TRUE(error.contains("3-Kurz-1.jpg")) << error.toStdString();
    EXPECT_EQ(view.stillFrame, drawn("3-Kurz-1"));
}

} // namespace
