/*
 * Settings dialog for the serial line, display kind, ski length, database folder and language.
 * settings_ is only read. Every edit copies it, changes the copy and passes the copy to
 * hooks_.changeSettings, so later reads of settings_ see a change only if that hook stores it.
 * execute fills the port lists before the modal run and takes the line over after OK. showEvent
 * reloads the other fields and applies the language each time the dialog shows.
 */
#include "settings/ui/TForm_Settings.h"

#include "common/ActionGuard.h"
#include "common/FloatOps.h"
#include "common/LocaleNumbers.h"
#include "common/ui/NamedMenus.h"
#include "settings/ui/LanguageApplier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace settings {

namespace {

using common::named;

QComboBox* listOnly(const char* name, const QStringList& items)
{
    // The combo is not editable, so only the designed items can be chosen.
    auto* combo = named(name, new QComboBox);
    combo->addItems(items);
    return combo;
}

QStringList systemPorts()
{
    QStringList ports;
    // systemLocation gives device paths, which portItems compares against the device paths of the
    // COM names.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return ports;
}

} // namespace

TForm_Settings::TForm_Settings(const AppSettings& settings, MessageTexts& messages,
                               common::MessageService& boxes, QString programDir,
                               MainWindowHooks hooks, QWidget* parent)
    : QDialog(parent), settings_(settings), messages_(messages), boxes_(boxes),
      programDir_(std::move(programDir)), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("Form_Settings"));
    // The German title stays until setlanguage applies the "Settings" key of the "Name" section.
    setWindowTitle(QStringLiteral("Einstellungen"));

    CBPort = named("CBPort", new QComboBox);
    CBBaud = listOnly("CBBaud", baudItems());
    CBParity = listOnly("CBParity", parityItems());
    CBFlow = listOnly("CBFlow", flowItems());
    CBData = listOnly("CBData", dataBitsItems());
    CBStop = listOnly("CBStop", stopBitsItems());
    RadioButton1 = named("RadioButton1", new QRadioButton(QStringLiteral("mechanisch")));
    RadioButton2 = named("RadioButton2", new QRadioButton(QStringLiteral("LED")));
    Edit2 = named("Edit2", new QLineEdit);
    // Room for a ski length in full: "0,349999994039536".
    Edit2->setMinimumWidth(
        Edit2->fontMetrics().horizontalAdvance(QStringLiteral("0,0000000000000000")));
    cb_Meter = named("cb_Meter", new QCheckBox(QStringLiteral("Meter")));
    Edit1 = named("Edit1", new QLineEdit);
    ComboBox1 = named("ComboBox1", new QComboBox);
    // The box is editable, so a language name outside the list can be typed. NoInsert keeps typed
    // names out of the list, and the list is sorted by name.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
    ComboBox1->model()->sort(0);

    auto* display = named("Box_Anzeige", new QGroupBox(QStringLiteral("Anzeige")));
    auto* line = new QFormLayout;
    line->addRow(QStringLiteral("Port"), CBPort);
    line->addRow(QStringLiteral("Baud"), CBBaud);
    line->addRow(QStringLiteral("Parity"), CBParity);
    line->addRow(QStringLiteral("Flow"), CBFlow);
    line->addRow(QStringLiteral("Data"), CBData);
    line->addRow(QStringLiteral("Stop"), CBStop);
    auto* kind = new QHBoxLayout;
    kind->addWidget(RadioButton1);
    kind->addWidget(RadioButton2);
    line->addRow(kind);
    auto* skiLength = new QHBoxLayout;
    skiLength->addWidget(named("Label_Skilaenge", new QLabel(QStringLiteral("Skilänge"))));
    skiLength->addWidget(Edit2);
    skiLength->addWidget(named("Label_m", new QLabel(QStringLiteral("m"))));
    line->addRow(skiLength);
    line->addRow(cb_Meter);
    display->setLayout(line);

    auto* paths = named("Box_pfade", new QGroupBox(QStringLiteral("Standartspeicherpfade")));
    (new QVBoxLayout(paths))->addWidget(Edit1);
    auto* language = named("Box_Sprache", new QGroupBox(QStringLiteral("Sprache")));
    (new QVBoxLayout(language))->addWidget(ComboBox1);

    auto* ok = named("BitBtn1", new QPushButton(QStringLiteral("OK")));
    // Enter in the dialog triggers OK.
    ok->setDefault(true);
    auto* cancel = named("BitBtn2", new QPushButton(QStringLiteral("Abbrechen")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(paths);
    layout->addWidget(language);
    layout->addLayout(buttons);

    // Only what the user does counts as a change, not the text set when the dialog shows.
    connect(ComboBox1, &QComboBox::textActivated, this, &TForm_Settings::languageChanged);
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TForm_Settings::languageChanged);
    // The radio buttons' focus events go to eventFilter, which sets the display kind.
    RadioButton1->installEventFilter(this);
    RadioButton2->installEventFilter(this);
    // The dialog closes with OK even when taking a value over fails.
    connect(ok, &QPushButton::clicked, this, [this] {
        common::guarded(boxes_, [this] { okClicked(); });
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_Settings::execute()
{
    // Runs before exec, so each showing lists the current ports and selects the stored line.
    setport();
    if (exec() == QDialog::Accepted)
        getport();
}

void TForm_Settings::setport()
{
    // A port adapter may have been plugged in since the dialog was last shown.
    ports_ = portItems(systemPorts());
    // ports_ keeps the exact list shown, so getport can turn the selected index back into a name.
    CBPort->clear();
    CBPort->addItems(ports_);
    const LineChoice choice = settings::setport(settings_.SerialLine, ports_);
    CBPort->setCurrentIndex(choice.port);
    CBBaud->setCurrentIndex(choice.baud);
    CBData->setCurrentIndex(choice.dataBits);
    CBStop->setCurrentIndex(choice.stopBits);
    CBParity->setCurrentIndex(choice.parity);
    CBFlow->setCurrentIndex(choice.flow);
}

void TForm_Settings::getport()
{
    LineChoice choice;
    // An empty port list gives index -1, which getport turns into an empty port name.
    choice.port = CBPort->currentIndex();
    choice.baud = CBBaud->currentIndex();
    choice.dataBits = CBData->currentIndex();
    choice.stopBits = CBStop->currentIndex();
    choice.parity = CBParity->currentIndex();
    choice.flow = CBFlow->currentIndex();
    const SerialSettings line = settings::getport(choice, ports_);
    change([&](AppSettings& changed) { changed.SerialLine = line; });
    if (hooks_.configureLine)
        hooks_.configureLine(settings_.SerialLine);
}

void TForm_Settings::setlanguage()
{
    // The return value is ignored. Without a language file, the dialog keeps its current texts.
    setLanguage(this, LanguageWindow::Settings, programDir_, settings_.LanguageName, messages_);
}

void TForm_Settings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show reloads the fields from settings_, so edits left by a cancelled showing are
    // dropped.
    setlanguage();
    // setEditText emits neither textActivated nor textEdited, so this does not count as a change.
    ComboBox1->setEditText(settings_.LanguageName);
    const bool mechanical = settings_.DisplayKind == DisplayKind::Mechanical;
    RadioButton1->setChecked(mechanical);
    RadioButton2->setChecked(!mechanical);
    Edit1->setText(settings_.DatabaseFolder);
    cb_Meter->setChecked(settings_.MetresFirst);
    Edit2->setText(common::formatGeneral(settings_.SkiLength));
}

// A display-kind button taking the focus sets the kind at once from what is checked at
// that moment; Cancel does not take it back.
bool TForm_Settings::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == RadioButton1 || watched == RadioButton2) && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that comes from the window being activated or a popup closing is not counted as
        // the user's choice.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            change([this](AppSettings& changed) {
                changed.DisplayKind =
                    RadioButton1->isChecked() ? DisplayKind::Mechanical : DisplayKind::Led;
            });
    }
    return QDialog::eventFilter(watched, event);
}

// Takes effect at once; Cancel does not take it back.
void TForm_Settings::languageChanged(const QString& name)
{
    change([&](AppSettings& changed) { changed.LanguageName = name; });
    // setlanguage reads settings_.LanguageName, so the new language appears only if changeSettings
    // has stored it.
    setlanguage();
}

void TForm_Settings::okClicked()
{
    // The values are taken over in several steps. Each step copies settings_ again, so a step
    // includes the earlier ones only if changeSettings has stored them. The applyLanguage hook
    // runs after the language name is taken over.
    getport();
    change([this](AppSettings& changed) {
        changed.LanguageName = ComboBox1->currentText();
        changed.DatabaseFolder = Edit1->text();
    });
    if (hooks_.applyLanguage)
        hooks_.applyLanguage();
    change([this](AppSettings& changed) {
        changed.DisplayKind =
            RadioButton1->isChecked() ? DisplayKind::Mechanical : DisplayKind::Led;
        changed.MetresFirst = cb_Meter->isChecked();
    });
    // The text is parsed and passed through common::fp::store before the copy is made, so the
    // lambda only assigns.
    const float skiLength = common::fp::store(common::parseFloat(Edit2->text()));
    change([&](AppSettings& changed) { changed.SkiLength = skiLength; });
}

void TForm_Settings::change(const std::function<void(AppSettings&)>& edit)
{
    // The copy keeps every field the edit leaves alone, so each hook call receives complete
    // settings.
    AppSettings changed = settings_;
    edit(changed);
    if (hooks_.changeSettings)
        hooks_.changeSettings(changed);
}

} // namespace settings
