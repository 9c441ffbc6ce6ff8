#include "jump/DemoSite.h"
#include "jump/Triangulation.h"
#include "tests/apps/CliRun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using testing_support::CliRun;
using testing_support::runCli;

namespace {

} // namespace

TEST(DevicesCommand, ListsTheTestPatternWithItsModesDialogsAndControls)
{
    const CliRun run = runCli({"devices"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Video capture devices:\n"));
    const QString dialogs = "    dialogs: Video Capture Filter, Video Capture Pin\n";
    EXPECT_TRUE(run.out.contains("  Test Pattern\n    720x576x16b (YUY2)\n    720x576x24b (RGB24)\n"
                                 "    352x288x16b (YUY2)\n    352x288x24b (RGB24)\n" +
                                 dialogs))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("    control BRIGHTNESS: -1000..1000 = 0 (default 0)\n"))
        << run.out.toStdString();
    // The demo site follows it.
    EXPECT_TRUE(run.out.contains("  Demo Site\n    720x576x16b (YUY2)\n    720x576x24b (RGB24)\n" +
                                 dialogs))
        << run.out.toStdString();
    EXPECT_LT(run.out.indexOf("  Test Pattern\n"), run.out.indexOf("  Demo Site\n"));
    EXPECT_LT(run.out.indexOf("  Demo Site\n"), run.out.indexOf("Audio capture devices:\n"));
    EXPECT_TRUE(run.out.contains("Audio capture devices:\n"));
    EXPECT_TRUE(run.out.contains("Video compressors:\n"));
    EXPECT_TRUE(run.out.contains("Audio compressors:\n"));
}

// Two seconds of frames: a loaded machine merges some requests into one grab, and the
// command still writes every file it was asked for.
TEST(GrabCommand, WritesTheFramesAsBitmaps)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("frames");
    const CliRun run = runCli({"grab", "--device", "Test Pattern", "--frames", "50", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (int i = 1; i <= 50; ++i) {
        const QImage picture(out + QStringLiteral("/picture%1.bmp").arg(i));
        EXPECT_EQ(picture.size(), QSize(720, 576)) << i;
    }
    EXPECT_FALSE(QFile::exists(out + "/picture51.bmp"));
}

// Runs of orange pixels in a row, by their middle column.
std::vector<int> orangeCentres(const QImage& picture, int y)
{
    std::vector<int> centres;
    int start = -1;
    for (int x = 0; x <= picture.width(); ++x) {
        const QColor c = x < picture.width() ? picture.pixelColor(x, y) : QColor(Qt::black);
        const bool orange = c.red() > 180 && c.blue() < 90;
        if (orange && start < 0)
            start = x;
        if (!orange && start >= 0) {
            centres.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return centres;
}

TEST(GrabCommand, DemoSiteShowsBuoysThreeAndSixOnTheStartLines)
{
    QTemporaryDir dir;
    const CliRun run =
        runCli({"grab", "--device", "Demo Site", "--frames", "1", "--out", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage picture(dir.filePath("picture1.bmp"));
    ASSERT_EQ(picture.size(), QSize(720, 576));
    // Search each strip for a row that shows buoy 3 at column 720 - 180 and buoy 6 at
    // 720 - 540 (YUY2 blurs colour by a pixel).
    for (const auto& [top, bottom] : {std::pair{0, 213}, std::pair{213, 576}}) {
        bool found3 = false, found6 = false;
        for (int y = top; y < bottom; ++y) {
            for (int centre : orangeCentres(picture, y)) {
                found3 = found3 || std::abs(centre - 540) <= 1;
                found6 = found6 || std::abs(centre - 180) <= 1;
            }
        }
        EXPECT_TRUE(found3) << "strip from row " << top;
        EXPECT_TRUE(found6) << "strip from row " << top;
    }
}

TEST(GrabCommand, RefusesUnknownDevicesAndBadCounts)
{
    QTemporaryDir dir;
    CliRun run = runCli({"grab", "--device", "No Such Cam", "--frames", "1", "--out", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no video device 'No Such Cam'")) << run.err.toStdString();
    // Counts whose wait would not fit a timer are refused, not waited for wrongly.
    for (const char* frames : {"0", "90001", "2200000", "2147483647"}) {
        run = runCli({"grab", "--device", "Test Pattern", "--frames", frames, "--out", dir.path()});
        EXPECT_EQ(run.exitCode, 2) << frames;
        EXPECT_TRUE(run.err.contains("from 1 to 90000")) << run.err.toStdString();
    }
    run = runCli({"grab", "--device", "Test Pattern", "--out", dir.path()});
    EXPECT_EQ(run.exitCode, 2);
    // Camera B is checked as camera A is, and cannot be camera A.
    run = runCli({"grab", "--device", "Test Pattern", "--device-b", "No Such Cam", "--frames", "1",
                  "--out", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no video device 'No Such Cam'")) << run.err.toStdString();
    run = runCli({"grab", "--device", "Test Pattern", "--device-b", "Test Pattern", "--frames", "1",
                  "--out", dir.path()});
    EXPECT_EQ(run.exitCode, 2);
}

namespace {

bool isSpray(const QColor& c)
{
    return c.red() > 180 && c.green() > 180;
}

// The landing lines an operator sets on a grabbed picture: the right edge of the spray in
// each strip; none when a strip shows no spray.
std::optional<std::pair<int, int>> landingLines(const QImage& picture)
{
    int edges[2] = {-1, -1};
    for (int y = 0; y < picture.height(); ++y) {
        int& edge = edges[y < jump::kUpperStripHeight ? 0 : 1];
        for (int x = picture.width() - 1; x > edge; --x) {
            if (isSpray(picture.pixelColor(x, y)))
                edge = x;
        }
    }
    if (edges[0] < 0 || edges[1] < 0)
        return std::nullopt;
    return std::pair{jump::kPictureWidth - edges[0], jump::kPictureWidth - edges[1]};
}

// The distance measured on the grabbed frames that show the first landing's spray in both
// strips, with the buoy lines of the truth; every such frame must give the same.
QString measuredDistance(const QStringList& devices)
{
    QTemporaryDir dir;
    QStringList args{"grab", "--device", devices[0]};
    if (devices.size() > 1)
        args << "--device-b" << devices[1];
    const int frames = jump::kTouchdownFrame + 45;
    args << "--frames" << QString::number(frames) << "--out" << dir.path();
    const CliRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const jump::DemoSite site;
    QString distance;
    for (int i = 1; i <= frames; ++i) {
        const auto found =
            landingLines(QImage(dir.filePath(QStringLiteral("picture%1.bmp").arg(i))));
        if (!found)
            continue;
        jump::LinePositions lines = site.buoyLines();
        lines.AF0 = float(found->first);
        lines.BF0 = float(found->second);
        jump::Triangulation calculation;
        calculation.run(site.geometry(), lines, 0, '.');
        EXPECT_TRUE(distance.isEmpty() || distance == calculation.WeiteM)
            << "frame " << i << ": " << calculation.WeiteM.toStdString();
        distance = calculation.WeiteM;
    }
    return distance;
}

} // namespace

// The demo site's cameras as two devices measure as the demo site does: the landing lines
// on the composed picture stand where the truth puts them.
TEST(GrabCommand, DemoSiteCamerasAAndBMeasureAsTheDemoSite)
{
    const jump::DemoSite site;
    const jump::DemoLanding first = jump::demoLandings()[0];
    jump::LinePositions truth = site.buoyLines();
    truth.AF0 = float(jump::wholeLineValue(site.cameraA().lineValue(first.x, first.y)));
    truth.BF0 = float(jump::wholeLineValue(site.cameraB().lineValue(first.x, first.y)));
    jump::Triangulation expected;
    expected.run(site.geometry(), truth, 0, '.');

    EXPECT_EQ(measuredDistance({"Demo Site"}), expected.WeiteM);
    EXPECT_EQ(measuredDistance({"Demo Site A", "Demo Site B"}), expected.WeiteM);
}
