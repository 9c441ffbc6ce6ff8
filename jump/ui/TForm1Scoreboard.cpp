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
    connect(Timer1, &QTimer::timeout, this, [this] { session.applyDisplaySettings(); });
    session.attachDisplayTimer(*Timer1);

    auto menuItem = [this](QAction* item, void (JumpSession::*action)()) {
        common::onSignal(item, &QAction::triggered, this, [this, action] { (session.*action)(); });
    };
    menuItem(displayTestItem, &JumpSession::testScoreboard);
    menuItem(displayOffItem, &JumpSession::scoreboardOff);
    menuItem(showDistanceItem, &JumpSession::sendLastDistance);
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

} // namespace jump
