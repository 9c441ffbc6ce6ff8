// Taking the coordinates over and measuring a jump.

#include "jump/ui/TForm1.h"

#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/MessageService.h"
#include "jump/Calibration.h"
#include "settings/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    session.coordinatesTakenOver = true;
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
    session.measure();
}

void TForm1::showListing(const QStringList& lines)
{
    RichEdit2->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm1::showBuoy4Check(const QString& text)
{
    Label_Boje4->setText(text);
}

QString TForm1::settingsTabCaption() const
{
    return PageControl2->tabText(PageControl2->indexOf(TabSheet4));
}

QString TForm1::takeOverCaption() const
{
    return BitBtn1->text();
}

} // namespace jump
