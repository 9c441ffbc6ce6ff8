/*
 * Runs the real capture engine on its built-in test pattern while two shell busy loops load the
 * machine, and checks that no frame is lost silently while recording under that load. SetUp starts
 * the loops before the test body, and TearDown kills and reaps them afterwards. The members are
 * built in declaration order, so the engine gets its platform, scripted message boxes and program
 * folder already constructed. The test records past 125 frames. It then requires that every frame
 * number either has a stored file or appears in the core's missing list, and that the record
 * counter shows the missing count exactly when some frames are missing.
 */
#include "ReplayFixture.h"

#include "capture/GstMediaPlatform.h"
#include "tests/support/GstPlatform.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <array>

namespace {

// Ondivo's run logic on the real engine and the built-in test pattern, while two child
// processes keep both cores of the machine busy (a load of about 4 with the test itself).
class BusyMachineRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QProcess& loop : busy_) {
            loop.start("/bin/sh", {"-c", "while :; do :; done"});
            // A loop that never starts would leave the machine idle and the test meaningless, so
            // setup fails here instead.
            ASSERT_TRUE(loop.waitForStarted());
        }
    }
    void TearDown() override
    {
        for (QProcess& loop : busy_) {
            loop.kill();
            loop.waitForFinished();
        }
    }

    std::array<QProcess, 2> busy_;
    testing_support::TemporaryProgramDir programDir;
    testing_support::ScriptedMessages boxes;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    capture::CaptureEngine engine{platform, boxes, programDir.folder()};
    RecordingView view;
};

} // namespace

TEST_F(BusyMachineRecording, EveryFrameIsStoredOrCountedAsMissing)
{
    replay::ReplayCore core(replay::ReplayTool::ondivo(), engine, view, boxes,
                            programDir.path() + '/');
    capture::TGraphConfig config;
    config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantAudioPreview = false;
    engine.ApplyConfig(&config);
    ASSERT_TRUE(engine.Previewing()) << boxes.errors().join('\n').toStdString();

    core.bStartClick();
    constexpr int kFrames = 125; // 5 s at 25 frames per second
    QDeadlineTimer deadline(60000);
    while (core.RecordedCount <= kFrames && !deadline.hasExpired())
        QTest::qWait(20);
    // Failing here means fewer than 126 frames were counted within the 60-second deadline under
    // load.
    ASSERT_GT(core.RecordedCount, kFrames);
    engine.StopPreview();

    const std::vector<int>& missing = core.missingFrames();
    for (int n = 1; n <= kFrames; ++n)
        EXPECT_NE(QFileInfo::exists(core.frameStoreFile(n)),
                  std::find(missing.begin(), missing.end(), n) != missing.end())
            << "frame " << n << " is neither stored nor counted as missing";
    const QString counter = view.status[0];
    EXPECT_EQ(counter.contains(QStringLiteral("(missing %1)").arg(missing.size())),
              !missing.empty())
        << counter.toStdString();
    RecordProperty("missing", int(missing.size()));
}
