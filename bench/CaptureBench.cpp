// The capture engine previewing the 720 x 576 test pattern at 25 frames per second and
// saving every frame as a BMP file, beside a plain gst-launch-1.0 pipeline writing the same
// frames with multifilesink, in the same run.
#include "capture/CaptureEngine.h"
#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kRingFiles = 250; // as the frame store: the disk use stays bounded

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

void BM_CaptureEngineGrabAndSave(benchmark::State& state)
{
    application();
    const int seconds = benchSeconds();
    QTemporaryDir dir;
    for (auto _ : state) {
        capture::CaptureEngine engine;
        int rendered = 0;
        int saved = 0;
        engine.OnFrameRendered = [&](capture::CaptureEngine& sender) {
            ++rendered;
            sender.GrabBitmap();
        };
        engine.OnBitmapGrabbed = [&](capture::TCapturedBitmap& bitmap) {
            bitmap.save(dir.filePath(QStringLiteral("picture%1.bmp").arg(saved % kRingFiles + 1)),
                        "BMP");
            ++saved;
        };
        capture::TGraphConfig config;
        config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
        config.WantPreview = true;
        config.WantBitmaps = true;
        config.WantAudioPreview = false;
        engine.ApplyConfig(&config);
        if (!engine.Previewing()) {
            state.SkipWithError("the test pattern does not preview");
            return;
        }
        QEventLoop loop;
        // Settle first, then measure a whole window.
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const int renderedBefore = rendered;
        const int savedBefore = saved;
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double elapsed = double(wall.elapsed()) / 1000;
        const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
        engine.StopPreview();
        state.SetIterationTime(elapsed);
        const int frames = rendered - renderedBefore;
        state.counters["frames_per_s"] = frames / elapsed;
        state.counters["frames_lost"] = std::max(0.0, elapsed * kFramesPerSecond - frames);
        state.counters["cpu_ms_per_saved_frame"] = 1000 * cpu / std::max(1, saved - savedBefore);
        state.counters["cpu_percent"] = 100 * cpu / elapsed;
    }
}
BENCHMARK(BM_CaptureEngineGrabAndSave)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same frames through gst-launch-1.0: test pattern, conversion to 24-bit BGR, one file per
// frame (the raw pixels without the 54-byte BMP header, as GStreamer's base plugins have no
// BMP encoder).
void BM_GstLaunchMultifilesink(benchmark::State& state)
{
    application();
    const int seconds = benchSeconds();
    QTemporaryDir dir;
    const QString pipeline =
        QStringLiteral("videotestsrc is-live=true num-buffers=%1 ! "
                       "video/x-raw,format=YUY2,width=720,height=576,framerate=25/1 ! "
                       "videoconvert ! video/x-raw,format=BGR ! "
                       "multifilesink location=%2/frame%d.raw max-files=%3")
            .arg(seconds * kFramesPerSecond)
            .arg(dir.path())
            .arg(kRingFiles);
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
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
        const double cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
        // The newest file's number tells how many frames were written.
        int written = 0;
        for (const QString& name : QDir(dir.path()).entryList({"frame*.raw"}))
            written = std::max(written, name.mid(5, name.size() - 9).toInt() + 1);
        state.SetIterationTime(elapsed);
        state.counters["frames_per_s"] = written / elapsed;
        state.counters["frames_lost"] = seconds * kFramesPerSecond - written;
        state.counters["cpu_ms_per_saved_frame"] = 1000 * cpu / std::max(1, written);
        state.counters["cpu_percent"] = 100 * cpu / elapsed;
    }
}
BENCHMARK(BM_GstLaunchMultifilesink)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
