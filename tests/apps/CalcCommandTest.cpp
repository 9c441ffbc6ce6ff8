#include "jump/Triangulation.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QStringList out;
    QString err;
};

CliRun runCli(const QStringList& args)
{
    QProcess process;
    process.start(testing_support::binaryDir() + "/Talvoro/talvoro-cli", args);
    EXPECT_TRUE(process.waitForFinished(60000));
    QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return {process.exitCode(), out, QString::fromUtf8(process.readAllStandardError())};
}

const QString kDefaultSite = "66.6,40,40,40,40,0,70,0";
const QString kInitialLines = "180,540,360,180,540,360";

TEST(CalcCommand, PrintsTheListingAndTheDistanceTextsWithAPoint)
{
    // The locale must not change what the command reads or writes.
    testing_support::ScopedLocale german("de_DE");
    const CliRun run = runCli({"calc", "--site", kDefaultSite, "--lines", kInitialLines});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 30);
    EXPECT_EQ(run.out[1], "S_CACB: 26.5999984741211");
    EXPECT_TRUE(run.out[23].startsWith("S_SF: 55.270")) << run.out[23].toStdString();
    EXPECT_EQ(run.out[28], "WeiteM: 55.3");
    EXPECT_EQ(run.out[29], "WeiteFt: 181");
    EXPECT_TRUE(run.err.isEmpty());

    jump::SiteGeometry site;
    site.XCA = 66.6f;
    site.YCA = site.XCB = site.YCB = site.XB3 = 40;
    site.XB6 = 70;
    jump::Triangulation calculation;
    calculation.rechnen(site, jump::LinePositions{}, 0.25f, '.');
    const CliRun withSki =
        runCli({"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--ski", "0.25"});
    EXPECT_EQ(withSki.out.mid(0, 28), calculation.listing());
    EXPECT_EQ(withSki.out[28], "WeiteM: 55.5");
}

TEST(CalcCommand, AFaultPrintsTheListingUpToItAndTheMessage)
{
    struct Case {
        QString site;
        QString lines;
        int listed;
        QString message;
    };
    for (const Case& c :
         {Case{"0,0,0,0,0,0,0,0", kInitialLines, 6, "Ungültige Gleitkommaoperation"},
          Case{kDefaultSite, "180,180,360,180,540,360", 12, "Gleitkommadivision durch Null"}}) {
        const CliRun run = runCli({"calc", "--site", c.site, "--lines", c.lines});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out.size(), c.listed);
        EXPECT_EQ(run.err.trimmed(), c.message);
        EXPECT_FALSE(run.out.join('\n').contains("WeiteM"));
    }
}

TEST(CalcCommand, BadArgumentsGiveTheUsage)
{
    const QStringList bad[] = {
        {"calc"},
        {"calc", "--site", kDefaultSite},
        {"calc", "--site", "66,6,40,40,40,40,0,70,0", "--lines", kInitialLines},
        {"calc", "--site", "66.6,40,40,40,40,0,70", "--lines", kInitialLines},
        {"calc", "--site", kDefaultSite, "--lines", "180,540,360,180,540,721"},
        {"calc", "--site", kDefaultSite, "--lines", "180,540,360.5,180,540,360"},
        {"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--ski"},
        {"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--ski", "0,5"},
        {"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--site", kDefaultSite},
        {"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--feet"},
        {"measure"},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("Usage: talvoro-cli")) << run.err.toStdString();
    }
}

TEST(CalcCommand, HelpListsCalc)
{
    const CliRun run = runCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.join('\n').contains("calc --site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6 --lines "
                                            "AB3,AB6,AF0,BB3,BB6,BF0 [--ski METRES]"));
}

} // namespace
