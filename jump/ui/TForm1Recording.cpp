// Recording jumps in the open project: the jumper and jump selectors, "Berechnen",
// "Ungültig (0m)", "Zeitfehler (T)" and the display time of a shown distance.

#include "jump/ui/TForm1.h"

#include "common/ActionGuard.h"
#include "common/LocaleNumbers.h"
#include "jump/ui/DropDownComboBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace jump {

void TForm1::connectRecordingActions()
{
    jumperSelector->setModel(&session.jumperNumbers());
    // After the combo's own handling of the reset: the chosen number stays chosen.
    connect(jumperSelector->model(), &QAbstractItemModel::modelReset, this,
            [this] { selectJumper(shownJumper_); });
    connect(jumperSelector, &QComboBox::activated, this, [this](int index) {
        shownJumper_ = jumperSelector->itemText(index);
        common::guarded(messages_, [this] { session.chooseJumper(shownJumper_); });
    });
    // Queued, so that the entry chosen by the click that closes the list is current.
    common::onSignal(
        messages_, jumperSelector, &DropDownComboBox::popupClosed, this,
        [this] { jumperListClosed(); }, Qt::QueuedConnection);
    onClick(calculateButton, [this] { calculate(); });
    onClick(invalidButton, [this] { storeInvalid(); });
    onClick(timeFaultButton, [this] { markTimeFault(); });
    common::onSignal(messages_, jumpSelector, &QComboBox::activated, this,
                     [this] { jumpSelected(); });

    connect(this, &TForm1::jumperStepRequested, this, [this](int direction) {
        common::guarded(messages_, [this, direction] { session.stepJumper(direction); });
    });
}

void TForm1::selectJumper(const QString& number)
{
    shownJumper_ = number;
    jumperSelector->setCurrentIndex(
        jumperSelector->findText(number, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TForm1::selectJump(int n)
{
    jumpSelector->setCurrentIndex(n - 1);
}

void TForm1::jumperListClosed()
{
    takeFocusAway();
    session.jumperChosen();
}

void TForm1::jumpSelected()
{
    session.selectJump(jumpSelector->currentIndex() + 1);
}

void TForm1::showDistance(const QString& first, const QString& second)
{
    Label_Weite->setText(first);
    otherUnitLabel->setText(second);
}

void TForm1::calculate()
{
    session.calculate(jumpSelector->currentIndex() + 1);
}

void TForm1::storeInvalid()
{
    session.storeInvalid(jumpSelector->currentIndex() + 1);
}

void TForm1::markTimeFault()
{
    session.timeFault(jumpSelector->currentIndex() + 1);
}

void TForm1::markShownDistanceTimeFault()
{
    Label_Weite->setText(Label_Weite->text() + QStringLiteral(" T"));
}

} // namespace jump
