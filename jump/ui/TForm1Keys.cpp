// The keyboard table of the main window.

#include "jump/ui/TForm1.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

namespace jump {

namespace {

// A key runs its button's action directly, whether or not the button is enabled.
void runAction(QAbstractButton* button)
{
    // The emit runs the button's connected actions even when it is disabled or hidden. A null
    // button, such as a line button findChild did not find, is skipped.
    if (button)
        emit button->clicked(false);
}

} // namespace

void TForm1::keyPressed(const QKeyEvent& event)
{
    // Shift and Alt are not looked at.
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Rebuilds the names addLineRow gives: lineButton("AF0", "minus") finds Button_AF0_minus.
    auto lineButton = [this](const char* lineId, const char* word) {
        return findChild<QAbstractButton*>(
            QStringLiteral("Button_%1_%2").arg(QLatin1String(lineId), QLatin1String(word)));
    };

    // Camera keys act only with the number pad and the Kamera tab shown; Ctrl turns the single
    // line steps into double steps.
    if (keypad && generalTabs->currentWidget() == cameraTab) {
        switch (event.key()) {
        case Qt::Key_Asterisk:
            runAction(cameraOnButton);
            break;
        case Qt::Key_Slash:
            runAction(cameraOffButton);
            break;
        case Qt::Key_4:
            runAction(bLeft);
            break;
        case Qt::Key_6:
            runAction(bRight);
            break;
        case Qt::Key_5:
            runAction(bStop);
            break;
        case Qt::Key_7:
            runAction(lineButton("AF0", ctrl ? "minusminus" : "minus"));
            break;
        case Qt::Key_9:
            runAction(lineButton("AF0", ctrl ? "plusplus" : "plus"));
            break;
        case Qt::Key_1:
            runAction(lineButton("BF0", ctrl ? "minusminus" : "minus"));
            break;
        case Qt::Key_3:
            runAction(lineButton("BF0", ctrl ? "plusplus" : "plus"));
            break;
        case Qt::Key_0:
            runAction(calculateButton);
            break;
        default:
            break;
        }
    }

    // Checked after the camera keys and on any tab; plus and minus have no case above, so each
    // number-pad key acts at most once.
    if (keypad) {
        if (event.key() == Qt::Key_Plus)
            emit jumperStepRequested(1);
        else if (event.key() == Qt::Key_Minus)
            emit jumperStepRequested(-1);
    } else if (ctrl) {
        // Ctrl letters count only without the keypad flag, and Ctrl+F and Ctrl+P both store the
        // jump as invalid.
        if (event.key() == Qt::Key_T)
            runAction(timeFaultButton);
        else if (event.key() == Qt::Key_F || event.key() == Qt::Key_P)
            runAction(invalidButton);
    }
}

} // namespace jump
