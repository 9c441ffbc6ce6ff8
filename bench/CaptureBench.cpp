// The capture engine previewing the 720 x 576 test pattern at 25 frames per second and
// storing every frame as a BMP file, beside a plain gst-launch-1.0 pipeline writing the same
// frames with multifilesink, in the same run: the pipeline before and after the engine, so a
// change of the machine's load shows in the floor as well. Once with the test pattern alone,
// once composed with a second 720 x 576 camera as camera B.
#include "bench/support/BenchSupport.h"
#include "capture/CaptureEngine.h"
#include "capture/FrameStore.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "capture/PictureStrips.h"
#include "tests/support/FakeAudioSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <optional>

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kRingFiles = 250; // as the frame store: the disk use stays bounded
// Camera B of the composed run: a built-in camera that leaves its black frames as they are,
// so the measure is the composition, not the drawing.
constexpr const char* kCameraB = "Bench Camera B";

struct Usage {
    double cpu_s;
    double faults;
};

Usage usage(int who)
{
    rusage u{};
    getrusage(who, &u);
    return {double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            double(u.ru_minflt + u.ru_majflt)};
}

int benchSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TALVORO_CAPTURE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 60;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "talvoro_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// What one side stored over the measured window.
struct Run {
    double seconds = 0;
    int frames = 0; // delivered (engine) or written (pipeline)
    int stored = 0;
    double lost = 0; // frames short of what the source sent
    double cpu_s = 0;
    double faults = 0;

    double cpuPerStored_ms() const { return 1000 * cpu_s / std::max(1, stored); }
    double faultsPerStored() const { return faults / std::max(1, stored); }
};

// The engine as the replay tools run it: every rendered frame asks for the next bitmap, and
// every bitmap goes into a ring of frame files through the frame store's writer.
std::optional<Run> runEngine(int seconds, bool composed)
{
    QTemporaryDir dir;
    const capture::FrameStore store(dir.path());
    capture::GstMediaPlatform platform{testing_support::fakeAudioSink()};
    platform.addDrawnCamera(QString::fromLatin1(kCameraB),
                            [](std::int64_t, void*, std::ptrdiff_t) {});
    bench_support::AgreeingMessages messages;
    capture::CaptureEngine engine(platform, messages, dir.path() + '/');
    int rendered = 0;
    int stored = 0;
    engine.OnFrameRendered = [&](capture::CaptureEngine& sender) {
        ++rendered;
        sender.GrabBitmap();
    };
    engine.OnBitmapGrabbed = [&](capture::TCapturedBitmap& bitmap) {
        if (store.write(stored % kRingFiles + 1, bitmap))
            ++stored;
    };
    capture::TGraphConfig config;
    config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
    if (composed)
        config.VCapSourceB = QString::fromLatin1(kCameraB);
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantAudioPreview = false;
    engine.ApplyConfig(&config);
    if (!engine.Previewing())
        return std::nullopt;
    QEventLoop loop;
    // Settle first (the ring's files exist, the pool is warm), then measure a whole window.
    QTimer::singleShot(1000 + 1000 * kRingFiles / kFramesPerSecond, &loop, &QEventLoop::quit);
    loop.exec();
    const int renderedBefore = rendered;
    const int storedBefore = stored;
    const Usage before = usage(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const Usage after = usage(RUSAGE_SELF);
    Run run;
    run.seconds = double(wall.elapsed()) / 1000;
    run.frames = rendered - renderedBefore;
    run.stored = stored - storedBefore;
    run.lost = std::max(0.0, run.seconds * kFramesPerSecond - run.frames);
    run.cpu_s = after.cpu_s - before.cpu_s;
    run.faults = after.faults - before.faults;
    engine.StopPreview();
    return run;
}

// The same frames through gst-launch-1.0: test pattern, conversion to 24-bit BGR, one file per
// frame in a ring (the raw pixels without the 54-byte BMP header, as GStreamer's base plugins
// have no BMP encoder). Composed: each camera converted and scaled into its strip, as the
// engine does, and the compositor putting the two together.
QString pipelineDescription(int frames, const QString& folder, bool composed)
{
    const QString store = QStringLiteral("videoconvert ! video/x-raw,format=BGR ! "
                                         "multifilesink location=%1/frame%d.raw max-files=%2")
                              .arg(folder)
                              .arg(kRingFiles);
    const QString cameraA =
        QStringLiteral("videotestsrc is-live=true num-buffers=%1 ! "
                       "video/x-raw,format=YUY2,width=720,height=576,framerate=25/1")
            .arg(frames);
    if (!composed)
        return cameraA + QStringLiteral(" ! ") + store;
    const QString cameraB =
        QStringLiteral("videotestsrc is-live=true pattern=black num-buffers=%1 ! "
                       "video/x-raw,format=BGRx,width=720,height=576,framerate=25/1")
            .arg(frames);
    const auto strip = [](int height, int pad) {
        return QStringLiteral(
                   " ! videoconvert ! videoscale add-borders=false ! "
                   "video/x-raw,format=YUY2,width=720,height=%1,pixel-aspect-ratio=1/1 ! "
                   "c.sink_%2 ")
            .arg(height)
            .arg(pad);
    };
    return QStringLiteral("compositor name=c background=black start-time-selection=first "
                          "sink_0::ypos=0 sink_1::ypos=%1 ! "
                          "video/x-raw,format=YUY2,width=720,height=576,framerate=25/1,"
                          "pixel-aspect-ratio=1/1 ! ")
               .arg(capture::kUpperStripHeight) +
           store + QLatin1Char(' ') + cameraA + strip(capture::kUpperStripHeight, 0) + cameraB +
           strip(capture::kLowerStripHeight, 1);
}

std::optional<Run> runPipeline(int seconds, bool composed)
{
    QTemporaryDir dir;
    const QString pipeline = pipelineDescription(seconds * kFramesPerSecond, dir.path(), composed);
    const Usage before = usage(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 QStringList{QStringLiteral("-q")} + QProcess::splitCommand(pipeline));
    if (!launch.waitForFinished((seconds + 60) * 1000) || launch.exitCode() != 0)
        return std::nullopt;
    const Usage after = usage(RUSAGE_CHILDREN);
    Run run;
    run.seconds = double(wall.elapsed()) / 1000;
    // The newest file's number tells how many frames were written.
    for (const QString& name : QDir(dir.path()).entryList({"frame*.raw"}))
        run.frames = std::max(run.frames, name.mid(5, name.size() - 9).toInt() + 1);
    run.stored = run.frames;
    run.lost = std::max(0, seconds * kFramesPerSecond - run.frames);
    run.cpu_s = after.cpu_s - before.cpu_s;
    run.faults = after.faults - before.faults;
    return run;
}

// Arg 0: the test pattern alone; arg 1: composed with camera B.
void BM_CaptureEngineBesidePipeline(benchmark::State& state)
{
    application();
    const bool composed = state.range(0) != 0;
    const int seconds = benchSeconds();
    for (auto _ : state) {
        const auto floorBefore = runPipeline(seconds, composed);
        const auto engine = runEngine(seconds, composed);
        const auto floorAfter = runPipeline(seconds, composed);
        if (!floorBefore || !floorAfter) {
            state.SkipWithError("gst-launch-1.0 failed");
            return;
        }
        if (!engine) {
            state.SkipWithError("the test pattern does not preview");
            return;
        }
        state.SetIterationTime(engine->seconds);
        const double floorCpu_ms =
            (floorBefore->cpuPerStored_ms() + floorAfter->cpuPerStored_ms()) / 2;
        state.counters["engine_frames_per_s"] = engine->frames / engine->seconds;
        state.counters["engine_frames_lost"] = engine->lost;
        state.counters["engine_stored_per_s"] = engine->stored / engine->seconds;
        state.counters["engine_cpu_ms_per_frame"] = engine->cpuPerStored_ms();
        state.counters["engine_faults_per_frame"] = engine->faultsPerStored();
        state.counters["gst_frames_lost"] = std::max(floorBefore->lost, floorAfter->lost);
        state.counters["gst_cpu_ms_per_frame"] = floorCpu_ms;
        state.counters["gst_faults_per_frame"] =
            (floorBefore->faultsPerStored() + floorAfter->faultsPerStored()) / 2;
        state.counters["cpu_ratio"] = engine->cpuPerStored_ms() / floorCpu_ms;
    }
}
BENCHMARK(BM_CaptureEngineBesidePipeline)
    ->ArgName("composed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
