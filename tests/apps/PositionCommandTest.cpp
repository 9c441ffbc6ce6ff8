/*
 * Runs the position subcommand of the command-line program through runCli and checks what it
 * prints and how it exits. position puts the subcommand name before the given arguments, and each
 * test reads the exit code, stdout and stderr from the returned CliRun.
 */
#include "tests/apps/CliRun.h"

#include <QStringList>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

using testing_support::CliRun;
using testing_support::runCli;

namespace {

CliRun position(const QStringList& args)
{
    return runCli(QStringList{"position"} + args);
}

} // namespace

TEST(PositionCommand, PrintsBothCamerasOfTheSurveyExample)
{
    const CliRun run = position({"--buoys", "40,0,55,0,70,0", "--upper", "180,380,480", "--lower",
                                 "180,360,540", "--angle", "0.001"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList a = lines[0].split(' ');
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a[0] + " " + a[1], "Camera A:");
    EXPECT_NEAR(a[2].toDouble(), 16.65, 0.01);
    EXPECT_NEAR(a[3].toDouble(), 15.24, 0.01);
    // The exact text pins the printed precision to fifteen significant digits, which is finer than
    // the 0.01 tolerance above.
    EXPECT_EQ(a[2], "16.6522598266602");
    EXPECT_TRUE(lines[1].startsWith("Camera B: ")) << lines[1].toStdString();
}

TEST(PositionCommand, FaultsAndBadArguments)
{
    // Repeated buoys and equal upper and lower triples make the computation fault: exit code 1,
    // one message on stderr and nothing on stdout.
    const CliRun fault = position({"--buoys", "40,0,40,0,70,0", "--upper", "180,360,540", "--lower",
                                   "180,360,540", "--angle", "0.001"});
    EXPECT_EQ(fault.exitCode, 1);
    EXPECT_EQ(fault.err.trimmed(), QString::fromUtf8("Ungültige Gleitkommaoperation"));
    EXPECT_TRUE(fault.out.isEmpty());

    // Each case spoils one argument of the example.
    const QStringList example{"--buoys", "40,0,55,0,70,0", "--upper", "180,380,480",
                              "--lower", "180,360,540",    "--angle", "0.001"};
    // Each pair is an index into example and its replacement: five buoy numbers instead of six, an
    // upper value of 721, a non-integer lower value, an unknown option, a comma decimal angle and
    // 1e40.
    const std::pair<int, QString> spoilt[] = {
        {1, "40,0,55,0,70"}, {3, "180,380,721"}, {5, "180,360.5,540"},
        {6, "--wide"},       {7, "0,001"},       {7, "1e40"},
    };
    // Adds the angle option dropped entirely, --angle without its value, and the angle pair given
    // twice; every bad list must exit with 2, which is distinct from the fault's 1.
    std::vector<QStringList> bad{example.mid(0, 6), example.mid(0, 7), example + example.mid(6)};
    for (const auto& [index, text] : spoilt) {
        bad.push_back(example);
        bad.back()[index] = text;
    }
    for (const QStringList& args : bad)
        EXPECT_EQ(position(args).exitCode, 2) << args.join(' ').toStdString();
}
