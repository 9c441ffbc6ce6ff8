/*
 * Drives CaptureEngine through preview and capture on the scripted platform, using the
 * ScriptedCapture fixture. After each step a test checks the handler log, the error boxes, the run
 * state and the capture files. Failures are injected by call name with platform.fail. Time and
 * dropped-frame counts are set on the platform and picked up through engine->tick(). Graph events
 * reach the engine only after they are raised and the Qt event queue is processed.
 */
#include "ScriptedCapture.h"

#include <QFile>

using namespace capture;

namespace {
// ASSERT in a void helper ends only this helper; the calling test continues with the file
// unwritten.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

using PreviewAndCapture = ScriptedCapture;

TEST_F(PreviewAndCapture, PreviewStartsAndStops)
{
    apply(camConfig());
    EXPECT_TRUE(engine->Previewing());
    EXPECT_EQ(platform.runState(), Platform::RunState::Running);
    // Starting a preview that is already running succeeds without calling the handler again.
    EXPECT_TRUE(engine->StartPreview()); // already running
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(engine->StopPreview());
    EXPECT_EQ(log, QStringList({"StopPreview"}));
    EXPECT_FALSE(engine->Previewing());
    EXPECT_TRUE(engine->GraphBuilt());
    // Stopping a preview that is already stopped returns false.
    EXPECT_FALSE(engine->StopPreview());
}

TEST_F(PreviewAndCapture, RunAndStopFailuresAreReported)
{
    apply(camConfig());
    engine->StopPreview();
    // Only the next run fails; the later StartPreview in this test runs normally.
    platform.fail("run", 0x80070015, 1);
    EXPECT_FALSE(engine->StartPreview());
    // The message shows the code as eight uppercase hex digits after "Error ".
    EXPECT_EQ(boxes.errors(), QStringList({"Error 80070015: Cannot run preview graph!"}));
    EXPECT_FALSE(engine->Previewing());

    EXPECT_TRUE(engine->StartPreview());
    platform.fail("stop", hr::fail, 1);
    EXPECT_FALSE(engine->StopPreview());
    EXPECT_EQ(boxes.errors().last(), "Error 80004005: Cannot stop preview graph!");
    // A failed stop leaves the engine previewing.
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(PreviewAndCapture, CaptureRunsFromPreviewAndStopsBackIntoPreview)
{
    apply(camConfig(true));
    // Stopping a capture that never started fails and calls no handler.
    EXPECT_FALSE(engine->StopCapture());
    EXPECT_TRUE(log.isEmpty());

    // The tick count and the dropped/total counts at start, 4 of 100, are the baseline for the
    // figures checked after the tick.
    platform.setTickCount(1000);
    platform.setDroppedCounts(4, 100);
    ASSERT_TRUE(engine->StartCapture(false));
    EXPECT_TRUE(engine->Capturing());
    EXPECT_FALSE(engine->Previewing());
    EXPECT_TRUE(engine->tickTimerActive());
    EXPECT_EQ(log, QStringList({"StartCapture"}));
    EXPECT_TRUE(platform.streamControlCalls().endsWith("start Capture"));
    EXPECT_TRUE(engine->StartCapture(false));

    platform.setTickCount(2500);
    platform.setDroppedCounts(6, 130);
    engine->tick();
    // Figures are differences from the start: 2500 - 1000 = 1500, 130 - 100 = 30 frames, 6 - 4 = 2
    // dropped.
    EXPECT_EQ(engine->CaptureTime(), 1500u);
    EXPECT_EQ(engine->FramesCaptured(), 30);
    EXPECT_EQ(engine->FramesDropped(), 2);

    // The scripted graph writes no file, so the temporary recording is made by hand before
    // stopping.
    writeFile(dir.filePath("captemp.avi"), "RIFF....AVI ");
    log.clear();
    ASSERT_TRUE(engine->StopCapture());
    // Stopping reports progress once more, then the stop, then the restarted preview.
    EXPECT_EQ(log, QStringList({"Progress", "StopCapture", "StartPreview"}));
    EXPECT_FALSE(engine->Capturing());
    EXPECT_TRUE(engine->Previewing());
    EXPECT_FALSE(engine->tickTimerActive());
    // The recording went to its final name; the temporary file is gone.
    EXPECT_FALSE(QFile::exists(dir.filePath("captemp.avi")));
    QFile saved(dir.filePath("capture.avi"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "RIFF....AVI ");
}

TEST_F(PreviewAndCapture, FailedCopyKeepsTheTemporaryFile)
{
    apply(camConfig(true));
    ASSERT_TRUE(engine->StartCapture(false));
    writeFile(dir.filePath("captemp.avi"), "data");
    // Even with the copy failing, the stop succeeds; the recording stays under its temporary name.
    platform.fail("copyCaptureFile", hr::fail);
    ASSERT_TRUE(engine->StopCapture());
    EXPECT_TRUE(QFile::exists(dir.filePath("captemp.avi")));
    EXPECT_FALSE(QFile::exists(dir.filePath("capture.avi")));
}

TEST_F(PreviewAndCapture, ConfirmationCancelledGoesBackToPreview)
{
    apply(camConfig(true));
    // A No to the confirmation question makes StartCapture return false, and the log shows preview
    // being started again.
    boxes.answerNo();
    EXPECT_FALSE(engine->StartCapture(true));
    EXPECT_EQ(boxes.questions(), QStringList({"Starting capture!"}));
    EXPECT_FALSE(engine->Capturing());
    EXPECT_TRUE(engine->Previewing());
    EXPECT_EQ(log, QStringList({"StartPreview"}));

    boxes.answerYes();
    EXPECT_TRUE(engine->StartCapture(true));
    EXPECT_TRUE(engine->Capturing());
}

TEST_F(PreviewAndCapture, CaptureNeedsWantCaptureAndRunningGraph)
{
    // Without WantCapture in the configuration, there is nothing to record.
    apply(camConfig(false));
    EXPECT_FALSE(engine->StartCapture(false));

    apply(camConfig(true));
    // Each injected failure shows up as its own message text, naming the step that failed.
    platform.fail("mediaControl", 0x80004002, 1);
    EXPECT_FALSE(engine->StartCapture(false));
    EXPECT_EQ(boxes.errors(), QStringList({"Error 80004002: Can't get IMediaControl!"}));

    platform.fail("run", 0x8007048F, 1);
    EXPECT_FALSE(engine->StartCapture(false));
    EXPECT_EQ(boxes.errors().last(), "Error 8007048F: Cannot run graph!");
    EXPECT_FALSE(engine->Capturing());
    // After the failed run the graph is left Stopped rather than back in preview.
    EXPECT_EQ(platform.runState(), Platform::RunState::Stopped);

    EXPECT_TRUE(engine->StartCapture(false));
    platform.fail("stop", hr::fail, 1);
    EXPECT_FALSE(engine->StopCapture());
    EXPECT_EQ(boxes.errors().last(), "Error 80004005: Cannot stop graph!");
    EXPECT_TRUE(engine->Capturing());
}

TEST_F(PreviewAndCapture, TimeLimitStopsAtTheFirstTickReachingIt)
{
    apply(camConfig(true));
    // TimeLimit is in seconds and CaptureTime in milliseconds. Starting at 5000, the limit is
    // reached at 35000; 34999 is one short, so capture goes on.
    engine->UseTimeLimit = true;
    engine->TimeLimit = 30;
    platform.setTickCount(5000);
    ASSERT_TRUE(engine->StartCapture(false));
    log.clear();
    for (std::uint32_t t : {5100u, 20000u, 34999u}) {
        platform.setTickCount(t);
        engine->tick();
    }
    EXPECT_EQ(log, QStringList({"Progress", "Progress", "Progress"}));
    EXPECT_TRUE(engine->Capturing());
    platform.setTickCount(35000);
    engine->tick();
    EXPECT_FALSE(engine->Capturing());
    EXPECT_TRUE(engine->Previewing());
    // 35000 - 5000 = 30000, exactly the limit.
    EXPECT_EQ(engine->CaptureTime(), 30000u);
    EXPECT_EQ(log.mid(3), QStringList({"Progress", "StopCapture", "StartPreview"}));
}

TEST_F(PreviewAndCapture, FailingHandlersDoNotBreakCapture)
{
    apply(camConfig(true));
    // Handlers that throw do not stop the engine; start and stop still return true.
    engine->OnStartCapture = [](auto&) { throw std::runtime_error("handler"); };
    engine->OnCaptureProgress = [](auto&) { throw std::runtime_error("handler"); };
    EXPECT_TRUE(engine->StartCapture(false));
    EXPECT_TRUE(engine->StopCapture());
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(PreviewAndCapture, WithoutStreamControlTheGraphIsPausedThenRun)
{
    apply(camConfig(true));
    engine->TearDownGraph();
    // A capture switched on after the build has no multiplexer to steer.
    engine->WantCapture = false;
    ASSERT_TRUE(engine->StartPreview());
    engine->WantCapture = true;
    // Capture still starts without a stream control, and the graph ends up Running.
    EXPECT_TRUE(engine->StartCapture(false));
    EXPECT_EQ(platform.runState(), Platform::RunState::Running);
    EXPECT_TRUE(engine->Capturing());
}

TEST_F(PreviewAndCapture, ErrorAbortStopsTheRecording)
{
    apply(camConfig(true));
    ASSERT_TRUE(engine->StartCapture(false));
    log.clear();
    // The abort only reaches the engine through the Qt event loop, hence processEvents.
    platform.raiseEvent(event::errorAbort);
    processEvents();
    log.removeAll("Progress"); // the tick may have come first on a slow machine
    EXPECT_EQ(log, QStringList({"StopCapture", "StartPreview", "Aborted"}));
    EXPECT_FALSE(engine->Capturing());
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(PreviewAndCapture, DeviceLostDuringPreviewTriesOneRestart)
{
    apply(camConfig());
    // Device loss stops the preview and tries one restart. Here the restart's run fails, so the
    // engine stays stopped and shows the run error.
    platform.fail("run", 0x80070015, 1);
    platform.raiseEvent(event::deviceLost);
    processEvents();
    EXPECT_EQ(log, QStringList({"DeviceLost", "StopPreview"}));
    EXPECT_EQ(boxes.errors(), QStringList({"Error 80070015: Cannot run preview graph!"}));
    EXPECT_FALSE(engine->Previewing());

    // Other codes change nothing.
    log.clear();
    engine->StartPreview();
    platform.raiseEvent(13);
    processEvents();
    EXPECT_EQ(log, QStringList({"StartPreview"}));
}

TEST_F(PreviewAndCapture, StartPreviewWhileCapturingKeepsTheRecording)
{
    apply(camConfig(true));
    ASSERT_TRUE(engine->StartCapture(false));
    EXPECT_TRUE(engine->StartPreview());
    EXPECT_TRUE(engine->Capturing());
    EXPECT_TRUE(engine->Previewing());
    EXPECT_TRUE(platform.streamControlCalls().endsWith("stop+1 Capture"));
}

TEST_F(PreviewAndCapture, TearDownWhileCapturingEndsIdle)
{
    apply(camConfig(true));
    ASSERT_TRUE(engine->StartCapture(false));
    engine->TearDownGraph();
    EXPECT_FALSE(engine->Capturing());
    EXPECT_FALSE(engine->Previewing());
    EXPECT_FALSE(engine->GraphBuilt());
    // After teardown only the camera is left in the graph.
    EXPECT_EQ(platform.filterNames(), QStringList({"Cam"}));
}

TEST_F(PreviewAndCapture, SaveAndAllocWithoutOutputName)
{
    // Before any configuration has been applied, saving fails.
    EXPECT_FALSE(engine->SaveCaptureFile(dir.filePath("x.avi")));
    apply(camConfig(true));
    writeFile(dir.filePath("captemp.avi"), "abc");
    EXPECT_TRUE(engine->SaveCaptureFile(dir.filePath("copy.avi")));
    EXPECT_TRUE(QFile::exists(dir.filePath("copy.avi")));
    EXPECT_TRUE(engine->AllocCaptureFile(2));
    // AllocCaptureFile takes megabytes: 2 becomes 2 * 1048576 bytes.
    EXPECT_EQ(platform.lastPreallocBytes(), 2 * 1048576);
}
