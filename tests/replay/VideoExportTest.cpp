/*
 * Tests the export of a numbered picture series to a video file. The fixture writes forty 160x120
 * BMP pictures into a temporary folder. Each test builds a VideoExportJob over them and drives it
 * through begin, repeated step and complete, or a single run. The result is decoded back with
 * playBack. The checks cover WebM and MP4 output, the frame count and size, a bright play number
 * in the top left corner, cancelling from a second thread and a clear error for an unwritable
 * path.
 */
#include "replay/VideoExport.h"

#include "tests/replay/VideoPlayback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <thread>

using namespace replay;

namespace {

class VideoExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // The pictures are named picture1 ... picture40 with green 81 ... 120, so each picture's
        // gray value stays below 100. Any pixel over the 200 threshold in the video therefore
        // comes from the export and not from the source.
        for (int n = 1; n <= 40; ++n) {
            QImage frame(160, 120, QImage::Format_RGB888);
            frame.fill(QColor(40, 80 + n, 90));
            ASSERT_TRUE(frame.save(dir_.filePath(QString("picture%1.bmp").arg(n))));
        }
    }

    RunSource frameStore(int firstFrame, int lastPicture) const
    {
        return RunSource{dir_.path() + '/', ".bmp", firstFrame, -20, lastPicture, QImage()};
    }

    QTemporaryDir dir_;
};

// Both edges are inclusive: QRect(0, 0, 60, 20) scans x 0 ... 59 and y 0 ... 19. The scan returns
// at the first pixel whose gray value exceeds 200.
bool brightPixelsIn(const QImage& picture, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 200)
                return true;
    return false;
}

} // namespace

TEST_F(VideoExportTest, TheRunPlaysBackWithEveryPictureAndItsPlayNumber)
{
    for (const char* name : {"run.webm", "run.mp4"}) {
        SCOPED_TRACE(name);
        const QString output = dir_.filePath(name);
        VideoExportJob job(frameStore(21, 9), output); // pictures -20 ... 9: frames 1 ... 30
        ASSERT_TRUE(job.begin()) << job.errorText().toStdString();
        EXPECT_EQ(job.total(), 30);
        // step is called until it returns false; the loop has no body.
        while (job.step()) {
        }
        ASSERT_TRUE(job.complete()) << job.errorText().toStdString();
        EXPECT_EQ(job.written(), 30);

        const std::vector<QImage> frames = playBack(output);
        ASSERT_EQ(frames.size(), 30u);
        EXPECT_EQ(frames.front().size(), QSize(160, 120));
        // The number stands at the top left corner; the rest of the picture is the frame.
        EXPECT_TRUE(brightPixelsIn(frames[5], QRect(0, 0, 60, 20)));
        // This area covers x 80 ... 159 and y 40 ... 119, away from the number, where only the dim
        // frame colour may appear.
        EXPECT_FALSE(brightPixelsIn(frames[5], QRect(80, 40, 80, 80)));
    }
}

TEST_F(VideoExportTest, CancelFromAnotherThreadStopsAndRemovesTheFile)
{
    const QString output = dir_.filePath("cancelled.webm");
    // The run of pictures -20 ... 19 gives forty frames, so the worker is most likely still
    // stepping when cancel arrives.
    VideoExportJob job(frameStore(21, 19), output);
    ASSERT_TRUE(job.begin());
    // One step runs on the test thread before the worker starts.
    ASSERT_TRUE(job.step());
    std::thread worker([&job] {
        while (job.step()) {
        }
    });
    // cancel comes from the test thread while the worker may be inside step; join only finishes
    // once step has returned false.
    job.cancel();
    worker.join();
    // discard runs after join, so no step can write to the file while it is removed.
    job.discard();
    EXPECT_FALSE(job.complete());
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(VideoExportTest, AnOutputThatCannotBeWrittenIsAClearFailure)
{
    // The folder "missing" is never created, so the output cannot be opened.
    VideoExportJob job(frameStore(21, 9), dir_.filePath("missing/run.webm"));
    EXPECT_FALSE(job.run());
    EXPECT_TRUE(job.failed());
    EXPECT_TRUE(job.errorText().contains("missing/run.webm")) << job.errorText().toStdString();
}
