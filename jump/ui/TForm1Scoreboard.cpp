// The scoreboard on the serial line and the spoken distance.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace jump {

void TForm1::connectScoreboard()
{
    // The settings dialog may change the display kind while a distance is on display, so
    // the end of the display time switches off the board that is configured then.
    connect(Timer1, &QTimer::timeout, this, &TForm1::applyDisplaySettings);
    scoreboard_.attachDisplayTimer(*Timer1);
    connect(&scoreboard_, &scoreboard::Scoreboard::displayTimeOver, this, &TForm1::displayTimeOver);

    auto menuItem = [this](QAction* action, void (TForm1::*handler)()) {
        common::onSignal(action, &QAction::triggered, this,
                         [this, handler] { (this->*handler)(); });
    };
    menuItem(test1, &TForm1::test1Click);
    menuItem(Anzeigeaus1, &TForm1::Anzeigeaus1Click);
    menuItem(WeiteAnzeigen1, &TForm1::WeiteAnzeigen1Click);
}

void TForm1::applySerialSettings()
{
    scoreboard_.line().configure(appSettings.SerialLine);
    scoreboard_.line().open();
}

void TForm1::applyDisplaySettings()
{
    session.applyDisplaySettings();
}

void TForm1::SendDistance(const QString& text)
{
    session.sendDistance(text);
}

void TForm1::playsound(double x)
{
    session.playsound(x);
}

void TForm1::startDisplayTime()
{
    QPalette lime = Box_Weite->palette();
    lime.setColor(QPalette::Window, QColor(0, 255, 0));
    Box_Weite->setPalette(lime);
    Timer1->start();
}

void TForm1::displayTimeOver()
{
    // An empty palette inherits the window's again.
    Box_Weite->setPalette(QPalette());
    calculateButton->setEnabled(true);
}

void TForm1::test1Click()
{
    applyDisplaySettings();
    scoreboard_.sendTest();
}

void TForm1::Anzeigeaus1Click()
{
    applyDisplaySettings();
    scoreboard_.sendOff();
}

void TForm1::WeiteAnzeigen1Click()
{
    SendDistance(appSettings.MetresFirst ? calculation.WeiteM : calculation.WeiteFt);
}

} // namespace jump
