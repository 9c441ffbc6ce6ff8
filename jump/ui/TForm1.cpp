/*
 * Sets up the main window and handles its start, close and focus. The initializer list builds the
 * capture control and then the session around it. The constructor body builds the menu and pages,
 * connects the controls and starts the session. Only then does it create the new-project and
 * settings dialogs, whose hooks call back into the session. Closing saves the settings and the
 * window placement before the session is told. Focus is cleared inside this window when a
 * selector's list closes or a free area is clicked, so number-pad keys reach the keyboard table.
 */
#include "jump/ui/TForm1.h"

#include "capture/ui/TVideoCapture.h"
#include "common/ActionGuard.h"
#include "common/Files.h"
#include "common/ui/CloseQuestionAndKeys.h"
#include "common/ui/NamedMenus.h"
#include "jump/ui/DropDownComboBox.h"
#include "jump/ui/TForm_Neu.h"
#include "settings/Language.h"
#include "settings/ui/TForm_Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace jump {

// Members are initialised in declaration order, not in the order written here. programDir_ is
// moved in before cap uses it, and cap is made before session receives *cap. Reordering these
// member declarations would hand out an empty folder or an uninitialised pointer.
TForm1::TForm1(settings::MessageTexts& messageTexts, capture::MediaPlatform& platform,
               common::MessageService& messages, QString programDir, const QString& audioSink,
               QWidget* parent)
    : QMainWindow(parent), messageTexts(messageTexts), messages_(messages),
      programDir_(std::move(programDir)),
      cap(new capture::TVideoCapture(platform, messages_, programDir_, this)),
      session(*this, *cap, messages_, messageTexts, programDir_, audioSink), platform_(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Talvoro 1"));
    // The quit question's text is read from messageTexts when the lambda runs, not fixed here, and
    // every key the helper passes on goes to keyPressed.
    closeQuestionAndKeys_ = new common::CloseQuestionAndKeys(
        *this, messages_, [this] { return this->messageTexts[settings::MessageText::Quit]; },
        [this](const QKeyEvent& event) { keyPressed(event); });
    // The menu and pages must exist before connectActions connects their items and buttons, and
    // the session starts only once every control is built and connected.
    buildMenu();
    buildPages();
    connectActions();
    startUp();
    Form_Neu = new TForm_Neu(*this, messages_);
    settings::TForm_Settings::MainWindowHooks settingsHooks;
    // The hook ignores the settings it is handed; the session applies its own serial settings.
    settingsHooks.configureLine = [this](const settings::SerialSettings&) {
        session.applySerialSettings();
    };
    settingsHooks.applyLanguage = [this] { session.applyLanguage(); };
    settingsHooks.changeSettings = [this](const settings::AppSettings& changed) {
        session.changeSettings(changed);
    };
    // The dialog works on the session's settings object, and its hooks reach the session through
    // this window.
    Form_Settings = new settings::TForm_Settings(session.settings(), messageTexts, messages_,
                                                 programDir_, settingsHooks, this);
}

TForm1::~TForm1() = default;

void TForm1::startUp()
{
    session.startUp();
}

void TForm1::buildMenu()
{
    // Both helpers take the member pointer by reference and store the created menu or action in
    // it.
    auto menu = [this](QMenu*& target, const char* name, const QString& title) {
        target = common::addNamedMenu(menuBar(), name, title);
    };
    auto item = [](QMenu* menu, QAction*& target, const char* name, const QString& text) {
        target = common::addNamedItem(menu, name, text);
    };
    menu(fileMenu, "Datei1", QStringLiteral("Datei"));
    item(fileMenu, newProjectItem, "Neu1", QStringLiteral("Neu"));
    item(fileMenu, openProjectItem, "ffnen1", QStringLiteral("Öffnen"));
    item(fileMenu, closeItem, "Schlieen1", QStringLiteral("Schließen"));
    menu(displayMenu, "Anzeige1", QStringLiteral("Anzeige"));
    item(displayMenu, displayTestItem, "test1", QStringLiteral("Test Anzeige"));
    item(displayMenu, displayOffItem, "Anzeigeaus1", QStringLiteral("Anzeige aus"));
    item(displayMenu, showDistanceItem, "WeiteAnzeigen1", QStringLiteral("Weite Anzeigen"));
    menu(optionsMenu, "Optionen1", QStringLiteral("Optionen"));
    item(optionsMenu, settingsItem, "Einstellungen1", QStringLiteral("Einstellungen"));
    item(optionsMenu, Camera1, "Camera1", QStringLiteral("Camera"));
    menu(helpMenu, "N1", QStringLiteral("?"));
    item(helpMenu, infoItem, "Info1", QStringLiteral("Info"));
}

void TForm1::onClick(QAbstractButton* button, std::function<void()> action)
{
    common::onSignal(messages_, button, &QAbstractButton::clicked, this, std::move(action));
}

void TForm1::connectActions()
{
    // Connected straight to close, so it ends in closeEvent like any other close of the window.
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    onClick(takeOverButton, [this] { session.takeOverCoordinates(coordinateTexts()); });
    onClick(positionButton,
            [this] { session.calibrate(coordinateTexts(), radiansPerPixelEdit->text()); });
    common::onSignal(messages_, settingsItem, &QAction::triggered, this,
                     [this] { showSettingsDialog(); });
    connectLineButtons();
    connectLists();
    connectScoreboard();
    connectProjectActions();
    connectRecordingActions();
    connectCameraActions();
    // Each switch between the inner tabs shows the line panels for the newly shown tab.
    connect(generalTabs, &QTabWidget::currentChanged, this, [this] { showLinesForTab(); });
    // Every edit of the display time goes to the session as typed, not only when the field is
    // left.
    connect(AnzTime, &QLineEdit::textChanged, this,
            [this](const QString& seconds) { session.typeDisplaySeconds(seconds); });
    // Closing a selector's list leaves no control focused, so number-pad keys that follow
    // act on the window and not on the selection.
    for (DropDownComboBox* selector : {jumperSelector, jumpSelector})
        connect(selector, &DropDownComboBox::popupClosed, this, &TForm1::takeFocusAway,
                Qt::QueuedConnection);
}

void TForm1::showPageControl()
{
    StartHint->hide();
    pages->show();
}

// Only a focused control inside this window loses focus. One in another top-level window, such as
// an open dialog, keeps it, and with nothing focused nothing happens.
void TForm1::takeFocusAway()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == this)
        focused->clearFocus();
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    // Only clicks no control took arrive here: a click on a free area of the window.
    takeFocusAway();
    QMainWindow::mousePressEvent(event);
}

void TForm1::closeWithoutQuestion()
{
    closeQuestionAndKeys_->closeWithoutQuestion();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Settings and window placement are saved before session.closing runs, and the close is always
    // accepted here.
    session.saveSettings();
    settings::saveWindowPlacement(programDir_, saveGeometry());
    session.closing();
    event->accept();
}

} // namespace jump
