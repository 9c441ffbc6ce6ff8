// The reference lines over the picture and the buttons that move them.

#include "jump/ui/TForm1.h"

#include "common/LocaleNumbers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <string_view>

namespace jump {

namespace {

// Places the reference lines over the picture and wires the buttons that move them. Each line has
// a panel named "Panel_" plus its id and a label named "Label_" plus its id, both found by object
// name. showLine moves a panel sideways to the picture position of a value and writes that value
// in its label. Lines whose id ends in "F0" count as landing lines and show only off the settings
// tab, while the other lines show only on it. Button clicks go to the session, which moves a line,
// or moves a landing line and measures.
bool isLandingLine(const LineField& line)
{
    return std::string_view(line.id).ends_with("F0");
}

// The "Info" tab's buttons: SpeedButton number, line and caption.
struct InfoButton {
    int number;
    const char* lineId;
};
// The number is 1-based, so entry 9 uses SpeedButtons[8]; the first six entries move line AF0 and
// the last six move BF0.
constexpr InfoButton kInfoButtons[] = {
    {9, "AF0"},  {1, "AF0"}, {2, "AF0"}, {3, "AF0"}, {4, "AF0"}, {10, "AF0"},
    {11, "BF0"}, {5, "BF0"}, {6, "BF0"}, {7, "BF0"}, {8, "BF0"}, {12, "BF0"},
};

} // namespace

QFrame* TForm1::linePanel(const QString& lineId) const
{
    // findChild gives null when no child has that name, and showLine and showLinesForTab use the
    // result unchecked, so each id passed in needs a panel of that name.
    return findChild<QFrame*>(QStringLiteral("Panel_") + lineId);
}

QLabel* TForm1::lineLabel(const QString& lineId) const
{
    return findChild<QLabel*>(QStringLiteral("Label_") + lineId);
}

void TForm1::showLine(const QString& lineId, float value)
{
    QFrame* panel = linePanel(lineId);
    // Only x changes; the panel keeps its vertical place.
    panel->move(leftEdgeOf(value), panel->y());
    lineLabel(lineId)->setText(common::formatGeneral(value));
}

void TForm1::showLandingLine(Strip strip, const QString& value)
{
    (strip == Strip::Upper ? upperLandingLabel : lowerLandingLabel)->setText(value);
    // Draw the moved line before the calculation; user input waits for the action's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::showLandingPoint(const QString& distance, const QString& x, const QString& y)
{
    landingDistanceLabel->setText(distance);
    landingXLabel->setText(x);
    landingYLabel->setText(y);
}

void TForm1::showLinesForTab()
{
    const bool onSettings = generalTabs->currentWidget() == settingsTab;
    for (const LineField& line : kLineFields)
        linePanel(QLatin1String(line.id))->setVisible(isLandingLine(line) != onSettings);
    Box_Bild->setVisible(!onSettings);
}

void TForm1::connectLineButtons()
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        // The line id and the step are read inside the handler, so they come from the button's
        // name and caption at click time; a caption that gives no step moves by 0.
        if (b->objectName().startsWith(QLatin1String("Button_")))
            onClick(b, [this, b] {
                session.moveLine(lineIdOfButton(b->objectName()),
                                 stepOfCaption(b->text()).value_or(0));
            });
    }
    for (const InfoButton& info : kInfoButtons) {
        QToolButton* b = SpeedButtons[info.number - 1];
        // Unlike the "Button_" buttons, the step is read once here, so a caption changed later has
        // no effect; no step gives 0.
        const int step = stepOfCaption(b->text()).value_or(0);
        onClick(b, [this, lineId = QLatin1String(info.lineId), step] {
            session.moveLandingLineAndMeasure(lineId, step);
        });
    }
}

} // namespace jump
