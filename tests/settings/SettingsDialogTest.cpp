/*
 * Tests the settings dialog and the serial-line helpers it shows its choices with. The fixture
 * copies the German and English language files into a temporary program folder and builds a
 * TForm_Settings over its own AppSettings. It records what each callback of the dialog receives:
 * every serial line it configures, each time the main window's language is applied, and the
 * settings it hands back. run() queues the test body on a zero-delay timer, so the body works on
 * the dialog only once execute() runs its event loop. The body must close the dialog with one of
 * its buttons, and the test then checks the recorded values.
 */
#include "settings/LineChoices.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace scoreboard {
// Prints the six fields in their declared order, separated by spaces; the byte-sized fields are
// cast to int so they print as numbers rather than as characters.
void PrintTo(const SerialSettings& l, std::ostream* out)
{
    *out << l.CommPort.toStdString() << ' ' << l.BaudRate << ' ' << int(l.DataBits) << ' '
         << int(l.ParityType) << ' ' << int(l.StopBits) << ' ' << l.FlowControl;
}
} // namespace scoreboard

using settings::AppSettings;
using settings::DisplayKind;
using settings::SerialSettings;
using settings::TForm_Settings;

namespace {

// A program folder with the installed language files, the main window's settings and a
// record of what the dialog asked of the main window.
class SettingsDialog : public ::testing::Test {
protected:
    // The language files go into Language/ under the program folder handed to the dialog, and
    // DatabaseFolder points at Save/ below it, which the first dialog test expects to see in
    // Edit1.
    SettingsDialog()
    {
        QDir(folder_.path()).mkdir("Language");
        // Only these two languages are installed; the tests expect Deutsch to be shown and English
        // to be chosen by typing.
        for (const char* language : {"Deutsch", "English"}) {
            const QString name = QString("Language/%1.lf").arg(language);
            QFile::copy(testing_support::binaryDir() + "/Talvoro/" + name, folder_.filePath(name));
        }
        settings.DatabaseFolder = programDir() + "Save/";
    }

    // The trailing slash lets callers append relative names directly, as programDir() + "Save/".
    QString programDir() const { return folder_.path() + '/'; }

    // Runs the menu item; `during` acts on the shown dialog and closes it.
    void run(const std::function<void(TForm_Settings&)>& during)
    {
        // The three callbacks, in order: the serial line is appended to `configured`, the language
        // application is counted, and changed settings overwrite `settings`, so the tests read
        // every result of the dialog through the fixture's fields.
        TForm_Settings dialog(
            settings, messageTexts, messages, programDir(),
            {[this](const SerialSettings& line) { configured.push_back(line); },
             [this] { ++mainLanguageApplied; },
             [this](const settings::AppSettings& changed) { settings = changed; }});
        // A zero-delay timer fires only once execute() processes events. Capturing `dialog` by
        // reference holds because the dialog lives until run() returns.
        QTimer::singleShot(0, &dialog, [&] { during(dialog); });
        dialog.execute();
    }

    // A missing widget records a non-fatal failure that carries the object name, and the null
    // pointer is still returned.
    template <typename Widget> static Widget* control(QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void click(QWidget& dialog, const char* button)
    {
        control<QPushButton>(dialog, button)->click();
    }
    // Delivers a synthetic FocusIn event straight to the radio button. This runs the dialog's
    // focus handling without changing which button is checked.
    static void focus(QWidget& dialog, const char* radio)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(control<QRadioButton>(dialog, radio), &event);
    }

    AppSettings settings;
    settings::MessageTexts messageTexts;
    // Every line passed to the serial callback, in call order.
    std::vector<SerialSettings> configured;
    int mainLanguageApplied = 0;
    testing_support::ScriptedMessages messages;

private:
    QTemporaryDir folder_;
};

} // namespace

// Port names outside the list, and every serial value outside its list, fall back to fixed
// entries, while values inside the lists round-trip unchanged.
TEST(LineChoices, ValuesOutsideTheListsShowTheDesignedFallbacks)
{
    // The list is always COM1 to COM8 followed by the given ports not yet in it: COM3 is not
    // repeated and /dev/ttyS0 is dropped, which leaves /dev/ttyUSB0 and /dev/ttyS9.
    const QStringList ports =
        settings::portItems({"/dev/ttyS0", "/dev/ttyUSB0", "COM3", "/dev/ttyS9"});
    EXPECT_EQ(ports, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                                  "/dev/ttyUSB0", "/dev/ttyS9"}));
    // Every field lies outside its list. setport maps the line to indices {1, 6, 4, 0, 2, 0}, and
    // getport turns those back into COM2, 9600 baud, 8 bits, parity 2, stop 0 and flow 0.
    const SerialSettings odd{"COM12", 115200, 3, 2, 4, 123};
    const settings::LineChoice shown = settings::setport(odd, ports);
    EXPECT_EQ(shown, (settings::LineChoice{1, 6, 4, 0, 2, 0}));
    EXPECT_EQ(settings::getport(shown, ports), (SerialSettings{"COM2", 9600, 8, 2, 0, 0}));

    for (const int mask : {settings::flow::None, settings::flow::XOnXOff, settings::flow::RtsCts,
                           settings::flow::DsrDtr}) {
        const SerialSettings line{"/dev/ttyUSB0", 115000, 5, 3, 1, mask};
        // Each single flow mask survives the round trip through setport and getport together with
        // the other in-list values.
        EXPECT_EQ(settings::getport(settings::setport(line, ports), ports), line) << mask;
    }
}

TEST_F(SettingsDialog, ShowsTheSettingsAndOkTakesThemOverInOrder)
{
    // Under the German locale the ski length shows a decimal comma and the float widened to
    // double: 0.35f shows as 0,349999994039536.
    testing_support::ScopedLocale german("de_DE");
    settings.SkiLength = 0.35f;
    settings.DisplayKind = DisplayKind::Led;
    settings.MetresFirst = false;
    // Port COM12 and baud 4711 show their fallbacks, COM2 and 9600. Data bits 7, Odd parity and 2
    // stop bits are kept, and the unknown flow mask 123 shows as "None (*)" and is stored as 0.
    settings.SerialLine = {"COM12", 4711, 7, 1, 2, 123};
    run([&](TForm_Settings& d) {
        EXPECT_EQ(control<QComboBox>(d, "CBPort")->currentText(), "COM2");
        EXPECT_EQ(control<QComboBox>(d, "CBBaud")->currentText(), "9600");
        EXPECT_EQ(control<QComboBox>(d, "CBData")->currentText(), "7 Bit");
        EXPECT_EQ(control<QComboBox>(d, "CBStop")->currentText(), "2 Bits");
        EXPECT_EQ(control<QComboBox>(d, "CBParity")->currentText(), "Odd");
        EXPECT_EQ(control<QComboBox>(d, "CBFlow")->currentText(), "None (*)");
        EXPECT_TRUE(control<QRadioButton>(d, "RadioButton2")->isChecked());
        EXPECT_EQ(control<QLineEdit>(d, "Edit2")->text(), "0,349999994039536");
        EXPECT_FALSE(control<QCheckBox>(d, "cb_Meter")->isChecked());
        EXPECT_EQ(control<QLineEdit>(d, "Edit1")->text(), programDir() + "Save/");
        EXPECT_EQ(control<QComboBox>(d, "ComboBox1")->currentText(), "Deutsch");
        EXPECT_EQ(d.windowTitle(), "Einstellungen");

        // Here RadioButton1 stands for Mechanical and RadioButton2 for Led, as the checks after OK
        // show.
        control<QRadioButton>(d, "RadioButton1")->setChecked(true);
        control<QCheckBox>(d, "cb_Meter")->setChecked(true);
        control<QLineEdit>(d, "Edit2")->setText("0,5");
        control<QLineEdit>(d, "Edit1")->setText("/data/Save/");
        click(d, "BitBtn1");
    });
    const SerialSettings expected{"COM2", 9600, 7, 1, 2, 0};
    ASSERT_EQ(configured.size(), 2u); // OK, and once more after the dialog has closed
    EXPECT_EQ(configured[0], expected);
    EXPECT_EQ(configured[1], expected);
    EXPECT_EQ(settings.SerialLine, expected);
    // The language is applied once, on OK only.
    EXPECT_EQ(mainLanguageApplied, 1);
    EXPECT_EQ(settings.DisplayKind, DisplayKind::Mechanical);
    EXPECT_TRUE(settings.MetresFirst);
    EXPECT_EQ(settings.SkiLength, 0.5f);
    EXPECT_EQ(settings.DatabaseFolder, "/data/Save/");
}

// Typing a language name changes LanguageName and retranslates the dialog at once, and Cancel does
// not undo it. The ski length typed before Cancel is discarded and stays 0.
TEST_F(SettingsDialog, CancelKeepsALanguageAndAKindAlreadyChosen)
{
    run([&](TForm_Settings& d) {
        QLineEdit* language = control<QComboBox>(d, "ComboBox1")->lineEdit();
        language->selectAll();
        QTest::keyClicks(language, "English");
        EXPECT_EQ(settings.LanguageName, "English");
        EXPECT_EQ(d.windowTitle(), "Settings");
        EXPECT_EQ(control<QPushButton>(d, "BitBtn2")->text(), "Cancel");

        // The kind follows what is checked when a kind button takes the focus.
        focus(d, "RadioButton2");
        EXPECT_EQ(settings.DisplayKind, DisplayKind::Mechanical);
        control<QRadioButton>(d, "RadioButton2")->setChecked(true);
        focus(d, "RadioButton1");
        EXPECT_EQ(settings.DisplayKind, DisplayKind::Led);
        control<QLineEdit>(d, "Edit2")->setText("1");
        click(d, "BitBtn2");
    });
    EXPECT_EQ(settings.LanguageName, "English");
    EXPECT_EQ(settings.DisplayKind, DisplayKind::Led);
    EXPECT_EQ(settings.SkiLength, 0.0f);
    EXPECT_EQ(mainLanguageApplied, 0);
    EXPECT_TRUE(configured.empty());
    // The chosen language survives a round trip through the ini file in the program folder.
    ASSERT_TRUE(settings::saveini(programDir(), settings));
    EXPECT_EQ(settings::loadini(programDir()).LanguageName, "English");
}

// With the German locale, "0.5" is no valid number. An error is shown and the ski length keeps
// 0.25, but the serial line is still configured twice.
TEST_F(SettingsDialog, ABadSkiLengthStopsOkAfterTheOtherValues)
{
    testing_support::ScopedLocale german("de_DE");
    settings.SkiLength = 0.25f;
    run([&](TForm_Settings& d) {
        control<QCheckBox>(d, "cb_Meter")->setChecked(false);
        control<QLineEdit>(d, "Edit2")->setText("0.5");
        click(d, "BitBtn1");
    });
    EXPECT_EQ(messages.errors(), QStringList{"'0.5' ist kein gültiger Gleitkommawert"});
    EXPECT_FALSE(settings.MetresFirst);
    EXPECT_EQ(settings.SkiLength, 0.25f);
    EXPECT_EQ(configured.size(), 2u);
}
