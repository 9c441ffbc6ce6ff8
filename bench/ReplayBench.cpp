// Saved runs: TurboJPEG against Qt's JPEG plugin, saving a run of 473 pictures beside the
// pure encode time of the same frames, and decoding a loaded run's picture per play tick.
#include "capture/FrameStore.h"
#include "capture/JpegCodec.h"
#include "replay/PictureLoader.h"
#include "replay/SaveRunJob.h"
#include "replay/SavedRuns.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
// A run at 58 km/h saves pictures -20 ... 452.
constexpr int kSlalomPictures = 473;
constexpr int kFirstFrame = 100;

// A lake-like frame: a sky gradient, textured water and a boat, so the encoder meets the
// detail of a real camera picture rather than flat colour.
QImage lakeFrame(int seed)
{
    QImage frame(kWidth, kHeight, QImage::Format_BGR888);
    QPainter painter(&frame);
    QLinearGradient sky(0, 0, 0, kHeight / 3);
    sky.setColorAt(0, QColor(120, 160, 220));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(0, 0, kWidth, kHeight / 3, sky);
    painter.fillRect(0, kHeight / 3, kWidth, kHeight, QColor(40, 80, 90));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRect(100 + seed * 3, kHeight / 2, 80, 30);
    painter.end();
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = kHeight / 3; y < kHeight; ++y) {
        uchar* row = frame.scanLine(y);
        for (int x = 0; x < kWidth * 3; ++x)
            row[x] = static_cast<uchar>(qBound(0, row[x] + int(random.bounded(24)) - 12, 255));
    }
    return frame;
}

const QByteArray& sampleJpeg()
{
    static const QByteArray jpeg = [] {
        capture::JpegCodec codec;
        codec.encode(lakeFrame(1));
        return codec.encoded().toByteArray();
    }();
    return jpeg;
}

void BM_JpegDecodeTurbo(benchmark::State& state)
{
    capture::JpegCodec codec;
    QImage picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.decode(sampleJpeg(), picture));
}
BENCHMARK(BM_JpegDecodeTurbo)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeQt(benchmark::State& state)
{
    QImage picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.loadFromData(sampleJpeg(), "JPEG"));
}
BENCHMARK(BM_JpegDecodeQt)->Unit(benchmark::kMillisecond);

void BM_JpegEncodeTurbo(benchmark::State& state)
{
    const QImage frame = lakeFrame(2);
    capture::JpegCodec codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.encode(frame));
}
BENCHMARK(BM_JpegEncodeTurbo)->Unit(benchmark::kMillisecond);

void BM_JpegEncodeQt(benchmark::State& state)
{
    const QImage frame = lakeFrame(2);
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(frame.save(&buffer, "JPEG", capture::kJpegQuality));
    }
}
BENCHMARK(BM_JpegEncodeQt)->Unit(benchmark::kMillisecond);

// A frame store holding a whole run as 24-bit bitmaps, as the capture engine writes them.
struct RecordedRun {
    QTemporaryDir dir;
    RecordedRun()
    {
        QDir(dir.path()).mkpath("temp");
        QDir(dir.path()).mkpath("save");
        QImage frames[8];
        for (int i = 0; i < 8; ++i)
            frames[i] = lakeFrame(i);
        for (int n = kFirstFrame - 20; n <= kFirstFrame + kSlalomPictures; ++n)
            capture::writeBitmapFile(dir.filePath(QString("temp/picture%1.bmp").arg(n)),
                                     frames[n % 8]);
    }
    QString programDir() const { return dir.path() + '/'; }
};

RecordedRun& recordedRun()
{
    static RecordedRun run;
    return run;
}

// Saving 473 pictures; the counter "encode_ms" is the pure TurboJPEG encode time of the same
// 473 frames, already in memory, on one thread, measured in the same iteration.
void BM_SaveSlalomRun(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    RecordedRun& run = recordedRun();
    std::vector<QImage> frames;
    replay::PictureLoader loader;
    for (int i = -20; i < kSlalomPictures - 20; ++i) {
        QImage frame;
        loader.load(run.programDir() + QString("temp/picture%1.bmp").arg(kFirstFrame + i), frame);
        frames.push_back(frame);
    }
    int iteration = 0;
    double saveSeconds = 0, encodeSeconds = 0;
    for (auto _ : state) {
        const QString name = QString("bench%1").arg(iteration++);
        replay::SaveRunRequest request;
        request.runFolder = replay::runFolder(run.programDir(), name);
        request.frameFolder = run.programDir() + "temp/";
        request.frameExt = ".bmp";
        request.firstFrame = kFirstFrame;
        request.lastPicture = kSlalomPictures - 21;
        QElapsedTimer clock;
        clock.start();
        replay::SaveRunJob job(request);
        job.begin();
        job.run(threads);
        const double saved = clock.nsecsElapsed() / 1e9;
        if (!job.complete())
            state.SkipWithError("the save did not complete");

        capture::JpegCodec codec;
        clock.restart();
        for (const QImage& frame : frames)
            codec.encode(frame);
        const double encoded = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(saved);
        saveSeconds += saved;
        encodeSeconds += encoded;
        QDir(request.runFolder).removeRecursively();
    }
    state.counters["save_ms"] = 1e3 * saveSeconds / iteration;
    state.counters["encode_ms"] = 1e3 * encodeSeconds / iteration;
    state.counters["save/encode"] = saveSeconds / encodeSeconds;
}
BENCHMARK(BM_SaveSlalomRun)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// One play tick of a loaded run: read and decode the next picture of the saved folder into
// the picture the window shows.
void BM_PlayTickLoadedRun(benchmark::State& state)
{
    RecordedRun& run = recordedRun();
    static const bool saved = [&run] {
        replay::SaveRunRequest request;
        request.runFolder = replay::runFolder(run.programDir(), "loaded");
        request.frameFolder = run.programDir() + "temp/";
        request.frameExt = ".bmp";
        request.firstFrame = kFirstFrame;
        request.lastPicture = kSlalomPictures - 21;
        replay::SaveRunJob job(request);
        job.begin();
        job.run(2);
        return job.complete();
    }();
    if (!saved)
        state.SkipWithError("the run could not be saved");
    replay::PictureLoader loader;
    QImage shown;
    int picture = -20;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        loader.load(replay::runFolder(run.programDir(), "loaded") +
                        replay::savedPictureName(picture),
                    shown);
        worst = std::max(worst, clock.nsecsElapsed() / 1e6);
        picture = picture == kSlalomPictures - 21 ? -20 : picture + 1;
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PlayTickLoadedRun)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace
