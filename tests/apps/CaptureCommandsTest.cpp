#include "tests/support/TestPaths.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CaptureRun {
    int status;
    QString out;
    QString err;
};

CaptureRun runCapture(const QStringList& args)
{
    QProcess cli;
    cli.start(testing_support::binaryDir() + "/Talvoro/talvoro-cli", args);
    EXPECT_TRUE(cli.waitForFinished(120000));
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

} // namespace

TEST(DevicesCommand, ListsTheTestPatternWithItsModes)
{
    const CaptureRun run = runCapture({"devices"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Video capture devices:\n"));
    EXPECT_TRUE(run.out.contains("  Test Pattern\n    720x576x16b (YUY2)\n    720x576x24b (RGB24)\n"
                                 "    352x288x16b (YUY2)\n    352x288x24b (RGB24)\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Audio capture devices:\n"));
    EXPECT_TRUE(run.out.contains("Video compressors:\n"));
    EXPECT_TRUE(run.out.contains("Audio compressors:\n"));
}

TEST(GrabCommand, WritesTheFramesAsBitmaps)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("frames");
    const CaptureRun run =
        runCapture({"grab", "--device", "Test Pattern", "--frames", "5", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    for (int i = 1; i <= 5; ++i) {
        const QImage picture(out + QStringLiteral("/picture%1.bmp").arg(i));
        EXPECT_EQ(picture.size(), QSize(720, 576)) << i;
    }
    EXPECT_FALSE(QFile::exists(out + "/picture6.bmp"));
}

TEST(GrabCommand, RefusesUnknownDevicesAndBadCounts)
{
    QTemporaryDir dir;
    CaptureRun run =
        runCapture({"grab", "--device", "No Such Cam", "--frames", "1", "--out", dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("no video device 'No Such Cam'")) << run.err.toStdString();
    run = runCapture({"grab", "--device", "Test Pattern", "--frames", "0", "--out", dir.path()});
    EXPECT_EQ(run.status, 2);
    run = runCapture({"grab", "--device", "Test Pattern", "--out", dir.path()});
    EXPECT_EQ(run.status, 2);
}
