/*
 * Drives the replay core's recording on the scripted platform one frame at a time and checks the
 * run's timeline rules. A first Start press begins recording. A second Start press, the gate
 * press, sets the first frame seven frames back and arms the end. Recording then stops 501.897
 * frames after the first frame, rounded up. The play number is the shown frame minus the first
 * frame plus one. Other tests cover the start timer walking back over missing bitmap files, lost
 * and unwritable frames, a new round, closing, and a camera that cannot run.
 */
#include "ReplayFixture.h"

#include "common/ActionGuard.h"
#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using replay::Control;
using Sound = replay::ReplayView::Sound;

using RunRecording = ReplayFixture;

TEST_F(RunRecording, GatePressEndOfRunRecordingLimitAndPlayAtFiftyEight)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    // The gate press at frame 250 puts the first frame at 243; that frame is also shown, so the
    // play counter reads 1.
    EXPECT_EQ(core->FirstFrame, 243);
    EXPECT_EQ(core->ShownFrame, 243);
    EXPECT_EQ(view.play, "Play: 1");
    EXPECT_EQ(view.status[1], "Show: 243");
    EXPECT_EQ(view.sounds, std::vector<Sound>{Sound::Start});
    EXPECT_TRUE(core->TimerStart.isActive());
    EXPECT_TRUE(core->TimerSet.isActive());
    EXPECT_TRUE(core->enabled(Control::bnextB));
    EXPECT_TRUE(core->enabled(Control::blast));

    recordUntil(643);
    EXPECT_EQ(core->EndArmed, 1);
    // With first frame 243 the end falls 401.897 frames later, so the frame counted as 644 plays
    // the End sound and disarms the end.
    render(1);
    EXPECT_EQ(core->RecordedCount, 644);
    EXPECT_EQ(core->EndArmed, 0);
    EXPECT_EQ(core->ShownFrame, 644);
    EXPECT_EQ(view.sounds.back(), Sound::End);
    EXPECT_TRUE(core->TimerStop.isActive());
    EXPECT_TRUE(core->TimerStart.isActive());
    // 401.897: only the line rises, by four quarters.
    EXPECT_EQ(core->markers().rect(replay::MarkerGroup::Image::Line).top(), 159 - 16);
    EXPECT_EQ(core->markers().rect(replay::MarkerGroup::Image::ScaleA).top(), 159);

    render(200);
    // Recording stopped at 745, which is the first frame 243 plus 501.897 rounded up, although 200
    // more frames were rendered.
    EXPECT_EQ(core->RecordedCount, 745);
    EXPECT_EQ(core->Recording, 0);
    EXPECT_EQ(view.status[0], "Record: 745");
    // Every requested frame but the newest has arrived as a bitmap.
    EXPECT_TRUE(QFileInfo::exists(storeFile(1)));
    EXPECT_TRUE(QFileInfo::exists(storeFile(745)));
    EXPECT_FALSE(QFileInfo::exists(storeFile(746)));

    // The stop timer ends the preview and disables Start, so later presses cannot record into this
    // run.
    core->TimerStopTimer();
    EXPECT_FALSE(engine->Previewing());
    EXPECT_FALSE(core->enabled(Control::bStart));

    playFromFirst();
    // Play stops at frame 670; the play number 428 is 670 minus 243 plus one.
    EXPECT_EQ(core->ShownFrame, 670);
    EXPECT_EQ(view.play, "Play: 428");
    EXPECT_EQ(view.picture, storeFile(670));
}

TEST_F(RunRecording, FirstPhaseEndsRecordingAfterCourseAndTail)
{
    core->bStartClick();
    render(600);
    // Without a gate press the first frame is 0: 501.897 frames at most.
    EXPECT_EQ(core->RecordedCount, 502);
    EXPECT_EQ(core->Recording, 0);
    core->bStartClick();
    // Recording has already ended at 502, yet a press still sets the first frame seven back, at
    // 495, without recording again.
    EXPECT_EQ(core->FirstFrame, 495);
    render(10);
    EXPECT_EQ(core->RecordedCount, 502) << "recording ended for good until New round";
}

TEST_F(RunRecording, FurtherPressMovesTheFirstFrameWithoutSound)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    recordUntil(300);
    // With the set timer stopped by hand, the third press is seen to move the first frame only: no
    // second Start sound, the set timer runs again and the end stays armed.
    core->TimerSet.stop();
    core->bStartClick();
    EXPECT_EQ(core->FirstFrame, 293);
    EXPECT_EQ(core->StartPresses, 3);
    EXPECT_EQ(view.sounds.size(), 1u);
    EXPECT_TRUE(core->TimerSet.isActive());
    EXPECT_EQ(core->EndArmed, 1);
}

TEST_F(RunRecording, AutomaticSetTakesTheShownFrameOrKeepsTheRunStart)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    core->TimerStartTimer();
    // The operator stepped without pressing "set".
    core->stepForward();
    core->stepForward();
    // The start timer showed the first frame 243, and two steps moved the shown frame to 245,
    // which the automatic set then takes.
    core->TimerSetTimer();
    EXPECT_EQ(core->FirstFrame, 245);
    EXPECT_EQ(core->FirstFrameSet, 1);
    EXPECT_FALSE(core->TimerSet.isActive());

    // At the top speed the run ends (15.76 s) before the automatic set (16 s).
    boxes.answerOk();
    core->bNewClick();
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    recordUntil(644);
    ASSERT_EQ(core->ShownFrame, 644);
    // The shown frame here is the end frame 644, so the automatic set keeps 243 rather than moving
    // the first frame onto the run's end.
    core->TimerSetTimer();
    EXPECT_EQ(core->FirstFrame, 243) << "the end frame must not become the first frame";
    EXPECT_EQ(core->FirstFrameSet, 1);
    // "set" by hand still takes the frame shown.
    core->stepBack();
    // By hand, set moves the first frame to the shown 643 and the play counter restarts at 1.
    core->bSetClick();
    EXPECT_EQ(core->FirstFrame, 643);
    EXPECT_EQ(view.play, "Play: 1");
}

TEST_F(RunRecording, ShowingTheStartOrEndFrameWalksBackOverMissingFiles)
{
    writeFrames(1, 240);
    // Frames 241 to 243 have no file, so showing the first frame walks back three frames and moves
    // the first frame with it.
    core->ShownFrame = core->FirstFrame = 243;
    core->TimerStart.start();
    core->TimerStartTimer();
    EXPECT_EQ(core->ShownFrame, 240);
    EXPECT_EQ(core->FirstFrame, 240) << "the play number stays 1";
    EXPECT_EQ(view.play, "Play: 1");
    EXPECT_EQ(view.picture, storeFile(240));
    EXPECT_FALSE(core->TimerStart.isActive());
}

TEST_F(RunRecording, EndFrameWalkLeavesTheFirstFrameAndTheWalkStopsAtOne)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    recordUntil(644);
    // The newest bitmaps have not arrived yet.
    QFile::remove(storeFile(644));
    QFile::remove(storeFile(643));
    // With 644 and 643 gone the walk stops at 642; the first frame is not moved, and the play
    // number is 642 minus 243 plus one, 400.
    core->TimerStartTimer();
    EXPECT_EQ(core->ShownFrame, 642);
    EXPECT_EQ(core->FirstFrame, 243);
    EXPECT_EQ(view.play, "Play: 400");

    // An empty frame store (no "temp" at all): the walk ends at frame 1, picture unchanged.
    common::deleteFiles(core->frameStoreFolder(), "*.bmp");
    QDir(core->frameStoreFolder()).removeRecursively();
    view.picture = "before";
    core->ShownFrame = core->FirstFrame = 500;
    core->TimerStartTimer();
    EXPECT_EQ(core->ShownFrame, 1);
    EXPECT_EQ(view.picture, "before");
}

TEST_F(RunRecording, StartKeyDoesNothingOnceStartIsDisabled)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    recordUntil(745);
    core->TimerStopTimer();
    const int first = core->FirstFrame;
    // The keyboard route goes through run(); with Start disabled it changes neither the first
    // frame nor the press count.
    core->run(replay::ReplayAction::Start);
    EXPECT_EQ(core->FirstFrame, first);
    EXPECT_EQ(core->StartPresses, 2);
}

TEST_F(RunRecording, FramesAreStoredAsBitmapsWhateverThePlayFolderHolds)
{
    // Even with the play extension set to .jpg, the store file requested for frame 3 is a bitmap,
    // and frame 2 has already arrived.
    core->PictureExt = ".jpg";
    core->bStartClick();
    render(3);
    EXPECT_EQ(core->PendingFrameFile, storeFile(3));
    EXPECT_TRUE(core->PendingFrameFile.endsWith(".bmp"));
    EXPECT_TRUE(QFileInfo::exists(storeFile(2)));
}

TEST_F(RunRecording, AFrameThatCannotBeWrittenStopsRecordingWithOneMessage)
{
    // Without the store folder the first frame's bitmap cannot be written, so recording stops and
    // exactly one error names the file and the system's reason.
    QDir(core->frameStoreFolder()).removeRecursively();
    core->bStartClick();
    render(5);
    EXPECT_EQ(core->Recording, 0);
    EXPECT_LE(core->RecordedCount, 2) << "the frame already asked for may still come";
    ASSERT_EQ(boxes.errors().size(), 1);
    const QString error = boxes.errors().front();
    EXPECT_TRUE(error.contains("picture1.bmp") && error.contains("No such file or directory"))
        << error.toStdString();
}

TEST_F(RunRecording, AFrameLostOnABusyMachineIsCountedAndKeepsTheNumbersTrue)
{
    core->bStartClick();
    render(2);
    // The window thread is more than two seconds late: the oldest frames are gone.
    const QByteArray frame = platform.frameOfConnectedType(0x40);
    // Eighty frames delivered without handling posted events stand for a late window thread;
    // afterwards 2 + 80 + 1 = 83 frames are counted, each either stored or listed as missing.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(platform.deliverFrame(frame));
    QCoreApplication::sendPostedEvents();
    render(1);

    const std::vector<int>& missing = core->missingFrames();
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(core->RecordedCount, 83);
    for (int n = 1; n < core->RecordedCount; ++n)
        EXPECT_NE(QFileInfo::exists(storeFile(n)),
                  std::find(missing.begin(), missing.end(), n) != missing.end())
            << n;
    EXPECT_EQ(view.status[0], QString("Record: 83 (missing %1)").arg(missing.size()));

    boxes.answerOk();
    // A confirmed new round clears the missing list, so the next round's counter has no missing
    // suffix.
    core->bNewClick();
    EXPECT_TRUE(core->missingFrames().empty());
    core->bStartClick();
    render(3);
    EXPECT_EQ(view.status[0], "Record: 3");
}

TEST_F(RunRecording, NewRoundAsksEmptiesTheStoreAndResets)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    render(5);
    core->bPlayClick();
    // A file of another kind in the store shows that a new round deletes only the frame bitmaps.
    QFile other(programDir.path() + "/temp/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    boxes.answerCancel();
    core->bNewClick();
    EXPECT_EQ(boxes.questions(),
              QStringList{"Start a new round. This will delete your last video."});
    // Cancel leaves everything as it was: 250 frames up to the gate press plus the 5 after it.
    EXPECT_EQ(core->RecordedCount, 255);
    EXPECT_TRUE(QFileInfo::exists(storeFile(1)));

    boxes.answerOk();
    core->bNewClick();
    EXPECT_FALSE(QFileInfo::exists(storeFile(1)));
    EXPECT_TRUE(other.exists());
    EXPECT_EQ(core->RecordedCount, 0);
    EXPECT_EQ(core->StartPresses, 0);
    EXPECT_EQ(core->Recording, 0);
    EXPECT_EQ(core->FirstFrame, 243) << "kept until the next Start press";
    EXPECT_FALSE(core->TimerPlay.isActive());
    EXPECT_FALSE(core->TimerSet.isActive());
    EXPECT_TRUE(core->enabled(Control::bStart));
    EXPECT_FALSE(core->enabled(Control::bPlay));
    EXPECT_FALSE(core->enabled(Control::bnextB));
    EXPECT_EQ(view.status[0], "Record: 0");
    EXPECT_EQ(view.status[1], "Show: 0");
    EXPECT_EQ(view.play, "Play: 0");
    EXPECT_TRUE(view.picture.isEmpty());
    // The camera keeps previewing after a new round, so the next Start can record at once.
    EXPECT_TRUE(engine->Previewing());
}

TEST_F(RunRecording, RoundRenewedDuringARunDoesNotEndThePreRoll)
{
    core->bStartClick();
    recordUntil(100);
    core->bStartClick();
    boxes.answerOk();
    core->bNewClick();
    core->bStartClick();
    // The gate press of the abandoned round must not carry over: after the new round's first
    // press, 450 frames bring neither an End sound nor the stop timer.
    recordUntil(450);
    EXPECT_FALSE(core->TimerStop.isActive());
    EXPECT_EQ(view.sounds, std::vector<Sound>{Sound::Start});
}

TEST_F(RunRecording, ClosingStopsTheEngineAndEmptiesTheStore)
{
    core->bStartClick();
    render(4);
    // Closing both stops the preview and deletes the stored frames.
    core->closing();
    EXPECT_FALSE(engine->Previewing());
    EXPECT_FALSE(QFileInfo::exists(storeFile(1)));
}

TEST_F(RunRecording, StartWithoutARunningCameraSaysWhyAndRecordsOnceItRuns)
{
    // A capture file the engine refuses: the graph cannot run.
    ASSERT_TRUE(QDir(programDir.path()).mkdir("refused.avi"));
    capture::TGraphConfig config;
    engine->ReadConfig(&config);
    config.WantCapture = true;
    config.UseTempFile = true;
    config.TempCaptureFileName = "refused.avi";
    // A directory with the capture file's name makes the engine refuse the graph, so the preview
    // is off when Start is pressed.
    engine->ApplyConfig(&config);
    ASSERT_FALSE(engine->Previewing());
    boxes.clear();

    core->bStartClick();
    core->bStartClick();
    // Neither press counts or records. The two presses produce four messages, and the first two
    // are the engine's reason and the note that nothing can be recorded.
    EXPECT_EQ(core->StartPresses, 0);
    EXPECT_EQ(core->Recording, 0);
    EXPECT_NE(view.play, "Play: 1");
    const QStringList errors = boxes.errors();
    ASSERT_EQ(errors.size(), 4) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("refused.avi")) << "the engine's reason, again";
    EXPECT_TRUE(errors[1].startsWith("Nothing can be recorded")) << errors[1].toStdString();

    ASSERT_TRUE(QDir(programDir.path()).rmdir("refused.avi"));
    // Once the directory is gone, the next Start brings the preview back and records from the
    // first frame rendered.
    core->bStartClick();
    EXPECT_TRUE(engine->Previewing());
    render(3);
    EXPECT_EQ(core->RecordedCount, 3);
    EXPECT_TRUE(QFileInfo::exists(storeFile(2)));
}
