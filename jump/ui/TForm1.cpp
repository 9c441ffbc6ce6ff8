#include "jump/ui/TForm1.h"

#include "capture/GraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "common/ActionGuard.h"
#include "common/Files.h"
#include "common/MessageService.h"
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
#include <QTimer>
#include <QWindow>

namespace jump {

TForm1::TForm1(settings::MessageTexts& messageTexts, capture::MediaPlatform& platform,
               QWidget* parent)
    : QMainWindow(parent), messageTexts(messageTexts), platform_(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Talvoro 1"));
    buildMenu();
    buildTimers();
    buildPages();
    connectActions();
    startUp();
    Form_Neu = new TForm_Neu(*this);
    settings::TForm_Settings::MainWindowHooks settingsHooks;
    settingsHooks.configureLine = [this](const settings::SerialSettings&) {
        session.applySerialSettings();
    };
    settingsHooks.applyLanguage = [this] { setlanguage(); };
    Form_Settings =
        new settings::TForm_Settings(appSettings, messageTexts, ProgramDir, settingsHooks, this);
}

TForm1::~TForm1() = default;

void TForm1::startUp()
{
    ProgramDir = common::programDir();
    session.loadSettings();
    OpenDialog1Folder = appSettings.DatabaseFolder;
    lines = LinePositions{};
    showLinePositions();
    session.applySerialSettings();
    setlanguage();
    // Told once at start, not found out silently at the first jump.
    if (!Sound_Play.sinkError().isEmpty())
        common::messages().showError(Sound_Play.sinkError());
    // Frames left by a run that ended abnormally must never pass for this run's landing.
    frames.clearStore();
    restoreCaptureConfig();
    session.cameraOn();
}

void TForm1::buildMenu()
{
    auto menu = [this](QMenu*& target, const char* name, const QString& title) {
        target = common::addNamedMenu(menuBar(), name, title);
    };
    auto item = [](QMenu* menu, QAction*& target, const char* name, const QString& text) {
        target = common::addNamedItem(menu, name, text);
    };
    menu(Datei1, "Datei1", QStringLiteral("Datei"));
    item(Datei1, Neu1, "Neu1", QStringLiteral("Neu"));
    item(Datei1, ffnen1, "ffnen1", QStringLiteral("Öffnen"));
    item(Datei1, Schlieen1, "Schlieen1", QStringLiteral("Schließen"));
    menu(Anzeige1, "Anzeige1", QStringLiteral("Anzeige"));
    item(Anzeige1, test1, "test1", QStringLiteral("Test Anzeige"));
    item(Anzeige1, Anzeigeaus1, "Anzeigeaus1", QStringLiteral("Anzeige aus"));
    item(Anzeige1, WeiteAnzeigen1, "WeiteAnzeigen1", QStringLiteral("Weite Anzeigen"));
    menu(Optionen1, "Optionen1", QStringLiteral("Optionen"));
    item(Optionen1, Einstellungen1, "Einstellungen1", QStringLiteral("Einstellungen"));
    item(Optionen1, Camera1, "Camera1", QStringLiteral("Camera"));
    menu(N1, "N1", QStringLiteral("?"));
    item(N1, Info1, "Info1", QStringLiteral("Info"));
}

void TForm1::buildTimers()
{
    auto timer = [this](QTimer*& target, const char* name, int interval_ms) {
        target = new QTimer(this);
        target->setObjectName(QLatin1String(name));
        target->setInterval(interval_ms);
    };
    timer(Timer1, "Timer1", 10000);
    timer(Timer, "Timer", 200);
    timer(TimerStop, "TimerStop", 4000);
    timer(TimerShow, "TimerShow", 500);
}

void TForm1::onClick(QAbstractButton* button, std::function<void()> action)
{
    common::onSignal(button, &QAbstractButton::clicked, this, std::move(action));
}

void TForm1::connectActions()
{
    connect(Schlieen1, &QAction::triggered, this, &QWidget::close);
    onClick(BitBtn1, [this] { session.takeOverCoordinates(coordinateTexts()); });
    onClick(Btn_calc_Cam, [this] { session.calibrate(coordinateTexts(), Edit_WDA->text()); });
    common::onSignal(Einstellungen1, &QAction::triggered, this, [this] { Einstellungen1Click(); });
    connectLineButtons();
    connectLists();
    connectScoreboard();
    connectProjectActions();
    connectRecordingActions();
    connectCameraActions();
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { showLinesForTab(); });
    // Closing a selector's list leaves no control focused, so number-pad keys that follow
    // act on the window and not on the selection.
    for (DropDownComboBox* selector : {jumperSelector, jumpSelector})
        connect(selector, &DropDownComboBox::popupClosed, this, &TForm1::takeFocusAway,
                Qt::QueuedConnection);
}

void TForm1::showPageControl()
{
    StartHint->hide();
    PageControl1->show();
}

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

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The keyboard table sees each key once, before the focused control: the key enters
    // the window's platform window before Qt hands it to the focus widget.
    if (windowHandle() != keyWindow_) {
        if (keyWindow_)
            keyWindow_->removeEventFilter(this);
        keyWindow_ = windowHandle();
        keyWindow_->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == keyWindow_ && event->type() == QEvent::KeyPress)
        FormKeyDown(static_cast<const QKeyEvent&>(*event));
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeWithoutQuestion()
{
    askOnClose_ = false;
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The session may end while the question is open: the window then closes all the same.
    if (askOnClose_ && !common::messages().askYesNo(messageTexts[settings::MessageText::Quit]) &&
        askOnClose_) {
        event->ignore();
        return;
    }
    session.saveSettings();
    settings::saveWindowPlacement(ProgramDir, saveGeometry());
    saveCaptureConfig();
    frames.clearStore();
    event->accept();
}

} // namespace jump
