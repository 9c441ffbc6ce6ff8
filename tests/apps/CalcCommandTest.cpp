/*
 * Runs the built talvoro-cli as a separate process through runCli and checks the `calc` command's
 * stdout, stderr and exit code. Exit code 0 means the command measured a distance, 1 means the
 * calculation met a fault, and 2 means the arguments were refused. Two tests compare the command
 * with in-process code: one with jump::Triangulation, the other with the jump::TForm1 window
 * driven through its child widgets.
 */
#include "common/LocaleNumbers.h"
#include "jump/Triangulation.h"
#include "jump/ui/TForm1.h"
#include "tests/apps/CliRun.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testing_support::CliRun;
using testing_support::runCli;

// The eight site values in the order the help text gives: XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6.
const QString kDefaultSite = "66.6,40,40,40,40,0,70,0";
// Line values in the order AB3,AB6,AF0,BB3,BB6,BF0, so AB3 is 180 and BF0 is 360.
const QString kInitialLines = "180,540,360,180,540,360";

TEST(CalcCommand, PrintsTheListingAndTheDistanceTextsWithAPoint)
{
    // The locale must not change what the command reads or writes.
    testing_support::ScopedLocale german("de_DE");
    const CliRun run = runCli({"calc", "--site", kDefaultSite, "--lines", kInitialLines});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines().size(), 30);
    // Shows single float precision: XCA minus XCB is 66.6 − 40 = 26.6, which prints as
    // 26.5999984741211.
    EXPECT_EQ(run.lines()[1], "S_CACB: 26.5999984741211");
    EXPECT_TRUE(run.lines()[23].startsWith("S_SF: 55.270")) << run.lines()[23].toStdString();
    // Without --ski, WeiteM rounds S_SF to one decimal, so 55.27 becomes 55.3, and WeiteFt is
    // 55.27 / 0.3048 ≈ 181.3, printed as 181.
    EXPECT_EQ(run.lines()[28], "WeiteM: 55.3");
    EXPECT_EQ(run.lines()[29], "WeiteFt: 181");
    EXPECT_TRUE(run.err.isEmpty());

    // Builds the same site in process: the fields set here carry kDefaultSite's non-zero values,
    // and YB3 and YB6 are left unset for its zeros.
    jump::SiteGeometry site;
    site.XCA = 66.6f;
    site.YCA = site.XCB = site.YCB = site.XB3 = 40;
    site.XB6 = 70;
    jump::Triangulation calculation;
    // For the listings to match, the default LinePositions must agree with kInitialLines given to
    // the command.
    calculation.run(site, jump::LinePositions{}, 0.25f, '.');
    const CliRun withSki =
        runCli({"calc", "--site", kDefaultSite, "--lines", kInitialLines, "--ski", "0.25"});
    // The first 28 lines are the listing and the last two are the distances. A 0.25 ski adds to
    // the result: 55.27 + 0.25 = 55.52, printed as 55.5.
    EXPECT_EQ(withSki.lines().mid(0, 28), calculation.listing());
    EXPECT_EQ(withSki.lines()[28], "WeiteM: 55.5");
}

TEST(CalcCommand, AFaultPrintsTheListingUpToItAndTheMessage)
{
    struct Case {
        QString site;
        QString lines;
        int listed;
        QString message;
    };
    // An all-zero site fails after 6 listing lines. Equal AB3 and AB6 lines (180,180) fail later,
    // after 12 lines. In both cases the listing stops at the fault and no distance line follows.
    for (const Case& c :
         {Case{"0,0,0,0,0,0,0,0", kInitialLines, 6, "Ungültige Gleitkommaoperation"},
          Case{kDefaultSite, "180,180,360,180,540,360", 12, "Gleitkommadivision durch Null"}}) {
        const CliRun run = runCli({"calc", "--site", c.site, "--lines", c.lines});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.lines().size(), c.listed);
        EXPECT_EQ(run.err.trimmed(), c.message);
        EXPECT_FALSE(run.lines().join('\n').contains("WeiteM"));
    }
}

TEST(CalcCommand, BadArgumentsGiveTheUsage)
{
    // Each entry breaks one rule: arguments missing, a comma decimal that splits the site into
    // nine values, only seven values, a line value of 721, a fractional line, --ski with no value
    // or with a comma, --site given twice, the unknown --feet, and the unknown command.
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
        // A refused call prints nothing on stdout; the usage goes to stderr.
        EXPECT_TRUE(run.lines().isEmpty());
        EXPECT_TRUE(run.err.contains("Usage: talvoro-cli")) << run.err.toStdString();
    }
}

// The window and the command measure the same jump alike, whatever the window's locale.
TEST(CalcCommand, AgreesWithTheWindow)
{
    testing_support::TemporaryProgramDir programDir;
    // Skilength=350 in the settings file matches the `--ski 0.35` the command is given below.
    testing_support::writeBytes(programDir.filePath("settings.ini"), "[Anzeige]\nSkilength=350\n");
    testing_support::writeRecordings(programDir.path(), "Deutsch", 20);
    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        testing_support::ScopedLocale scoped(locale);
        // Site values are typed with the locale's separator, so the window reads them as a user
        // would enter them.
        const QChar separator = common::decimalSeparator();
        jump::TForm1 form(messageTexts, platform, messages, programDir.folder(),
                          testing_support::fakeAudioSink());
        ASSERT_TRUE(form.createProject(QLatin1String(locale)));
        const QStringList site = {"61.25", "38.5", "37.75", "41", "40", "0.5", "69.5", "-1.25"};
        const char* editNames[] = {"Edit_XCA", "Edit_YCA", "Edit_XCB", "Edit_YCB",
                                   "Edit_XB3", "Edit_YB3", "Edit_XB6", "Edit_YB6"};
        for (int i = 0; i < site.size(); ++i)
            form.findChild<QLineEdit*>(editNames[i])
                ->setText(QString(site[i]).replace('.', separator));
        form.takeOverButton->click();
        // These clicks move the lines from kInitialLines to the values below: AB3 180→170, BB6
        // 540→541, AF0 360→310 and BF0 360→370.
        for (const char* button : {"Button_AB3_plusplus", "Button_BB6_minus",
                                   "Button_AF0_plusplusplus", "Button_BF0_minusminus"})
            form.findChild<QAbstractButton*>(button)->click();
        form.calculateButton->click();
        ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
        const QString lines = QStringList({"170", "540", "310", "180", "541", "370"}).join(',');
        const CliRun run =
            runCli({"calc", "--site", site.join(','), "--lines", lines, "--ski", "0.35"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The window's listing uses the locale separator, so it is normalised to a point before
        // comparing.
        EXPECT_EQ(run.lines().mid(0, 28).join('\n'),
                  form.calculationListing->toPlainText().replace(separator, '.'));
        // The distance as the window shows it, in metres and in feet.
        EXPECT_EQ(run.lines().mid(28),
                  QStringList({"WeiteM: " + form.Label_Weite->text().chopped(2),
                               "WeiteFt: " + form.otherUnitLabel->text().chopped(3)}));
    }
}

TEST(CalcCommand, HelpListsCalc)
{
    // The help output must list calc together with all of its arguments.
    const CliRun run = runCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.lines().join('\n').contains("calc --site XCA,YCA,XCB,YCB,XB3,YB3,XB6,YB6 --lines "
                                        "AB3,AB6,AF0,BB3,BB6,BF0 [--ski METRES]"));
}

} // namespace
