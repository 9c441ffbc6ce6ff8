// The settings file and the language texts of the main window.

#include "jump/ui/TForm1.h"

#include "settings/Language.h"
#include "settings/ui/LanguageApplier.h"
#include "settings/ui/QtLanguage.h"
#include "settings/ui/TForm_Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace jump {

void TForm1::showSettings(const QString& displaySeconds, bool lensCorrection)
{
    AnzTime->setText(displaySeconds);
    CheckBox_Linse->setChecked(lensCorrection);
}

void TForm1::showSettingsDialog()
{
    Form_Settings->execute();
}

void TForm1::showAtStart()
{
    if (!restoreGeometry(settings::loadWindowPlacement(programDir_))) {
        // Fills the screen also where no window manager maximises it.
        setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
    show();
}

void TForm1::applyLanguageTexts(const QString& languageName)
{
    languageName_ = languageName;
    const bool applied = settings::setLanguage(this, settings::LanguageWindow::Main, programDir_,
                                               languageName, messageTexts);
    // Qt's own texts follow the texts on screen: a name without a file changes neither, and
    // the designed texts are German.
    if (applied || !qtLanguageSet_) {
        settings::applyQtLanguage(applied ? languageName : QStringLiteral("Deutsch"));
        qtLanguageSet_ = true;
    }
    fitNumberColumn();
    showStartHint();
    session.useCaptions(generalTabs->tabText(generalTabs->indexOf(settingsTab)),
                        takeOverButton->text());
}

void TForm1::fitNumberColumn()
{
    DBGrid1->setColumnWidth(
        0, std::max(kNumberColumnWidth, DBGrid1->horizontalHeader()->sectionSizeHint(0)));
}

void TForm1::showStartHint()
{
    const auto caption = [](QString text) { return text.remove(QLatin1Char('&')); };
    const QString file = caption(fileMenu->title());
    StartHint->setText(
        messageTexts[settings::MessageText::StartNew].arg(file, caption(newProjectItem->text())) +
        QLatin1Char('\n') +
        messageTexts[settings::MessageText::StartOpen].arg(file, caption(openProjectItem->text())));
}

} // namespace jump
