#include "common/LocaleNumbers.h"
#include "jump/ui/TForm1.h"
#include "scoreboard/SerialLine.h"
#include "settings/AppSettings.h"
#include "settings/ui/TForm_Settings.h"
#include "tests/jump/JumpSessionState.h"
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
    jump::JumpSessionState state() const { return jump::JumpSessionState(form->session); }
    MainWindowSettings()
    {
        for (const char* language : {"Deutsch", "English"}) {
            const QString name = QString("Language/%1.lf").arg(language);
            QFile::copy(testing_support::binaryDir() + "/Talvoro/" + name, folder_.filePath(name));
        }
    }

    QString programDir() const { return folder_.path() + '/'; }
    void start()
    {
        form = std::make_unique<TForm1>(messageTexts, platform, testing_support::fakeAudioSink());
    }
    void closeWithYes()
    {
        messages.answerYes();
        EXPECT_TRUE(form->close());
    }
    // "Einstellungen" from the menu; `during` acts on the shown dialog and closes it.
    void openSettings(const std::function<void(settings::TForm_Settings&)>& during)
    {
        QTimer::singleShot(0, form.get(), [&] { during(*form->Form_Settings); });
        form->settingsItem->trigger();
    }
    template <typename Widget> static Widget* control(QObject* parent, const char* name)
    {
        auto* widget = parent->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void setBuoys(const QStringList& texts) const
    {
        QLineEdit* edits[] = {form->Edit_XB3, form->Edit_YB3, form->Edit_XB4,
                              form->Edit_YB4, form->Edit_XB6, form->Edit_YB6};
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(texts[i]);
    }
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
    testing_support::TemporaryProgramDir folder_;
};

TEST_F(MainWindowSettings, StartUpReadsTheFileAndClosingWritesIt)
{
    {
        QFile file(settings::settingsPath(programDir()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Graph]\nConfig=keep\n[Anzeige]\nZeit=45\nSkilength=350\n[Sprache]\nSprache="
                   "English\n");
    }
    start();
    EXPECT_EQ(form->AnzTime->text(), "45");
    EXPECT_EQ(state().displayTimer.interval(), 45000);
    EXPECT_EQ(form->optionsMenu->title(), "Options");

    form->setGeometry(120, 90, 800, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->AnzTime->setText("20");
    closeWithYes();
    form.reset();

    const settings::AppSettings saved = settings::loadini(programDir());
    EXPECT_EQ(saved.DisplaySeconds, "20");

    start();
    form->showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), QRect(120, 90, 800, 600));
    closeWithYes();
    QFile file(settings::settingsPath(programDir()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Other sections stay where they were; the capture configuration is the camera's own.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "[Graph]");
    EXPECT_TRUE(lines[1].startsWith("Config=WantCapture=0,")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "[Anzeige]");
}

TEST_F(MainWindowSettings, CancelAfterALanguageChangeKeepsTheWindowsLanguageUntilTheNextStart)
{
    start();
    openSettings([&](settings::TForm_Settings& dialog) {
        QLineEdit* language = control<QComboBox>(&dialog, "ComboBox1")->lineEdit();
        language->selectAll();
        QTest::keyClicks(language, "English");
        control<QPushButton>(&dialog, "BitBtn2")->click();
    });
    EXPECT_EQ(state().appSettings.LanguageName, "English");
    EXPECT_EQ(form->optionsMenu->title(), "Optionen");
    closeWithYes();
    form.reset();
    start();
    EXPECT_EQ(form->optionsMenu->title(), "Options");
}

TEST_F(MainWindowSettings, OkSetsTheSerialLineAndTheSkiLengthEntersTheNextCalculation)
{
    testing_support::ScopedLocale german("de_DE");
    start();
    form->takeOverButton->click(); // the default coordinates
    form->session.measure();
    const float bare = state().calculation.S_SF;
    openSettings([&](settings::TForm_Settings& dialog) {
        control<QLineEdit>(&dialog, "Edit2")->setText("0,5");
        control<QComboBox>(&dialog, "CBBaud")->setCurrentText("19200");
        control<QPushButton>(&dialog, "BitBtn1")->click();
    });
    EXPECT_EQ(state().appSettings.SerialLine.BaudRate, 19200u);
    EXPECT_EQ(state().scoreboard.line().settings(), state().appSettings.SerialLine);
    EXPECT_EQ(state().appSettings.SkiLength, 0.5f);
    form->session.measure();
    EXPECT_NEAR(state().calculation.S_SF, bare + 0.5f, 1e-4);
    EXPECT_TRUE(messages.errors().isEmpty());
}

class CameraPosition : public MainWindowSettings,
                       public ::testing::WithParamInterface<const char*> {
protected:
    testing_support::ScopedLocale locale{GetParam()};
    QString number(const char* text) const
    {
        return QString(text).replace('.', common::decimalSeparator());
    }
};

TEST_P(CameraPosition, SurveyExampleOverwritesTheCameraCoordinates)
{
    start();
    form->Edit_XCA->setText(number("66.6"));
    setBuoys({"40", "0", "55", "0", "70", "0"});
    form->radiansPerPixelEdit->setText(number("0.001"));
    state().lines.AB4 = 380;
    state().lines.AB6 = 480;
    messages.answerYes();
    form->positionButton->click();
    EXPECT_EQ(messages.questions(),
              QStringList{"Dies berechnet ihnen die Kamerakoordinaten und überschreibt diese!"});
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(' ').toStdString();
    EXPECT_EQ(form->Edit_XCA->text(), number("16.6522598266602"));
    EXPECT_EQ(form->Edit_YCA->text(), number("15.2370204925537"));
    EXPECT_NEAR(state().site.XCA, 16.65, 0.01);
    EXPECT_NEAR(state().site.YCA, 15.24, 0.01);
    EXPECT_EQ(state().site.XB4, 55.0f);
    // Camera B from the start-up lower lines.
    EXPECT_EQ(form->Edit_XCB->text(), number("85.0000228881836"));
    EXPECT_EQ(state().site.YCB, float(common::parseFloat(form->Edit_YCB->text())));
}

TEST_P(CameraPosition, NoChangesNothingAndAFaultKeepsTheCameraEdits)
{
    start();
    const QStringList before = cameraTexts();
    messages.answerNo();
    form->positionButton->click();
    EXPECT_EQ(cameraTexts(), before);
    EXPECT_EQ(state().site.XCA, 0.0f);
    EXPECT_EQ(state().site.XB6, 0.0f);

    // The default texts put buoy 4 on buoy 3.
    form->Edit_XCA->setText(number("66.6"));
    form->radiansPerPixelEdit->setText(number("0.001"));
    messages.answerYes();
    form->positionButton->click();
    EXPECT_EQ(messages.errors(), QStringList{"Ungültige Gleitkommaoperation"});
    EXPECT_EQ(cameraTexts(), QStringList({number("66.6"), "40", "40", "40"}));
    EXPECT_FLOAT_EQ(state().site.XCA, 66.6f);
    EXPECT_EQ(state().site.XB6, 70.0f);

    form->radiansPerPixelEdit->setText("x");
    setBuoys({"40", "0", "55", "0", "70", "0"});
    messages.answerYes();
    form->positionButton->click();
    EXPECT_EQ(messages.errors().last(), "'x' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(state().site.XB4, 55.0f);
}

INSTANTIATE_TEST_SUITE_P(Locales, CameraPosition, ::testing::Values("en_US", "de_DE"));

} // namespace
