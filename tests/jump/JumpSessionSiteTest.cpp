/*
 * Tests the measuring-site side of a jump session: moving camera lines, taking over typed site
 * coordinates, calibrating both cameras, the buoy 4 check, lens correction and restoring the site
 * from a project. The fixture runs under a German locale, so shown and parsed numbers use a
 * decimal comma and errors come in German. A line value is stored as 720 minus its pixel distance
 * from the picture's left edge. Most tests first take over the default site texts, because
 * measuring needs site coordinates.
 */
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/DemoSite.h"
#include "settings/Language.h"
#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

#include <cmath>

namespace {

using testing_support::ScopedLocale;

// The locale is held for the whole fixture, so texts such as "55," and the German error messages
// hold in every test.
class JumpSessionSite : public JumpSessionFixture {
protected:
    ScopedLocale locale{"de_DE"};
};

// A step adds to the distance from the left edge, so it subtracts from the stored value. The edge
// distance must stay within 0..719. For example, 669 moved by 50 gives 719, so AF0 = 1. Moving 670
// by 50 would give 720, so the line stays where it is. From 5, a step of -10 is refused, while -1
// gives 4.
TEST_F(JumpSessionSite, LinesMoveByWholeStepsWithinThePicture)
{
    struct Case {
        int fromLeftEdge;
        int step;
        int toLeftEdge;
    };
    for (const Case& c : {Case{5, -10, 5}, Case{5, -1, 4}, Case{669, 50, 719}, Case{670, 50, 670},
                          Case{50, -50, 0}}) {
        SCOPED_TRACE(testing::Message() << c.fromLeftEdge << " by " << c.step);
        state.lines.AF0 = float(720 - c.fromLeftEdge);
        session.moveLine("AF0", c.step);
        EXPECT_EQ(state.lines.AF0, float(720 - c.toLeftEdge));
        EXPECT_EQ(view.shownLines.value("AF0"), float(720 - c.toLeftEdge));
    }
    // An unknown line name changes nothing, so only AF0 was ever shown.
    session.moveLine("XY9", 1); // no such line
    EXPECT_EQ(view.shownLines.size(), 1);
    // Moving a line on "Kamera" does not measure.
    EXPECT_TRUE(view.listing.isEmpty());
    EXPECT_TRUE(view.landingLine.isEmpty());
}

TEST_F(JumpSessionSite, ALandingLineMovedOnInfoIsMeasured)
{
    session.takeOverCoordinates(defaultSiteTexts());
    // AF0 goes from 360 to 359, and the measuring then lists 28 lines.
    session.moveLandingLineAndMeasure("AF0", 1);
    EXPECT_EQ(state.lines.AF0, 359.0f);
    EXPECT_EQ(view.shownLines.value("AF0"), 359.0f);
    EXPECT_EQ(view.landingLine, QStringList({"upper", "359"}));
    EXPECT_EQ(view.listing.size(), 28);
    // The expected landing point is the distance minus the given ski length to 3 decimals, and XF
    // and YF to 2 decimals.
    const auto landingPoint = [this](float skiLength) {
        return QStringList({common::formatFixed(double(state.calculation.S_SF) - skiLength, 3),
                            common::formatFixed(state.calculation.XF, 2),
                            common::formatFixed(state.calculation.YF, 2)});
    };
    EXPECT_EQ(view.landingPoint, landingPoint(state.appSettings.SkiLength));
    // The comma confirms the German format of the shown distance.
    EXPECT_TRUE(view.landingPoint[0].startsWith("55,")) << view.landingPoint[0].toStdString();

    // The shown distance leaves the ski length out.
    state.appSettings.SkiLength = 0.5f;
    // BF0 moves by 50, from 360 to 310, and is reported as the lower line.
    session.moveLandingLineAndMeasure("BF0", 50);
    EXPECT_EQ(view.landingLine, QStringList({"lower", "310"}));
    EXPECT_EQ(view.landingPoint, landingPoint(0.5f));

    // A step past the picture's edge is not taken, not even in part, and nothing is measured.
    const QStringList shown = view.landingPoint;
    view.listing.clear();
    // 30 means 690 from the left edge, so a step of 50 would reach 740, beyond 719.
    state.lines.BF0 = 30;
    session.moveLandingLineAndMeasure("BF0", 50);
    EXPECT_EQ(state.lines.BF0, 30.0f);
    EXPECT_TRUE(view.listing.isEmpty());

    // A failing measuring moves the line but keeps the shown landing point.
    state.site = jump::SiteGeometry{};
    EXPECT_THROW(session.moveLandingLineAndMeasure("AF0", -10), common::RuntimeError);
    EXPECT_EQ(state.lines.AF0, 369.0f);
    EXPECT_EQ(view.landingLine, QStringList({"upper", "369"}));
    EXPECT_EQ(view.landingPoint, shown);
}

TEST_F(JumpSessionSite, TakeOverAppliesTheLanguageAndSaysSoOnlyWhenEveryTextParses)
{
    jump::SiteTexts texts = defaultSiteTexts();
    // A point is not a decimal separator under the German locale, so this text fails to parse.
    texts[4] = "40.5";
    EXPECT_THROW(session.takeOverCoordinates(texts), common::RuntimeError);
    // The take-over stops at the bad text: XCA already holds its typed value while XB3 is still
    // zero, and no language event or status follows.
    EXPECT_EQ(state.site.XCA, 66.6f);
    EXPECT_EQ(state.site.XB3, 0.0f);
    EXPECT_FALSE(state.coordinatesTakenOver);
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_TRUE(view.status.isEmpty());

    session.takeOverCoordinates(defaultSiteTexts());
    EXPECT_EQ(state.site.XB6, 70.0f);
    EXPECT_TRUE(state.coordinatesTakenOver);
    EXPECT_EQ(view.events, QStringList{"language"});
    EXPECT_EQ(view.status, messageTexts[settings::MessageText::CoordinatesTakenOver]);
    // The status stays for 15000 ms.
    EXPECT_EQ(view.statusShown_ms, 15000);
}

TEST_F(JumpSessionSite, CalibrationAfterAYesShowsAndTakesOverBothCameras)
{
    jump::SiteTexts texts = defaultSiteTexts();
    texts[6] = "55"; // buoy 4 apart from buoy 3
    state.lines.AB4 = 380;
    state.lines.AB6 = 480;

    // A No leaves the site and the shown coordinates untouched.
    messages.answerNo();
    session.calibrate(texts, "0,001");
    EXPECT_EQ(state.site.XCA, 0.0f);
    EXPECT_TRUE(view.coordinates[0].isEmpty());

    messages.answerYes();
    session.calibrate(texts, "0,001");
    // One question is asked for each calibrate call.
    EXPECT_EQ(messages.questions().size(), 2);
    // The camera coordinates are worked out and shown with full float digits in German format.
    EXPECT_EQ(view.coordinates[0], "16,6522598266602");
    EXPECT_EQ(view.coordinates[1], "15,2370204925537");
    EXPECT_EQ(view.coordinates[2], "85,0000228881836"); // camera B from the start-up lines
    EXPECT_TRUE(view.coordinates[4].isEmpty());         // the buoys are shown as typed
    // The cameras taken over as shown.
    EXPECT_EQ(state.site.XCA, float(common::parseFloat(view.coordinates[0])));
    EXPECT_EQ(state.site.XB4, 55.0f);
    EXPECT_EQ(view.events, QStringList({"language", "language"}));
}

TEST_F(JumpSessionSite, ACalibrationFaultSaysWhyAndKeepsTheCamerasShown)
{
    jump::SiteTexts texts = defaultSiteTexts(); // buoy 4 on buoy 3
    messages.answerYes();
    // errorOf returns the text of the error thrown inside the lambda.
    EXPECT_EQ(testing_support::errorOf([&] { session.calibrate(texts, "0,001"); }),
              "Ungültige Gleitkommaoperation");
    EXPECT_TRUE(view.coordinates[0].isEmpty());
    // The texts were taken over before the fault.
    EXPECT_FLOAT_EQ(state.site.XCA, 66.6f);
    EXPECT_EQ(state.site.XB6, 70.0f);

    texts[6] = "55";
    messages.answerYes();
    // A step text that is not a number fails after the texts were taken over, so buoy 4 is already
    // 55.
    EXPECT_EQ(testing_support::errorOf([&] { session.calibrate(texts, "x"); }),
              "'x' ist kein gültiger Gleitkommawert");
    EXPECT_TRUE(view.coordinates[0].isEmpty());
    EXPECT_EQ(state.site.XB4, 55.0f);
}

// The demo site with buoy 4 halfway between 3 and 6, the buoy lines on the buoys and the
// landing lines on the edge of a landing's splash.
TEST_F(JumpSessionSite, TheBuoy4CheckIsShownAndTheLensIsCorrectedOnlyWhenChosen)
{
    const jump::DemoSite demo;
    const jump::DemoLanding landing = jump::demoLandings()[0];
    // The true distance is the landing point's distance from the origin.
    const double truth = std::hypot(landing.x, landing.y);
    jump::SiteTexts texts = defaultSiteTexts();
    texts[6] = "55";
    session.takeOverCoordinates(texts);
    state.lines = demo.buoyLines();
    // The landing lines are the demo cameras' line values at the true landing point, brought to
    // whole values.
    state.lines.AF0 = float(jump::wholeLineValue(demo.cameraA().lineValue(landing.x, landing.y)));
    state.lines.BF0 = float(jump::wholeLineValue(demo.cameraB().lineValue(landing.x, landing.y)));
    session.measure();

    // Off: the result is the method's to the last bit.
    jump::Triangulation method;
    // Running Triangulation on the same site and lines gives the reference that the session must
    // match exactly while lens correction is off.
    method.run(state.site, state.lines, 0);
    EXPECT_EQ(state.calculation.S_SF, method.S_SF);
    EXPECT_EQ(state.calculation.XF, method.XF);
    EXPECT_EQ(state.calculation.YF, method.YF);
    EXPECT_EQ(view.listing, method.listing());
    const double methodError = std::fabs(state.calculation.S_SF - truth);
    // The uncorrected result misses the truth by more than 0.1.
    EXPECT_GT(methodError, 0.1);

    // Buoy 4 against the scale set by buoys 3 and 6, worked out from the triangle at camera A.
    const auto angleAt = [](double cx, double cy, double ax, double ay, double bx, double by) {
        const double a = std::hypot(ax - cx, ay - cy), b = std::hypot(bx - cx, by - cy);
        const double c = std::hypot(ax - bx, ay - by);
        return std::acos((a * a + b * b - c * c) / (2 * a * b));
    };
    const jump::SiteGeometry& s = state.site;
    // Compares the angle from camera A to buoy 4 (x=55) with the angle to buoy 6 (x=70), both
    // measured from buoy 3 (x=40).
    const double residualA =
        344 - 180 - 360 * angleAt(s.XCA, s.YCA, 40, 0, 55, 0) / angleAt(s.XCA, s.YCA, 40, 0, 70, 0);
    const QString check = view.buoy4;
    // A positive residual carries an explicit plus sign and one decimal.
    EXPECT_TRUE(check.startsWith("A " + QString(residualA > 0 ? "+" : "") +
                                 common::formatFixed(residualA, 1) + " px, B "))
        << check.toStdString();
    EXPECT_TRUE(check.endsWith(" m")) << check.toStdString();

    session.setLensCorrection(true);
    session.measure();
    // With correction, the error must fall below 0.05 and to under a third of the uncorrected
    // error.
    EXPECT_LT(std::fabs(state.calculation.S_SF - truth), 0.05);
    EXPECT_LT(std::fabs(state.calculation.S_SF - truth), methodError / 3);
    // The corrected run lists 38 lines instead of 28.
    EXPECT_EQ(view.listing.size(), 38);
    EXPECT_EQ(view.buoy4, check) << "the check is on the method's scale either way";
}

TEST_F(JumpSessionSite, NoBuoy4CheckAndNoLensCorrectionWhereBuoy4StandsOnBuoy3)
{
    // The distance stands; the correction has nothing to fit and says so.
    session.takeOverCoordinates(defaultSiteTexts());
    // With buoy 4 on buoy 3, the check shows a residual of +180 for A and the distance is still
    // measured.
    session.measure();
    EXPECT_TRUE(view.buoy4.startsWith("A +180")) << view.buoy4.toStdString();
    session.setLensCorrection(true);
    // The lens correction fails, and the check is then shown as "-".
    EXPECT_THROW(session.measure(), common::RuntimeError);
    EXPECT_EQ(view.buoy4, "-");
}

TEST_F(JumpSessionSite, OpeningRestoresTheSiteAndBuoyLinesOfTheLastMeasuredFirstJump)
{
    // Restoring from a project without jumps shows no lines and leaves the coordinates not taken
    // over.
    session.restoreSiteFromProject(); // an empty project: nothing
    EXPECT_EQ(view.shownLines.size(), 0);
    EXPECT_FALSE(state.coordinatesTakenOver);

    addJumper("7", "Huber");
    addJumper("8", "Meier");
    jump::Jump measured;
    measured.site.XCA = 61.5f;
    measured.site.YB6 = -2.5f;
    measured.lines.AB3 = 171;
    measured.lines.BB6 = 533;
    measured.lines.AF0 = 400;
    // Stores the jump as jump 1 of row 0, with its own site and lines.
    state.table.storeJump(0, 1, measured);
    state.site.XB4 = 40; // buoy 4 is not kept

    session.restoreSiteFromProject();
    // Unset site values of the stored jump show as "0", and the buoy 4 field stays empty.
    EXPECT_EQ(view.coordinates[0], "61,5");
    EXPECT_EQ(view.coordinates[1], "0");
    EXPECT_EQ(view.coordinates[9], "-2,5");
    EXPECT_TRUE(view.coordinates[6].isEmpty());
    EXPECT_EQ(state.site.XCA, 61.5f);
    EXPECT_EQ(state.site.YB6, -2.5f);
    // Buoy 4 keeps the value the session already held, not the stored jump's.
    EXPECT_EQ(state.site.XB4, 40.0f);
    EXPECT_EQ(state.lines.AB3, 171.0f);
    EXPECT_EQ(view.shownLines.value("AB3"), 171.0f);
    EXPECT_EQ(view.shownLines.value("BB6"), 533.0f);
    EXPECT_EQ(view.shownLines.size(), 4);
    EXPECT_EQ(state.lines.AF0, 360.0f); // the landing lines stay
    EXPECT_EQ(state.lines.AB4, 360.0f);
    EXPECT_TRUE(state.coordinatesTakenOver);
}

} // namespace
