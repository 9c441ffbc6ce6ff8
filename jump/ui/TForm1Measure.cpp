// Taking the coordinates over and measuring a jump.

#include "jump/ui/TForm1.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "jump/Calibration.h"
#include "settings/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>

namespace jump {

void TForm1::BitBtn1Click()
{
    std::array<QString, kSiteFields.size()> texts;
    const auto edits = coordinateEdits();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits[i]->text();
    takeOver(site, texts);
    coordinatesTakenOver_ = true;
    setlanguage();
    statusBar()->showMessage(settings::messageText(settings::MessageText::CoordinatesTakenOver),
                             kStatusMessageTime_ms);
}

void TForm1::Btn_calc_CamClick()
{
    if (!common::messages().askYesNo(
            settings::messageText(settings::MessageText::OverwriteCameras)))
        return;
    // The buoy coordinates typed so far count.
    BitBtn1Click();
    const float radiansPerPixel = common::fp::store(common::parseFloat(Edit_WDA->text()));
    const CameraPositions cameras = calibrateCameras(site, lines, radiansPerPixel);
    Edit_XCA->setText(common::formatGeneral(cameras.cameraA.x));
    Edit_YCA->setText(common::formatGeneral(cameras.cameraA.y));
    Edit_XCB->setText(common::formatGeneral(cameras.cameraB.x));
    Edit_YCB->setText(common::formatGeneral(cameras.cameraB.y));
    BitBtn1Click();
}

void TForm1::rechnen()
{
    // The listing shows how far a failing run got.
    const auto showListing = qScopeGuard(
        [this] { RichEdit2->setPlainText(calculation.listing().join(QLatin1Char('\n'))); });
    Label_Boje4->setText(QStringLiteral("-"));
    const AngleScale scale = appSettings.LensCorrection ? AngleScale::Pinhole : AngleScale::Linear;
    try {
        calculation.rechnen(site, lines, appSettings.SkiLength, common::decimalSeparator(), scale);
    } catch (const common::RuntimeError& error) {
        if (coordinatesTakenOver_)
            throw;
        // Before a take-over all coordinates are 0; the runtime's message alone does not
        // say so.
        throw common::RuntimeError(error.text() + QStringLiteral("\n\n") +
                                   settings::messageText(settings::MessageText::TakeCoordinatesOver)
                                       .arg(PageControl2->tabText(PageControl2->indexOf(TabSheet4)),
                                            BitBtn1->text().remove(QLatin1Char('&'))));
    }
    showBuoy4Check();
}

void TForm1::showBuoy4Check()
{
    Buoy4Check check;
    try {
        Triangulation linear = calculation;
        if (appSettings.LensCorrection)
            linear.rechnen(site, lines, appSettings.SkiLength);
        check = checkBuoy4(linear, site, lines, appSettings.SkiLength);
    } catch (const common::RuntimeError&) {
        return; // no check on this site; the distance stands
    }
    const auto pixels = [](float residual) {
        return (residual > 0 ? QStringLiteral("+") : QString()) + common::formatFixed(residual, 1) +
               QStringLiteral(" px");
    };
    Label_Boje4->setText(QStringLiteral("A %1, B %2, %3%4 m")
                             .arg(pixels(check.residualA_px), pixels(check.residualB_px),
                                  QChar(0x00b1), common::formatFixed(check.uncertainty_m, 2)));
}

} // namespace jump
