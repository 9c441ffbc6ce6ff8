// The scoreboard on the serial line and the spoken distance.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>

namespace jump {

// Connects the scoreboard menu items and shows when a distance is on the display. Each item calls
// one JumpSession member through a member pointer, run by common::onSignal with messages_.
// showDistanceOnDisplay colours Box_Weite green and, when calculateWaits is true, disables
// calculateButton; displayTimeOver resets the palette.
void TForm1::connectScoreboard()
{
    auto menuItem = [this](QAction* item, void (JumpSession::*action)()) {
        common::onSignal(messages_, item, &QAction::triggered, this,
                         [this, action] { (session.*action)(); });
    };
    menuItem(displayTestItem, &JumpSession::testScoreboard);
    menuItem(displayOffItem, &JumpSession::scoreboardOff);
    menuItem(showDistanceItem, &JumpSession::sendLastDistance);
}

void TForm1::showDistanceOnDisplay(bool calculateWaits)
{
    QPalette lime = Box_Weite->palette();
    lime.setColor(QPalette::Window, QColor(0, 255, 0));
    Box_Weite->setPalette(lime);
    if (calculateWaits)
        calculateButton->setEnabled(false);
}

void TForm1::displayTimeOver()
{
    // An empty palette inherits the window's again.
    Box_Weite->setPalette(QPalette());
    // Enabled here even when showDistanceOnDisplay left the button enabled.
    calculateButton->setEnabled(true);
}

} // namespace jump
