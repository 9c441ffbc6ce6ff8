/*
 * Tests the triangulation that turns site geometry and line positions into a landing point and a
 * jump distance, under an English and a German locale. A run fills public result fields and a
 * listing of named values. A failing run throws a runtime error, keeps the listing up to that
 * point and leaves other earlier results in place. The distance texts use a point in metres and
 * whole numbers in feet, whatever the locale.
 */
#include "jump/Triangulation.h"
#include "common/RuntimeError.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using jump::LinePositions;
using jump::SiteGeometry;
using jump::Triangulation;

// The default coordinate texts, as taken over.
SiteGeometry defaultSite()
{
    SiteGeometry site;
    site.XCA = 66.6f;
    site.YCA = 40;
    site.XCB = 40;
    site.YCB = 40;
    site.XB3 = 40;
    site.YB3 = 0;
    site.XB4 = 40;
    site.YB4 = 0;
    site.XB6 = 70;
    site.YB6 = 0;
    return site;
}

// Runs with no ski length and returns the runtime error's text, or an empty string if the run
// succeeds.
QString runError(Triangulation& calculation, const SiteGeometry& site, const LinePositions& lines)
{
    try {
        calculation.run(site, lines, 0);
    } catch (const common::RuntimeError& error) {
        return error.text();
    }
    return QString();
}

class TriangulationTest : public ::testing::TestWithParam<const char*> {
protected:
    testing_support::ScopedLocale locale{GetParam()};
    // Read after the locale member is built, so it holds the separator of the locale under test.
    QChar separator = common::decimalSeparator();
};

TEST_P(TriangulationTest, DefaultSiteGivesTheKnownJump)
{
    Triangulation calculation;
    calculation.run(defaultSite(), LinePositions{}, 0);

    EXPECT_NEAR(calculation.S_SF, 55.27, 0.005);
    // The metre text rounds 55.27 to one decimal and uses a point even in German.
    EXPECT_EQ(calculation.WeiteM, "55.3");
    EXPECT_EQ(calculation.WeiteFt, "181");
    EXPECT_NEAR(calculation.XF, 55.03, 0.005);
    EXPECT_NEAR(calculation.YF, -5.10, 0.005);
    EXPECT_NEAR(calculation.W_A, 0.001866, 0.0000005);
    EXPECT_NEAR(calculation.W_B, 0.001788, 0.0000005);
    EXPECT_NEAR(calculation.W_F, 0.5728, 0.00005);
    EXPECT_NEAR(calculation.S_CBF, 47.54, 0.005);
    // Without ski length the distance is the landing point's distance from the origin.
    EXPECT_NEAR(calculation.S_SF, std::hypot(calculation.XF, calculation.YF), 1e-4);

    const QStringList& listing = calculation.listing();
    ASSERT_EQ(listing.size(), 28);
    EXPECT_EQ(listing.front(), "S_B3B6: 30");
    // Listing entries use the locale's separator; S_CACB shows the digits of the 32-bit XCA.
    EXPECT_EQ(listing[1], QString("S_CACB: 26") + separator + "5999984741211");
    EXPECT_TRUE(listing[23].startsWith(QString("S_SF: 55") + separator + "270"))
        << listing[23].toStdString();
    EXPECT_TRUE(listing.back().startsWith("YF: -5"));
}

TEST_P(TriangulationTest, SkiLengthIsAddedToTheDistanceOnly)
{
    Triangulation bare;
    bare.run(defaultSite(), LinePositions{}, 0);
    Triangulation withSki;
    withSki.run(defaultSite(), LinePositions{}, 0.5f);

    // A ski length of 0.5 raises S_SF by 0.5 and leaves the landing point unchanged.
    EXPECT_NEAR(withSki.S_SF - bare.S_SF, 0.5, 1e-5);
    EXPECT_NEAR(withSki.XF, bare.XF, 1e-4);
    EXPECT_NEAR(withSki.YF, bare.YF, 1e-4);
    // 55.27 plus 0.5 gives 55.77, shown as "55.8".
    EXPECT_EQ(withSki.WeiteM, "55.8");
}

TEST_P(TriangulationTest, StartUpSiteFailsAtTheFirstAngleKeepingThePreviousResults)
{
    Triangulation calculation;
    calculation.run(defaultSite(), LinePositions{}, 0);
    const float previousDistance = calculation.S_SF;

    // An all-zero site fails after the six distances are listed.
    EXPECT_EQ(runError(calculation, SiteGeometry{}, LinePositions{}),
              common::msg::invalidFloatOperation());
    EXPECT_EQ(calculation.listing(), QStringList({"S_B3B6: 0", "S_CACB: 0", "S_B3CB: 0",
                                                  "S_B6CB: 0", "S_B3CA: 0", "S_B6CA: 0"}));
    EXPECT_EQ(calculation.S_B3B6, 0);
    // Values that were not reached keep the earlier run's results.
    EXPECT_NEAR(calculation.W_CBB3B6, 0.6435, 0.0001); // from the previous run
    EXPECT_EQ(calculation.S_SF, previousDistance);
    EXPECT_EQ(calculation.WeiteM, "55.3");
    EXPECT_EQ(calculation.WeiteFt, "181");
}

TEST_P(TriangulationTest, EqualUpperBuoyLinesDivideByZero)
{
    LinePositions lines;
    // Equal upper buoy lines make the run divide by zero after DB is listed.
    lines.AB6 = lines.AB3;
    Triangulation calculation;
    EXPECT_EQ(runError(calculation, defaultSite(), lines), common::msg::floatDivisionByZero());
    ASSERT_EQ(calculation.listing().size(), 12);
    EXPECT_EQ(calculation.listing()[10], "DA: 0");
    EXPECT_EQ(calculation.listing()[11], "DB: 360");
    // A first run that fails leaves the metre text empty.
    EXPECT_TRUE(calculation.WeiteM.isEmpty());
}

// Every TEST_P runs once under each locale.
INSTANTIATE_TEST_SUITE_P(Locales, TriangulationTest, ::testing::Values("en_US", "de_DE"));

TEST(DistanceTexts, MetresAlwaysWithAPointFeetWhole)
{
    testing_support::ScopedLocale german("de_DE");
    EXPECT_EQ(jump::distanceTextMetres(0), "0.0");
    EXPECT_EQ(jump::distanceTextFeet(0), "0");
    EXPECT_EQ(jump::distanceTextMetres(45.26f), "45.3");
    EXPECT_EQ(jump::distanceTextFeet(45.3f), "149");
    // Negative values round away from zero: -3.26 gives "-3.3" metres and "-11" feet.
    EXPECT_EQ(jump::distanceTextMetres(-3.26f), "-3.3");
    EXPECT_EQ(jump::distanceTextFeet(-3.26f), "-11");
}

} // namespace
