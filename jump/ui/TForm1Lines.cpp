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

bool isLandingLine(const LineField& line)
{
    return std::string_view(line.id).ends_with("F0");
}

// The "Info" tab's buttons: SpeedButton number, line and caption.
struct InfoButton {
    int number;
    const char* lineId;
};
constexpr InfoButton kInfoButtons[] = {
    {9, "AF0"},  {1, "AF0"}, {2, "AF0"}, {3, "AF0"}, {4, "AF0"}, {10, "AF0"},
    {11, "BF0"}, {5, "BF0"}, {6, "BF0"}, {7, "BF0"}, {8, "BF0"}, {12, "BF0"},
};

} // namespace

QFrame* TForm1::linePanel(const QString& lineId) const
{
    return findChild<QFrame*>(QStringLiteral("Panel_") + lineId);
}

QLabel* TForm1::lineLabel(const QString& lineId) const
{
    return findChild<QLabel*>(QStringLiteral("Label_") + lineId);
}

void TForm1::showLinePositions()
{
    for (const LineField& line : kLineFields) {
        const QString id = QLatin1String(line.id);
        QFrame* panel = linePanel(id);
        panel->move(leftEdgeOf(lines.*line.value), panel->y());
        lineLabel(id)->setText(QString::number(lineValueAt(panel->x())));
    }
}

void TForm1::showLinesForTab()
{
    const bool settingsTab = PageControl2->currentWidget() == TabSheet4;
    for (const LineField& line : kLineFields)
        linePanel(QLatin1String(line.id))->setVisible(isLandingLine(line) != settingsTab);
    Box_Bild->setVisible(!settingsTab);
}

void TForm1::connectLineButtons()
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->objectName().startsWith(QLatin1String("Button_")))
            onClick(b, [this, b] { linie(b); });
    }
    for (const InfoButton& info : kInfoButtons) {
        QToolButton* b = SpeedButtons[info.number - 1];
        const int step = stepOfCaption(b->text()).value_or(0);
        onClick(b, [this, lineId = info.lineId, step] { moveLandingLineAndMeasure(lineId, step); });
    }
}

void TForm1::linie(QAbstractButton* button)
{
    const QString id = lineIdOfButton(button->objectName());
    const LineField* line = findLine(id);
    QFrame* panel = linePanel(id);
    QLabel* label = lineLabel(id);
    if (!line || !panel || !label)
        return;
    const int step = permittedStep(stepOfCaption(button->text()).value_or(0), panel->x());
    panel->move(panel->x() + step, panel->y());
    label->setText(QString::number(lineValueAt(panel->x())));
    lines.*line->value = static_cast<float>(common::parseInt(label->text()));
}

void TForm1::moveLandingLineAndMeasure(const char* lineId, int step)
{
    const QString id = QLatin1String(lineId);
    const LineField* line = findLine(id);
    QFrame* panel = linePanel(id);
    if (!line || !panel || permittedStep(step, panel->x()) != step || step == 0)
        return;
    panel->move(panel->x() + step, panel->y());
    float& value = lines.*line->value;
    value -= static_cast<float>(step);
    const QString shown = common::formatGeneral(value);
    lineLabel(id)->setText(shown);
    (line->strip == Strip::Upper ? Label31 : Label32)->setText(shown);
    // Draw the moved line before the calculation; user input waits for the action's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    rechnen();
    Label33->setText(common::formatFixed(double(calculation.S_SF) - appSettings.SkiLength, 3));
    Label36->setText(common::formatFixed(calculation.XF, 2));
    Label37->setText(common::formatFixed(calculation.YF, 2));
}

} // namespace jump
