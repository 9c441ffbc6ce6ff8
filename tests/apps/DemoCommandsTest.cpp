/*
 * Runs the demo-site and accuracy commands of talvoro-cli and checks their text output, the PNG
 * pictures they write and their exit codes. The accuracy figures are checked against
 * jump::measureAccuracy run in process. A write-failure test sends both commands' PNGs to a full
 * device, a missing folder and, where it can be mounted, a nearly full file system.
 */
#include "jump/Accuracy.h"
#include "tests/apps/CliRun.h"
#include "tests/support/FullFileSystem.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::runCli;

TEST(DemoSiteCommand, PrintsTheTruthOfEveryLanding)
{
    const auto run = runCli({"demo-site", "--truth"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Four header lines come first, then one line per demo landing.
    ASSERT_EQ(run.lines().size(), 4 + qsizetype(jump::demoLandings().size()));
    EXPECT_EQ(run.lines()[1], "Buoy lines: AB3 180  AB4 344  AB6 540  BB3 180  BB4 380  BB6 540");
    // The first landing's line. Each camera line shows the whole value with the exact value in
    // brackets, so 207.57 becomes 208.
    EXPECT_EQ(run.lines()[4].simplified(), "1 20 44.50 3.00 44.601 208 (207.57) 250 (250.13)");

    QTemporaryDir dir;
    const QString png = dir.filePath("frame.png");
    ASSERT_EQ(runCli({"demo-site", "--frame", "30", "--png", png}).exitCode, 0);
    EXPECT_EQ(QImage(png).size(), QSize(720, 576));
    // A negative frame number is refused as a usage error.
    EXPECT_EQ(runCli({"demo-site", "--frame", "-1", "--png", png}).exitCode, 2);
}

TEST(PictureCommands, AFullDiskOrAMissingFolderFailsWithTheFileAndTheReason)
{
    QTemporaryDir dir;
    testing_support::FullFileSystem disk(dir.filePath("disk"));
    // Leaves room for only part of the picture, so the write starts and then fails.
    disk.leave(2048); // the picture starts to fit
    struct Case {
        QString target;
        QString reason;
    };
    // /dev/full fails every write with no space left; the missing folder fails on opening.
    std::vector<Case> cases = {{"/dev/full", "disk full"},
                               {dir.filePath("gone/map.png"), "No such file or directory"}};
    // Used only when the small file system could be mounted.
    if (disk.mounted())
        cases.push_back({dir.filePath("disk/map.png"), "disk full"});
    for (const Case& c : cases) {
        for (const QStringList& args :
             {QStringList{"demo-site", "--frame", "30", "--png", c.target},
              QStringList{"accuracy", "--grid", "40,70,0,0,15", "--png", c.target}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const auto run = runCli(args);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains("cannot write " + c.target + ": " + c.reason + "\n"))
                << run.err.toStdString();
        }
    }
    // Writing to the device must not make the command remove or replace it.
    EXPECT_TRUE(QFileInfo("/dev/full").isWritable()) << "the device stays";
    // A failed write must remove its partial file instead of leaving a truncated PNG.
    EXPECT_TRUE(disk.entries().isEmpty()) << "no picture cut short is left";
}

TEST(AccuracyCommand, PrintsEachPointAndTheFiguresAndDrawsTheMap)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("map.png");
    const auto run = runCli({"accuracy", "--grid", "40,70,0,0,15", "--png", png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The grid 40,70,0,0,15 gives three points (40, 55 and 70 at 0), so there are 3 header lines,
    // 3 point lines and 4 figure lines.
    ASSERT_EQ(run.lines().size(), 3 + 3 + 4);
    // On the buoys the lines are exact; between them the method errs.
    EXPECT_EQ(run.lines()[3].simplified(), "40.00 0.00 40.000 180.00 180.00 0.0 0.0 0.0");
    EXPECT_EQ(run.lines()[5].simplified(), "70.00 0.00 70.000 540.00 540.00 0.0 0.0 0.0");
    const jump::AccuracyReport report =
        jump::measureAccuracy(jump::DemoSite(), jump::AccuracyGrid{40, 70, 0, 0, 15});
    // The figures must equal the in-process report, converted from metres to centimetres with one
    // decimal.
    EXPECT_EQ(run.lines()[6].simplified(),
              QString("Method, whole pixels: largest %1 cm median %2 cm")
                  .arg(report.error.largest * 100, 0, 'f', 1)
                  .arg(report.error.median * 100, 0, 'f', 1));
    EXPECT_FALSE(QImage(png).isNull());

    // A site of another shape, and points a camera does not see: figures over the others.
    const auto other = runCli({"accuracy", "--site", "80,35,35,45,42,0,72,-1", "--buoy4", "57,1.5",
                               "--grid", "-400,50,0,0,450"});
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_TRUE(other.lines()[3].endsWith("not seen by both cameras"))
        << other.lines()[3].toStdString();
    EXPECT_FALSE(other.lines()[4].endsWith("not seen by both cameras"));
}

TEST(AccuracyCommand, NoPointMeasuredIsAFailureWithoutFiguresOrMap)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("map.png");
    // Both points, −400 and −390, are unseen. With no point measured the command fails, prints no
    // figures and writes no map.
    const auto run = runCli({"accuracy", "--grid", "-400,-390,0,0,10", "--png", png});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no point was measured")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("largest")) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(png));
}

TEST(AccuracyCommand, RejectsGridsThatSayNothing)
{
    // The refused grids are a zero step, a start above the end, too few values, and a range of
    // 100000 at step 1.
    for (const char* grid : {"40,70,0,0,0", "70,40,0,0,1", "40,70,0", "0,100000,0,0,1"}) {
        const auto run = runCli({"accuracy", "--grid", grid});
        EXPECT_EQ(run.exitCode, 2) << grid;
        EXPECT_TRUE(run.err.contains("Usage: talvoro-cli accuracy")) << grid;
    }
    // Both buoys on one sight line of a camera: no scale to measure with.
    const auto run = runCli({"accuracy", "--site", "40,40,40,-10,40,0,40,20"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Gleitkomma")) << run.err.toStdString();
}

} // namespace
