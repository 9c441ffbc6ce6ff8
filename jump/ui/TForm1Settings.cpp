// The settings file and the language texts of the main window.

#include "jump/ui/TForm1.h"

#include "settings/ui/LanguageApplier.h"
#include "settings/ui/TForm_Settings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace jump {

void TForm1::loadSettings()
{
    appSettings = settings::loadini(ProgramDir, scoreboard_.line().settings());
    AnzTime->setText(appSettings.DisplaySeconds);
    Timer1->setInterval(appSettings.DisplayTimerInterval_ms);
    CheckBox_Linse->setChecked(appSettings.LensCorrection);
}

void TForm1::saveSettings()
{
    appSettings.DisplaySeconds = AnzTime->text();
    settings::saveini(ProgramDir, appSettings);
}

void TForm1::Einstellungen1Click()
{
    Form_Settings->execute();
}

void TForm1::showAtStart()
{
    if (!restoreGeometry(settings::loadWindowPlacement(ProgramDir))) {
        // Fills the screen also where no window manager maximises it.
        setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
    show();
}

void TForm1::setlanguage()
{
    settings::setLanguage(this, settings::LanguageWindow::Main, ProgramDir,
                          appSettings.LanguageName);
}

} // namespace jump
