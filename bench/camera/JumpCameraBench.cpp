// Talvoro's camera: its session on the capture control, the live test pattern painted at 25
// frames per second while every second frame is stored in the frame store, beside plain
// gst-launch-1.0 pipelines storing the same frames, one of them showing every frame as well (run
// it on an X display, QT_QPA_PLATFORM=xcb, for that one); then Stop to the still picture and one
// step, each shown.
#include "bench/support/BenchSupport.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TVideoCapture.h"
#include "jump/JumpSession.h"
#include "settings/AppSettings.h"
#include "tests/jump/JumpSessionState.h"
#include "tests/jump/RecordingJumpView.h"
#include "tests/support/GstPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using bench_support::runEvents;

constexpr int kFramesPerSecond = 25;

int benchSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TALVORO_CAPTURE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 60;
}

// Talvoro's session in a program folder of its own, its camera on the test pattern: the live
// picture painted by the capture control (at the picture area's size), the still frame by a label
// as the window's is.
struct Talvoro {
    Talvoro()
    {
        for (const char* folder : {"temp", "Save", "Language"})
            QDir(dir.path()).mkpath(QLatin1String(folder));
        settings::saveGraphConfig(dir.path() + '/',
                                  testing_support::testPatternConfig().SaveToText());
        picture.resize(720, 576);
        picture.show();
        stillImage.resize(720, 576);
        stillImage.show();
        session.startUp();
        session.startCapture();
        auto store = picture.OnBitmapGrabbed;
        picture.OnBitmapGrabbed = [this, store](capture::TCapturedBitmap& bitmap) {
            store(bitmap);
            ++delivered;
        };
    }
    const pictures::JumpFrames& frames() { return jump::JumpSessionState(session).frames; }
    // Twenty stored frames for Stop and the steps to show, and no live picture meanwhile.
    void storeFramesAndTurnCameraOff()
    {
        while (frames().FrameCounter < 20)
            runEvents(100);
        session.cameraOff();
    }
    // The still frame the session showed, painted.
    void paintStillFrame()
    {
        stillImage.setPixmap(QPixmap::fromImage(view.stillFrame));
        stillImage.repaint();
    }
    QTemporaryDir dir;
    bench_support::AgreeingMessages messages; // its boxes count as errors
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform{testing_support::fakeAudioSink()};
    capture::TVideoCapture picture{platform, messages, dir.path() + '/'};
    QLabel stillImage;
    RecordingJumpView view;
    jump::JumpSession session{view,         picture,          messages,
                              messageTexts, dir.path() + '/', testing_support::fakeAudioSink()};
    int delivered = 0;
};

QApplication& application()
{
    static int argc = 1;
    static char name[] = "talvoro_camera_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void BM_TalvoroCameraStoresEverySecondFrame(benchmark::State& state)
{
    application();
    const int seconds = benchSeconds();
    for (auto _ : state) {
        Talvoro talvoro;
        if (!talvoro.picture.Previewing()) {
            state.SkipWithError("the test pattern does not preview");
            return;
        }
        runEvents(1000); // settle
        const pictures::JumpFrames& frames = talvoro.frames();
        const int requestedBefore = frames.FrameCounter;
        const int deliveredBefore = talvoro.delivered;
        const double cpuBefore = bench_support::cpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        runEvents(seconds * 1000);
        const double elapsed = double(wall.elapsed()) / 1000;
        const double cpu = bench_support::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        const int requested = frames.FrameCounter - requestedBefore;
        const int stored = talvoro.delivered - deliveredBefore;
        // Frames of the measured window missing from the store (the newest may be on its way).
        int missing = 0;
        const int oldest = std::max(requestedBefore + 1, frames.oldestFrame());
        for (int n = oldest; n < frames.FrameCounter; ++n)
            missing += !frames.store().exists(n);
        state.SetIterationTime(elapsed);
        state.counters["stored_per_s"] = stored / elapsed;
        state.counters["requested_not_stored"] = std::max(0, requested - stored - 1);
        state.counters["missing_in_store"] = missing;
        state.counters["cpu_ms_per_stored_frame"] = 1000 * cpu / std::max(1, stored);
        state.counters["cpu_percent"] = 100 * cpu / elapsed;
        state.counters["boxes"] = talvoro.messages.shown;
    }
}
BENCHMARK(BM_TalvoroCameraStoresEverySecondFrame)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The same stored frames through gst-launch-1.0: the YUY2 test pattern at 25 frames per second,
// every second frame converted to 32-bit pixels, one file each (without the BMP header).
// Arg 1 shows every frame as well, in an X window (ximagesink) on the display Talvoro uses.
QString floorPipeline(int frames, const QString& folder, bool shows)
{
    const QString store = QStringLiteral("videorate drop-only=true ! video/x-raw,framerate=25/2 ! "
                                         "videoconvert ! video/x-raw,format=BGRx ! "
                                         "multifilesink location=%1/frame%d.raw max-files=250")
                              .arg(folder);
    const QString camera =
        QStringLiteral("videotestsrc is-live=true num-buffers=%1 ! "
                       "video/x-raw,format=YUY2,width=720,height=576,framerate=25/1 ! ")
            .arg(frames);
    if (!shows)
        return camera + store;
    return camera +
           QStringLiteral("tee name=t t. ! queue ! videoconvert ! ximagesink t. ! queue ! ") +
           store;
}

void BM_GstLaunchEverySecondFrame(benchmark::State& state)
{
    application();
    const bool shows = state.range(0) != 0;
    if (shows && QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("showing needs an X display (QT_QPA_PLATFORM=xcb)");
        return;
    }
    const int seconds = benchSeconds();
    QTemporaryDir dir;
    const QString pipeline = floorPipeline(seconds * kFramesPerSecond, dir.path(), shows);
    for (auto _ : state) {
        const double cpuBefore = bench_support::cpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer wall;
        wall.start();
        QProcess launch;
        launch.start(QStringLiteral("gst-launch-1.0"),
                     QStringList{QStringLiteral("-q")} + QProcess::splitCommand(pipeline));
        if (!launch.waitForFinished((seconds + 60) * 1000) || launch.exitCode() != 0) {
            state.SkipWithError("gst-launch-1.0 failed");
            return;
        }
        const double elapsed = double(wall.elapsed()) / 1000;
        const double cpu = bench_support::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
        int written = 0;
        for (const QString& name : QDir(dir.path()).entryList({"frame*.raw"}))
            written = std::max(written, name.mid(5, name.size() - 9).toInt() + 1);
        state.SetIterationTime(elapsed);
        state.counters["stored_per_s"] = written / elapsed;
        state.counters["cpu_ms_per_stored_frame"] = 1000 * cpu / std::max(1, written);
        state.counters["cpu_percent"] = 100 * cpu / elapsed;
    }
}
BENCHMARK(BM_GstLaunchEverySecondFrame)
    ->ArgName("shows")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Stop's still picture after half a second: one stored 720 x 576 frame loaded and shown.
void BM_StillPictureShown(benchmark::State& state)
{
    application();
    Talvoro talvoro;
    talvoro.storeFramesAndTurnCameraOff();
    for (auto _ : state) {
        talvoro.session.stopCamera();
        talvoro.session.showFrozenFrame();
        talvoro.paintStillFrame();
    }
}
BENCHMARK(BM_StillPictureShown)->Unit(benchmark::kMillisecond);

// One step to the neighbouring stored frame, shown.
void BM_StepShown(benchmark::State& state)
{
    application();
    Talvoro talvoro;
    talvoro.storeFramesAndTurnCameraOff();
    talvoro.session.stopCamera();
    talvoro.session.showFrozenFrame();
    bool back = true;
    for (auto _ : state) {
        back ? talvoro.session.stepBack() : talvoro.session.stepForward();
        talvoro.paintStillFrame();
        back = !back;
    }
}
BENCHMARK(BM_StepShown)->Unit(benchmark::kMillisecond);

} // namespace
