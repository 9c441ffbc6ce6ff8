/*
 * Checks that the main window takes its start-up state from settings.ini and writes it back on
 * close, and that the settings dialog's buttons and the Position button reach the running session.
 * Each test builds a TForm1 in its own temporary program folder that holds copies of the built
 * German and English language files. Message boxes are answered by ScriptedMessages, so a close
 * only goes through after closeWithYes has scripted a yes. Settings are checked by reading the
 * file back with settings::loadini after the window has closed.
 */
#include "common/LocaleNumbers.h"
#include "jump/ui/TForm1.h"
#include "scoreboard/SerialLine.h"
#include "settings/AppSettings.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/support/GstPlatform.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using jump::TForm1;

// A main window in a program folder of its own with the installed language files.
class MainWindowSettings : public ::testing::Test {
protected:
    // The language files come from the build tree's Talvoro/Language folder, so switching to
    // English at start-up or in the dialog has a file to read.
    MainWindowSettings()
    {
        for (const char* language : {"Deutsch", "English"}) {
            const QString name = QString("Language/%1.lf").arg(language);
            QFile::copy(testing_support::binaryDir() + "/Talvoro/" + name, folder_.filePath(name));
        }
    }

    // settingsPath and loadini are given the folder with a trailing slash.
    QString programDir() const { return folder_.path() + '/'; }
    void start()
    {
        form = std::make_unique<TForm1>(messageTexts, platform, messages, folder_.folder(),
                                        testing_support::fakeAudioSink());
    }
    // The quit question is answered yes ahead of time, so close() returns true and the window
    // writes its settings.
    void closeWithYes()
    {
        messages.answerYes();
        EXPECT_TRUE(form->close());
    }
    // "Einstellungen" from the menu; `during` acts on the shown dialog and closes it.
    void openSettings(const std::function<void(settings::TForm_Settings&)>& during)
    {
        // The zero-delay timer is queued before the trigger, so the callback runs from the event
        // loop while the dialog is up.
        QTimer::singleShot(0, form.get(), [&] { during(*form->Form_Settings); });
        form->settingsItem->trigger();
    }
    // A missing control is recorded under its object name as a non-fatal failure, and null is
    // returned.
    template <typename Widget> static Widget* control(QObject* parent, const char* name)
    {
        auto* widget = parent->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The order is XCA, YCA, XCB, YCB, so two results can be compared as lists.
    QStringList cameraTexts() const
    {
        return {form->Edit_XCA->text(), form->Edit_YCA->text(), form->Edit_XCB->text(),
                form->Edit_YCB->text()};
    }

    testing_support::ScriptedMessages messages;
    settings::MessageTexts messageTexts;
    capture::GstMediaPlatform platform = testing_support::gstPlatform();
    std::unique_ptr<TForm1> form;

private:
    // Reached through programDir() and folder(), so tests always see the path with its trailing
    // slash.
    testing_support::TemporaryProgramDir folder_;
};

TEST_F(MainWindowSettings, StartUpReadsTheFileAndClosingWritesIt)
{
    {
        QFile file(settings::settingsPath(programDir()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Zeit=45 should show in AnzTime and Sprache=English should turn the options menu into
        // "Options"; the [Graph] section is there to check that saving keeps it first.
        file.write("[Graph]\nConfig=keep\n[Anzeige]\nZeit=45\nSkilength=350\n[Sprache]\nSprache="
                   "English\n");
    }
    start();
    EXPECT_EQ(form->AnzTime->text(), "45");
    EXPECT_EQ(form->optionsMenu->title(), "Options");

    // A known geometry is set and the window is exposed, so the closing window has real
    // coordinates to save.
    form->setGeometry(120, 90, 800, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->AnzTime->setText("20");
    closeWithYes();
    // The window is destroyed before the file is read back.
    form.reset();

    const settings::AppSettings saved = settings::loadini(programDir());
    EXPECT_EQ(saved.DisplaySeconds, "20");

    // A second window calls showAtStart, which should restore 120, 90, 800, 600 from the file the
    // first one wrote.
    start();
    form->showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), QRect(120, 90, 800, 600));
    closeWithYes();
    QFile file(settings::settingsPath(programDir()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Other sections stay where they were; the capture configuration is the camera's own.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Only the first three lines are checked: [Graph] stays first, its Config value is replaced by
    // the camera's capture configuration starting with WantCapture=0, and [Anzeige] follows.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "[Graph]");
    EXPECT_TRUE(lines[1].startsWith("Config=WantCapture=0,")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "[Anzeige]");
}

TEST_F(MainWindowSettings, CancelAfterALanguageChangeKeepsTheWindowsLanguageUntilTheNextStart)
{
    start();
    openSettings([&](settings::TForm_Settings& dialog) {
        // The combo box is editable, so the language is typed into its line edit and BitBtn2 then
        // closes the dialog without OK.
        QLineEdit* language = control<QComboBox>(&dialog, "ComboBox1")->lineEdit();
        language->selectAll();
        QTest::keyClicks(language, "English");
        control<QPushButton>(&dialog, "BitBtn2")->click();
    });
    // The open window keeps its German titles, but the next window, started after a confirmed
    // close, comes up in English.
    EXPECT_EQ(form->optionsMenu->title(), "Optionen");
    closeWithYes();
    form.reset();
    start();
    EXPECT_EQ(form->optionsMenu->title(), "Options");
}

TEST_F(MainWindowSettings, OkHandsTheDialogsSettingsToTheSession)
{
    // Under the German locale "0,5" is a valid number, so OK should store a ski length of 0.5
    // together with the 19200 baud chosen in CBBaud.
    testing_support::ScopedLocale german("de_DE");
    start();
    openSettings([&](settings::TForm_Settings& dialog) {
        control<QLineEdit>(&dialog, "Edit2")->setText("0,5");
        control<QComboBox>(&dialog, "CBBaud")->setCurrentText("19200");
        control<QPushButton>(&dialog, "BitBtn1")->click();
    });
    closeWithYes();
    const settings::AppSettings saved = settings::loadini(programDir());
    EXPECT_EQ(saved.SerialLine.BaudRate, 19200u);
    EXPECT_EQ(saved.SkiLength, 0.5f);
    EXPECT_TRUE(messages.errors().isEmpty());
}

// "Position" hands the coordinate edits and the angle per pixel to the calibration, after the
// question.
TEST_F(MainWindowSettings, PositionAsksAndCalibratesFromTheEdits)
{
    start();
    const QStringList before = cameraTexts();
    // Answering no to the overwrite question must leave all four camera edits as they were.
    messages.answerNo();
    form->positionButton->click();
    EXPECT_EQ(messages.questions(),
              QStringList{"Dies berechnet ihnen die Kamerakoordinaten und überschreibt diese!"});
    EXPECT_EQ(cameraTexts(), before);

    form->Edit_XCA->setText(QString("66") + common::decimalSeparator() + "6");
    // With a yes but an unparsable angle per pixel, the test expects one error, an unchanged XCA,
    // and "40" in the other three edits.
    form->radiansPerPixelEdit->setText("x");
    messages.answerYes();
    form->positionButton->click();
    EXPECT_EQ(messages.errors(), QStringList{"'x' ist kein gültiger Gleitkommawert"});
    EXPECT_EQ(cameraTexts(), QStringList({form->Edit_XCA->text(), "40", "40", "40"}));
}

} // namespace
