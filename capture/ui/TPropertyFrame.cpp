/*
 * Builds a modal settings page from the controls a PropertyPages object reports, and writes each
 * edit straight back through it. The constructor reads the control list once. It makes a check
 * box, combo box or slider for each entry and wires the editor's signal to change(). The first
 * refusal from setControl shows an error, sets failed_ and rejects the dialog. Values applied
 * before the refusal stay applied.
 */
#include "capture/ui/TPropertyFrame.h"

#include "capture/CapError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace capture {

TPropertyFrame::TPropertyFrame(PropertyPages& pages, common::MessageService& messages,
                               QWidget* owner)
    : QDialog(owner ? owner->window() : nullptr), pages_(pages), messages_(messages)
{
    setObjectName(QStringLiteral("PropertyFrame"));
    setWindowTitle(QString());
    auto* form = new QFormLayout;
    std::vector<DeviceControl> controls;
    const HResult result = pages_.controls(controls);
    // A failed read still builds the dialog from whatever entries controls holds, so the user may
    // see only the OK button.
    if (failed(result))
        ShowCapError(messages_, QStringLiteral("Error %x: Can't read the device's settings!"),
                     result);
    for (const DeviceControl& control : controls) {
        const QString name = control.name;
        QWidget* editor = nullptr;
        switch (control.type) {
        case DeviceControl::Type::Boolean: {
            auto* box = new QCheckBox;
            box->setChecked(control.value != 0);
            connect(box, &QCheckBox::toggled, this,
                    [this, name](bool on) { change(name, on ? 1 : 0); });
            editor = box;
            break;
        }
        case DeviceControl::Type::Menu: {
            auto* combo = new QComboBox;
            combo->addItems(control.items);
            // Items are indexed from zero while values start at minimum. With minimum 1 and value
            // 3 the third item is selected, and choosing the first item sends 1.
            combo->setCurrentIndex(control.value - control.minimum);
            const int minimum = control.minimum;
            connect(combo, &QComboBox::activated, this,
                    [this, name, minimum](int index) { change(name, minimum + index); });
            editor = combo;
            break;
        }
        case DeviceControl::Type::Integer: {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(control.minimum, control.maximum);
            slider->setSingleStep(std::max(1, control.step));
            // setRange comes before setValue, and both come before connect; otherwise the clamping
            // or the initial value would call change().
            slider->setValue(control.value);
            slider->setToolTip(QStringLiteral("%1 .. %2, default %3")
                                   .arg(control.minimum)
                                   .arg(control.maximum)
                                   .arg(control.defaultValue));
            connect(slider, &QSlider::valueChanged, this,
                    [this, name](int value) { change(name, value); });
            editor = slider;
            break;
        }
        }
        // The control's name labels the row and also names the editor, so findChild can look it
        // up.
        editor->setObjectName(name);
        form->addRow(new QLabel(name), editor);
    }
    auto* close = new QPushButton(QStringLiteral("OK"));
    close->setObjectName(QStringLiteral("OK"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
    if (QWidget* window = parentWidget())
        move(window->mapToGlobal(QPoint(30, 30)));
}

void TPropertyFrame::change(const QString& name, int value)
{
    // After one refusal, further signals, such as a slider still being dragged, are ignored, so
    // only one error box appears.
    if (failed_)
        return;
    const HResult result = pages_.setControl(name, value);
    if (succeeded(result))
        return;
    failed_ = true;
    // arg() fills only %1; the %x goes to ShowCapError unchanged, together with the result.
    ShowCapError(messages_, QStringLiteral("Error %x: Can't change %1!").arg(name), result);
    reject();
}

} // namespace capture
