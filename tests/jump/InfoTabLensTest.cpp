// Measuring a demo landing in the window: the buoy 4 check and the lens correction setting.
#include "common/LocaleNumbers.h"
#include "common/RuntimeError.h"
#include "jump/DemoSite.h"
#include "jump/Triangulation.h"
#include "tests/jump/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>

namespace {

using jump::DemoSite;

class InfoTabLens : public testing_support::MainWindowFixture {
protected:
    // The demo site typed in: the default texts with buoy 4 halfway between 3 and 6, the buoy
    // lines on the buoys and the landing lines on the edge of a landing's splash.
    void measureDemoLanding(const jump::DemoLanding& landing)
    {
        form->findChild<QLineEdit*>("Edit_XB4")->setText("55");
        takeOverDefaultSite();
        state().lines = demo.buoyLines();
        state().lines.AF0 =
            float(jump::wholeLineValue(demo.cameraA().lineValue(landing.x, landing.y)));
        state().lines.BF0 =
            float(jump::wholeLineValue(demo.cameraB().lineValue(landing.x, landing.y)));
        form->session.measure();
    }
    // The default coordinate texts with the locale's separator.
    void takeOverDefaultSite()
    {
        form->findChild<QLineEdit*>("Edit_XCA")
            ->setText(QString("66") + common::decimalSeparator() + "6");
        form->takeOverButton->click();
    }
    QString shownCheck() const { return form->findChild<QLabel*>("Label_Boje4")->text(); }

    const DemoSite demo;
};

TEST_F(InfoTabLens, ShowsTheBuoy4CheckAndCorrectsTheLensOnlyWhenChosen)
{
    const jump::DemoLanding landing = jump::demoLandings()[0];
    const double truth = std::hypot(landing.x, landing.y);
    measureDemoLanding(landing);
    EXPECT_EQ(state().site.XB4, 55.0f);
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();

    // Off: the result is the method's to the last bit.
    jump::Triangulation method;
    method.run(state().site, state().lines, 0);
    EXPECT_EQ(state().calculation.S_SF, method.S_SF);
    EXPECT_EQ(state().calculation.XF, method.XF);
    EXPECT_EQ(state().calculation.YF, method.YF);
    EXPECT_EQ(state().calculation.listing(), method.listing());
    const double methodError = std::fabs(state().calculation.S_SF - truth);
    EXPECT_GT(methodError, 0.1);

    // Buoy 4 against the scale set by buoys 3 and 6, worked out from the triangle at camera A.
    const auto angleAt = [](double cx, double cy, double ax, double ay, double bx, double by) {
        const double a = std::hypot(ax - cx, ay - cy), b = std::hypot(bx - cx, by - cy);
        const double c = std::hypot(ax - bx, ay - by);
        return std::acos((a * a + b * b - c * c) / (2 * a * b));
    };
    const jump::SiteGeometry& s = state().site;
    const double residualA =
        344 - 180 - 360 * angleAt(s.XCA, s.YCA, 40, 0, 55, 0) / angleAt(s.XCA, s.YCA, 40, 0, 70, 0);
    const QString check = shownCheck();
    EXPECT_TRUE(check.startsWith("A " + QString(residualA > 0 ? "+" : "") +
                                 common::formatFixed(residualA, 1) + " px, B "))
        << check.toStdString();
    EXPECT_TRUE(check.endsWith(" m")) << check.toStdString();

    form->findChild<QCheckBox*>("CheckBox_Linse")->setChecked(true);
    form->session.measure();
    EXPECT_LT(std::fabs(state().calculation.S_SF - truth), 0.05);
    EXPECT_LT(std::fabs(state().calculation.S_SF - truth), methodError / 3);
    EXPECT_EQ(form->calculationListing->toPlainText().split('\n').size(), 38);
    EXPECT_EQ(shownCheck(), check) << "the check is on the method's scale either way";

    // The choice lasts.
    messages.answerYes();
    ASSERT_TRUE(form->close());
    const QByteArray ini = testing_support::readBytes(programDir.filePath("settings.ini"));
    EXPECT_TRUE(ini.contains("[Messung]\nLinsenkorrektur=1\n")) << ini.toStdString();
    restart(QString::fromUtf8(ini));
    EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox_Linse")->isChecked());
    EXPECT_TRUE(state().appSettings.LensCorrection);
}

TEST_F(InfoTabLens, NoCheckWhereBuoy4StandsOnBuoy3)
{
    // The default texts: buoy 4 on buoy 3, its lines where they start. The distance stands;
    // the correction has nothing to fit and says so.
    takeOverDefaultSite();
    form->session.measure();
    EXPECT_TRUE(shownCheck().startsWith("A +180")) << shownCheck().toStdString();
    form->findChild<QCheckBox*>("CheckBox_Linse")->setChecked(true);
    EXPECT_THROW(form->session.measure(), common::RuntimeError);
    EXPECT_EQ(shownCheck(), "-");
}

} // namespace
