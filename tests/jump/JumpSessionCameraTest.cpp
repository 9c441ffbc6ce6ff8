#include "tests/jump/JumpSessionFixture.h"
#include "tests/jump/NumberedFrames.h"

#include <QDir>

#include <functional>

namespace {

using testing_support::numberOf;

class JumpSessionCamera : public JumpSessionFixture {
protected:
    JumpSessionCamera()
    {
        QDir(dir.path()).mkdir("temp");
        session.frames = pictures::JumpFrames(capture::FrameStore(dir.filePath("temp")));
        session.frames.CameraOn = 1;
    }

    // Frames as the engine hands them over: every second rendered one is requested and
    // arrives unless it is lost.
    void render(int requested, const std::function<bool(int)>& lost = {})
    {
        for (int i = 0; i < 2 * requested; ++i) {
            if (!session.frames.frameRendered())
                continue;
            const int n = session.frames.FrameCounter;
            if (!(lost && lost(n)))
                session.frames.bitmapGrabbed(testing_support::frameNumbered(n));
        }
    }
};

TEST_F(JumpSessionCamera, StopFreezesOnTheNewestFrameAndTheStepsWalkTheRing)
{
    render(120, [](int n) { return n == 120; }); // the newest is still on its way
    session.stopCamera();
    // Until the frozen frame is due, the newest stored one stands in for the video.
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.events, QStringList{"freeze"});
    EXPECT_TRUE(view.frameLabel.isEmpty());

    render(5); // the camera goes on storing until it is off
    session.showFrozenFrame();
    EXPECT_EQ(session.frames.ShownFrame, 119);
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.frameLabel, "Frame 119 (missing 120)");

    session.stepForward(); // onto the gap: the label moves, the picture stays
    EXPECT_TRUE(view.frameLabel.startsWith("Frame 120")) << view.frameLabel.toStdString();
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    session.stepForward();
    EXPECT_EQ(numberOf(view.stillFrame), 121);
    session.stepBack();
    session.stepBack();
    EXPECT_EQ(numberOf(view.stillFrame), 119);
    EXPECT_EQ(view.frameLabel, "Frame 119 (missing 120)");
    // A jump picture is drawn on the frame shown.
    EXPECT_EQ(session.stillFrame, view.stillFrame);
}

TEST_F(JumpSessionCamera, WithNothingStoredStopAndTheStepsShowNoPicture)
{
    session.stopCamera();
    session.showFrozenFrame();
    session.stepBack();
    session.stepForward();
    EXPECT_TRUE(view.stillFrame.isNull());
    EXPECT_TRUE(session.stillFrame.isNull());
    EXPECT_EQ(view.events, QStringList{"freeze"});
}

TEST_F(JumpSessionCamera, OffLeavesTheLastLiveOrTheFrozenFrameAndOnNumbersOn)
{
    render(200);
    view.liveVideo = true;
    session.cameraOff();
    EXPECT_EQ(numberOf(view.stillFrame), 200);
    EXPECT_EQ(view.frameLabel, "Frame 200");
    render(3); // nothing is stored with the camera off
    EXPECT_EQ(session.frames.FrameCounter, 200);

    session.cameraOn();
    EXPECT_TRUE(session.stillFrame.isNull());
    render(2);
    EXPECT_EQ(session.frames.FrameCounter, 202);

    // Off right after Stop: the frozen frame is shown at once, not a newer one.
    view.liveVideo = false;
    session.stopCamera();
    render(3);
    view.freezeDue = true;
    session.cameraOff();
    EXPECT_EQ(numberOf(view.stillFrame), 202);
    EXPECT_EQ(view.frameLabel, "Frame 202");
    EXPECT_EQ(view.events, (QStringList{"camera off", "camera on", "freeze", "camera off"}));
}

} // namespace
