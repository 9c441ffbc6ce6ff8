// The settings file and the language texts of the main window.

#include "jump/ui/TForm1.h"

#include "settings/ui/LanguageApplier.h"

#include <QLineEdit>
#include <QTimer>

namespace jump {

void TForm1::loadSettings()
{
    appSettings = settings::loadini(ProgramDir, scoreboard_.line().settings());
    AnzTime->setText(appSettings.DisplaySeconds);
    Timer1->setInterval(appSettings.DisplayTimerInterval_ms);
}

void TForm1::saveSettings()
{
    appSettings.DisplaySeconds = AnzTime->text();
    settings::saveini(ProgramDir, appSettings);
}

void TForm1::setlanguage()
{
    settings::setLanguage(this, settings::LanguageWindow::Main, ProgramDir,
                          appSettings.LanguageName);
}

} // namespace jump
