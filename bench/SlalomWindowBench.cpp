// Ondivo Slalom's window recording a run from the 720 x 576 test pattern while it paints the
// live preview, and playing a recorded run on its 40 ms timer. Run beside BM_GstLaunch... in
// the same run for the floor of the recording.
#include "bench/support/BenchSupport.h"
#include "capture/FrameStore.h"
#include "capture/GstMediaPlatform.h"
#include "capture/ui/TVideoCapture.h"
#include "common/MessageService.h"
#include "replay/ui/TFormMain.h"
#include "tests/support/FakeAudioSink.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kFramesPerSecond = 25;
constexpr double kSlowestSpeed_kmh = 37; // the longest run: 630 frames and 100 more

// The window needs a widget application; the other benchmarks take whatever application runs.
struct WidgetApplication {
    WidgetApplication()
    {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                       ? QByteArray("offscreen")
                                       : qgetenv("QT_QPA_PLATFORM"));
        static int argc = 1;
        static char name[] = "talvoro_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};
const WidgetApplication widgetApplication;

// A program folder of its own for the window, and the window on it.
struct SlalomWindow {
    SlalomWindow()
    {
        QDir(dir.path()).mkpath(QStringLiteral("temp"));
        form = std::make_unique<replay::TFormMain>(replay::ReplayTool::ondivoSlalom(), platform,
                                                   agreeing, dir.path() + '/',
                                                   testing_support::fakeAudioSink());
        form->show();
    }
    ~SlalomWindow()
    {
        form->close();
        form.reset();
    }

    QTemporaryDir dir;
    bench_support::AgreeingMessages agreeing;
    capture::GstMediaPlatform platform{testing_support::fakeAudioSink()};
    std::unique_ptr<replay::TFormMain> form;
};

// New round on the test pattern at 720 x 576, Start, Start at the gate one second later, then
// the whole run at 37 km/h until recording ends: frames stored per second, frames lost (short
// of 25 per second, and requested but never written), CPU per stored frame.
void BM_SlalomRecordRun(benchmark::State& state)
{
    for (auto _ : state) {
        SlalomWindow window;
        replay::TFormMain& form = *window.form;
        replay::ReplayCore& core = form.core();
        form.Edit_Speed->setValue(kSlowestSpeed_kmh);
        core.bNewClick();
        capture::TVideoCapture& cap = form.cap();
        for (int i = 0; i < cap.VideoModeCount(); ++i) {
            const capture::TVCapMode mode = cap.GetVideoMode(i);
            if (mode.Width == 720 && mode.Height == 576) {
                cap.StopPreview();
                cap.SelectVideoMode(i);
                cap.StartPreview();
                break;
            }
        }
        if (!cap.Previewing() || cap.GetCurrentVideoMode().Width != 720) {
            state.SkipWithError("the test pattern does not preview at 720 x 576");
            return;
        }
        bench_support::runEvents(1000);
        const double cpuBefore = bench_support::cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        core.bStartClick();
        bench_support::runEvents(1000);
        core.bStartClick();
        QDeadlineTimer deadline(120000);
        while (core.Recording == 1 && !deadline.hasExpired())
            bench_support::runEvents(20);
        const double elapsed = double(wall.elapsed()) / 1000;
        const double cpu = bench_support::cpuSeconds() - cpuBefore;
        bench_support::runEvents(200); // the last bitmaps arrive
        int stored = 0;
        for (int n = 1; n <= core.RecordedCount; ++n)
            stored += capture::FrameStore(form.core().frameStoreFolder()).exists(n) ? 1 : 0;
        state.SetIterationTime(elapsed);
        state.counters["frames"] = core.RecordedCount;
        state.counters["frames_per_s"] = core.RecordedCount / elapsed;
        state.counters["frames_lost"] =
            std::max(0.0, std::round(elapsed * kFramesPerSecond) - core.RecordedCount) +
            (core.RecordedCount - stored);
        state.counters["cpu_ms_per_frame"] = 1000 * cpu / std::max(1, stored);
        state.counters["cpu_percent"] = 100 * cpu / elapsed;
    }
}
BENCHMARK(BM_SlalomRecordRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A recorded run of 720 x 576 frames played from the first frame on the window's 40 ms timer
// until it stops by itself: pictures per second and the drift against 40 ms per tick; then
// every picture of the run shown once by stepping, for the time one picture takes to be on
// screen (load and paint).
void BM_SlalomPlayRun(benchmark::State& state)
{
    for (auto _ : state) {
        SlalomWindow window;
        replay::TFormMain& form = *window.form;
        replay::ReplayCore& core = form.core();
        constexpr int kFirst = 100;
        const int last = kFirst + int(core.runFrames()) + 30;
        QImage frame(720, 576, QImage::Format_RGB32);
        const capture::FrameStore store(core.frameStoreFolder());
        for (int n = kFirst; n <= last; ++n) {
            frame.fill(QColor::fromHsv(n % 360, 200, 200));
            store.write(n, frame);
        }
        core.FirstFrame = kFirst;
        core.RecordedCount = last;
        core.bfirstClick();

        int ticks = 0;
        double lastTick_ms = 0;
        QElapsedTimer wall;
        QObject::connect(&core.TimerPlay, &QTimer::timeout, [&] {
            ++ticks;
            lastTick_ms = double(wall.nsecsElapsed()) / 1e6;
        });
        wall.start();
        core.bPlayClick();
        QDeadlineTimer deadline(60000);
        while (core.TimerPlay.isActive() && !deadline.hasExpired())
            bench_support::runEvents(10);
        const double nominal_ms = 40.0 * ticks;

        double worst_ms = 0;
        double total_ms = 0;
        const int pictures = core.ShownFrame - kFirst;
        core.bfirstClick();
        for (int i = 0; i < pictures; ++i) {
            QElapsedTimer clock;
            clock.start();
            core.stepForward();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            worst_ms = std::max(worst_ms, ms);
            total_ms += ms;
        }
        state.SetIterationTime(lastTick_ms / 1000);
        state.counters["ticks"] = ticks;
        state.counters["pictures_per_s"] = 1000.0 * ticks / lastTick_ms;
        state.counters["drift_percent"] = 100 * (lastTick_ms - nominal_ms) / nominal_ms;
        state.counters["show_ms_mean"] = total_ms / std::max(1, pictures);
        state.counters["show_ms_worst"] = worst_ms;
    }
}
BENCHMARK(BM_SlalomPlayRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
