/*
 * The main window of the replay tool: it builds the menus and fixed-position controls, forwards
 * each button, menu item and number-pad key to ReplayCore, and as ReplayView lets the core set
 * texts, pictures, enabled states and sounds. The constructor order matters: the capture control
 * must exist before the core, the core before the controls, which ask it for enabled states and
 * markers, and the settings are restored last. Saving and exporting run jobs from SavedRunActions
 * behind runWithProgress, waiting first for any recording to end; the settings menus change the
 * camera through the capture control.
 */
#include "replay/ui/TFormMain.h"

#include "capture/CapDialogs.h"
#include "capture/ui/TFGraphConfig.h"
#include "capture/ui/TVideoCapture.h"
#include "common/ActionGuard.h"
#include "common/Files.h"
#include "common/MessageService.h"
#include "common/ui/CloseQuestionAndKeys.h"
#include "common/ui/NamedMenus.h"
#include "replay/SlalomCourse.h"
#include "replay/ui/ReplayPicture.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace replay {

namespace {

// Shown when a menu item asks for a row of the dialog list that the camera did not provide.
const QString kNoSuchDialog = QStringLiteral(
    "The camera offers no such settings dialog (see the list under \"advanced Video\").");
const QString kSettingsWarning =
    QStringLiteral("Please do not change something at the settings without knowledge.");

constexpr QSize kWindowSize{1037, 734};

// No button takes the focus, so keypad keys keep reaching the window's key handler; the tooltip is
// set only when a hint is given.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                    const QString& hint = QString())
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    l->adjustSize();
    return l;
}

// A number field without decimals that never keeps the keyboard focus, so the number-pad
// keys run their actions and are not typed into it. A screen reader names it by its label.
QDoubleSpinBox* numberField(QWidget* parent, const char* name, const QString& spokenName,
                            QRect geometry)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(spokenName);
    field->setGeometry(geometry);
    field->setDecimals(0);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

TFormMain::TFormMain(ReplayTool tool, capture::MediaPlatform& platform,
                     common::MessageService& messages, QString programDir, const QString& audioSink,
                     QWidget* parent)
    : QMainWindow(parent), tool_(std::move(tool)), messages_(messages),
      ProgramDir(std::move(programDir)), soundstart(audioSink), soundend(audioSink)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(tool_.caption);
    // Also forwards key events to FormKeyDown.
    closeQuestionAndKeys_ = new common::CloseQuestionAndKeys(
        *this, messages_, [] { return QStringLiteral("Do you realy want to close Ondivo?"); },
        [this](const QKeyEvent& event) { FormKeyDown(event); });
    resize(kWindowSize);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    cap_ = new capture::TVideoCapture(platform, messages_, ProgramDir, client);
    // The core gets this window as its view; the capture control it uses must already exist.
    core_ = std::make_unique<ReplayCore>(tool_, *cap_, static_cast<ReplayView&>(*this), messages_,
                                         ProgramDir);
    savedRuns_ = std::make_unique<SavedRunActions>(*core_, messages_);
    // buildMenu() and buildControls() must come before connectActions(), which connects the items
    // and buttons they create.
    buildMenu();
    buildControls();
    connectActions();
    openSounds();
    restoreSettings();
}

TFormMain::~TFormMain() = default;

void TFormMain::buildMenu()
{
    // Both helpers store the created menu or item in the member pointer passed by reference.
    auto menu = [this](QMenu*& target, const char* name, const QString& title) {
        target = common::addNamedMenu(menuBar(), name, title);
    };
    auto item = [](QMenu* menu, QAction*& target, const char* name, const QString& text) {
        target = common::addNamedItem(menu, name, text);
    };
    menu(File1, "File1", QStringLiteral("File"));
    item(File1, New1, "New1", QStringLiteral("New"));
    item(File1, Load1, "Load1", QStringLiteral("Load"));
    item(File1, Save1, "Save1", QStringLiteral("Save"));
    item(File1, ExportVideo1, "ExportVideo1", QStringLiteral("Export video…"));
    item(File1, Exit1, "Exit1", QStringLiteral("Exit"));
    menu(Settings1, "Settings1", QStringLiteral("Settings"));
    item(Settings1, Cameraselect1, "Cameraselect1", QStringLiteral("Camera select"));
    item(Settings1, VideoFilter1, "VideoFilter1", QStringLiteral("Video Filter"));
    item(Settings1, VideoSettings1, "VideoSettings1", QStringLiteral("Video Settings"));
    item(Settings1, advancedVideo1, "advancedVideo1", QStringLiteral("advanced Video"));
    menu(About1, "About1", QStringLiteral("About"));
    item(About1, N1, "N1", QStringLiteral("?"));
}

void TFormMain::buildControls()
{
    QWidget* client = centralWidget();

    cap_->setObjectName(QStringLiteral("cap"));
    cap_->setGeometry(9, 9, 352, 288);
    cap_->WantPreview = cap_->WantCapture = cap_->WantBitmaps = true;
    cap_->WantAudio = cap_->WantDVAudio = cap_->WantAudioPreview = true;
    cap_->UseTempFile = cap_->UseTimeLimit = true;
    cap_->UseFrameRate = cap_->DoPreallocFile = false;
    cap_->SetFrameRate(25);
    cap_->TimeLimit = 30;
    cap_->BitmapPixelFormat = capture::pf16bit;
    // In the program folder, kept relative so a copied folder records into its own files.
    cap_->CaptureFileName = QStringLiteral("capture.avi");
    cap_->SetTempCaptureFileName(QStringLiteral("captemp.avi"));
    cap_->PreallocFileSize = 1;
    cap_->SetColor(Qt::black);

    Image1 = new ReplayPicture(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(368, 8, 649, 531);

    // Font set after creation, so the label is resized again; the minimum width of 300 keeps it
    // from shrinking with short text.
    LPlay = label(client, "LPlay", QStringLiteral("Play: 0"), {368, 545});
    QFont playFont(QStringLiteral("Arial"));
    playFont.setPixelSize(27);
    playFont.setBold(true);
    LPlay->setFont(playFont);
    LPlay->setMinimumWidth(300);
    LPlay->adjustSize();

    // Panel 0 shows the record count, panel 1 the show count; the stretch i gives panel 1 the rest
    // of the bar.
    const char* panelNames[2] = {"StatusPanel0", "StatusPanel1"};
    const QString panelTexts[2] = {QStringLiteral("Record: 0"), QStringLiteral("Show: 0")};
    const int panelWidths[2] = {100, 50};
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(panelTexts[i]);
        StatusPanels[i]->setObjectName(QLatin1String(panelNames[i]));
        StatusPanels[i]->setMinimumWidth(panelWidths[i]);
        statusBar()->addWidget(StatusPanels[i], i);
    }

    GroupBox1 = new QGroupBox(QStringLiteral(" 1. start Camera record "), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(9, 305, 352, 57);
    bNew = button(GroupBox1, "bNew", QStringLiteral("New"), {16, 22, 75, 25});
    bStart = button(GroupBox1, "bStart", QStringLiteral("Start"), {100, 22, 75, 25});

    GroupBox2 = new QGroupBox(QStringLiteral(" 2. set first frame "), client);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(9, 370, 352, 57);
    bLeft = button(GroupBox2, "bLeft", "<", {16, 22, 40, 25}, "previous Frame");
    bRight = button(GroupBox2, "bRight", ">", {60, 22, 40, 25}, "next Frame");
    bMinus20 = button(GroupBox2, "bMinus20", "<<", {104, 22, 40, 25}, "20 sec back");
    bPlus20 = button(GroupBox2, "bPlus20", ">>", {148, 22, 40, 25}, "20 sec foreward");
    // Moved right in the slalom tool.
    bSet = button(GroupBox2, "bSet", "set", {tool_.slalom ? 208 : 192, 22, 75, 25});

    GroupBox3 = new QGroupBox(QStringLiteral(" 3. play Video "), client);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    // The slalom tool needs the taller box for its rows at y 58 and 96.
    GroupBox3->setGeometry(9, 435, 352, tool_.slalom ? 137 : 65);
    bPlay = button(GroupBox3, "bPlay", "|>", {16, 22, 40, 25}, "Play");
    bPause = button(GroupBox3, "bPause", "|| ||", {60, 22, 40, 25}, "Pause");
    bpLeft = button(GroupBox3, "bpLeft", "<", {104, 22, 40, 25}, "previous Frame");
    bpRight = button(GroupBox3, "bpRight", ">", {148, 22, 40, 25}, "next Frame");
    bfirst = button(GroupBox3, "bfirst", "<<", {192, 22, 40, 25}, "first Frame");
    blast = button(GroupBox3, "blast", ">>", {236, 22, 40, 25}, "last Frame");
    // Slow motion: the play tick stretched by 2 or 4.
    cbPlaySpeed = new QComboBox(GroupBox3);
    cbPlaySpeed->setObjectName(QStringLiteral("cbPlaySpeed"));
    cbPlaySpeed->setGeometry(284, 22, 58, 25);
    cbPlaySpeed->setFocusPolicy(Qt::NoFocus);
    cbPlaySpeed->setToolTip(QStringLiteral("Playback speed"));
    // The item data is the slowdown factor passed to the core: 1, 2 or 4.
    cbPlaySpeed->addItem(QStringLiteral("1"), 1);
    cbPlaySpeed->addItem(QStringLiteral("1/2"), 2);
    cbPlaySpeed->addItem(QStringLiteral("1/4"), 4);
    if (tool_.slalom)
        buildSlalomControls(GroupBox3);

    Label3 = label(client, "Label3", QStringLiteral("Video Mode"), {9, 585});
    cbVModes = new QComboBox(client);
    cbVModes->setObjectName(QStringLiteral("cbVModes"));
    cbVModes->setGeometry(80, 581, 281, 24);
    cbVModes->setFocusPolicy(Qt::NoFocus);
    lbDialogs = new QListWidget(client);
    lbDialogs->setObjectName(QStringLiteral("lbDialogs"));
    lbDialogs->setGeometry(9, 612, 352, 60);
    lbDialogs->setFocusPolicy(Qt::NoFocus);
    // These stay hidden until advanced Video is chosen.
    for (QWidget* advanced : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(cbVModes),
                              static_cast<QWidget*>(lbDialogs)})
        advanced->hide();

    // The initial enabled state of every control comes from the core.
    for (int c = 0; c < int(Control::Count); ++c)
        setControlEnabled(Control(c), core_->enabled(Control(c)));
}

void TFormMain::buildSlalomControls(QGroupBox* box)
{
    bnextB = button(box, "bnextB", QStringLiteral("next Buoy"), {16, 58, 97, 25});
    Label6 = label(box, "Label6", QStringLiteral("Boatspeed:"), {124, 62});
    Edit_Speed = numberField(box, "Edit_Speed", QStringLiteral("Boatspeed"), {196, 58, 60, 24});
    // Allowed speeds 37, 40, ... 58 km/h in steps of 3; starts at 58.
    Edit_Speed->setRange(course::kMinSpeed_kmh, course::kMaxSpeed_kmh);
    Edit_Speed->setSingleStep(course::kSpeedStep_kmh);
    Edit_Speed->setValue(course::kMaxSpeed_kmh);
    Label1 = label(box, "Label1", QStringLiteral("km/h"), {262, 62});
    Label2 = label(box, "Label2", QStringLiteral("frames after next Buoy:"), {16, 100});
    Edit_Frame =
        numberField(box, "Edit_Frame", QStringLiteral("frames after next Buoy"), {196, 96, 60, 24});
    // Practically unbounded, negative offsets included.
    Edit_Frame->setRange(-1e9, 1e9);
    Edit_Frame->setValue(0);

    MarkerGroup& group = core_->markers();
    auto moved = [this] { markersMoved(); };
    QWidget* client = centralWidget();
    // The marker images are children of the client, not of the box, so they can lie over the
    // replay picture at the group's rectangles.
    Image2 =
        new MarkerImage(MarkerGroup::Image::Line, MarkerGroup::linePicture(), group, moved, client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new MarkerImage(MarkerGroup::Image::ScaleA, MarkerGroup::scalePicture(), group, moved,
                             client);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new MarkerImage(MarkerGroup::Image::ScaleB, MarkerGroup::scalePicture(), group, moved,
                             client);
    Image4->setObjectName(QStringLiteral("Image4"));
}

void TFormMain::onClick(QAbstractButton* button, std::function<void()> action)
{
    common::onSignal(messages_, button, &QAbstractButton::clicked, this, std::move(action));
}

void TFormMain::onMenu(QAction* item, std::function<void()> action)
{
    common::onSignal(messages_, item, &QAction::triggered, this, std::move(action));
}

void TFormMain::connectActions()
{
    ReplayCore& c = *core_;
    onClick(bNew, [&c] { c.bNewClick(); });
    onMenu(New1, [&c] { c.bNewClick(); });
    onClick(bStart, [&c] { c.bStartClick(); });
    // Both boxes' step buttons run the same actions.
    for (QPushButton* b : {bLeft, bpLeft})
        onClick(b, [&c] { c.stepBack(); });
    for (QPushButton* b : {bRight, bpRight})
        onClick(b, [&c] { c.stepForward(); });
    onClick(bMinus20, [&c] { c.back499(); });
    onClick(bPlus20, [&c] { c.forward499(); });
    onClick(bSet, [&c] { c.bSetClick(); });
    onClick(bfirst, [&c] { c.bfirstClick(); });
    onClick(blast, [&c] { c.blastClick(); });
    onClick(bPlay, [&c] { c.bPlayClick(); });
    onClick(bPause, [&c] { c.bPauseClick(); });
    // Picks up the factor stored with each speed item.
    connect(cbPlaySpeed, &QComboBox::currentIndexChanged, this,
            [this](int) { core_->setPlaySlowdown(cbPlaySpeed->currentData().toInt()); });
    if (tool_.slalom) {
        onClick(bnextB, [&c] { c.bnextBClick(); });
        // The number fields report every value change straight to the core.
        connect(Edit_Speed, &QDoubleSpinBox::valueChanged, this,
                [&c](double value) { c.setBoatSpeed(value); });
        connect(Edit_Frame, &QDoubleSpinBox::valueChanged, this,
                [&c](double value) { c.setBuoyOffset(value); });
    }
    onMenu(Save1, [this] { Save1Click(); });
    onMenu(Load1, [this] { Load1Click(); });
    onMenu(ExportVideo1, [this] { ExportVideo1Click(); });
    // Closing goes through closeEvent, which saves the settings.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    onMenu(advancedVideo1, [this] { advancedVideoClick(); });
    onMenu(Cameraselect1, [this] { CameraselectClick(); });
    // Fixed rows of the dialog list: row 0 for the filter, row 2 for the settings; a shorter list
    // gives the no-such-dialog message.
    onMenu(VideoFilter1, [this] { showListedDialog(0); });
    onMenu(VideoSettings1, [this] { showListedDialog(2); });
    // A double click counts only while a row is current.
    common::onSignal(messages_, lbDialogs, &QListWidget::itemDoubleClicked, this, [this] {
        if (lbDialogs->count() > 0 && lbDialogs->currentRow() >= 0)
            showListedDialog(lbDialogs->currentRow());
    });
    onMenu(N1, [this] { AboutClick(); });
    // activated comes only from the user's choice, not from the refills below.
    connect(cbVModes, &QComboBox::activated, this,
            [this](int index) { common::guarded(messages_, [&] { cbVModesChange(index); }); });
    // The capture control calls these to refill the dialog list and select the current video mode.
    cap_->OnChangeDevice = [this](capture::CaptureEngine&) { capChangeDevice(); };
    cap_->OnStartPreview = [this](capture::CaptureEngine&) { capStartPreview(); };
}

void TFormMain::openSounds()
{
    // A missing or unplayable sound file plays nothing; the window opens all the same. A file
    // that is there but does not play is named once, now rather than at the entry gate.
    QStringList unplayable;
    for (auto [player, name] :
         {std::pair{&soundstart, "start.wav"}, std::pair{&soundend, "end.wav"}}) {
        player->setFileName(ProgramDir + QLatin1String(name));
        try {
            player->open();
        } catch (const common::RuntimeError& error) {
            // A missing file is not an error; only a file that exists yet fails to open is
            // reported.
            if (QFileInfo::exists(player->fileName()))
                unplayable.append(error.text());
        }
    }
    if (!unplayable.isEmpty())
        messages_.showError(unplayable.join(QStringLiteral("\n\n")));
}

void TFormMain::restoreSettings()
{
    // Nothing stored, or a placement that cannot be restored, leaves the window to be centered on
    // first show.
    const QByteArray placement = settings::loadWindowPlacement(ProgramDir);
    placementRestored_ = !placement.isEmpty() && restoreGeometry(placement);
    core_->restoreConfig(settings::loadGraphConfig(ProgramDir));
}

void TFormMain::saveSettings()
{
    settings::saveWindowPlacement(ProgramDir, saveGeometry());
    settings::saveGraphConfig(ProgramDir, core_->configText());
}

// --- ReplayView

void TFormMain::setStatusText(int panel, const QString& text)
{
    // Panel must be 0 or 1: the index is not checked.
    StatusPanels[std::size_t(panel)]->setText(text);
}

void TFormMain::setPlayText(const QString& text)
{
    LPlay->setText(text);
}

bool TFormMain::loadPicture(const QString& path, QString* why)
{
    return Image1->load(path, why);
}

void TFormMain::clearPicture()
{
    Image1->clear();
}

void TFormMain::setControlEnabled(Control control, bool enabled)
{
    // Indexed by the Control value, so the order follows that enum; bnextB is null outside the
    // slalom tool and is skipped.
    QWidget* widgets[] = {bStart, bLeft,  bRight,  bMinus20, bPlus20, bSet,   bPlay,
                          bPause, bpLeft, bpRight, bfirst,   blast,   bnextB, nullptr};
    // The save menu item is the one control that is not a widget.
    if (control == Control::SaveMenu) {
        if (Save1)
            Save1->setEnabled(enabled);
        return;
    }
    if (QWidget* w = widgets[std::size_t(control)])
        w->setEnabled(enabled);
}

void TFormMain::markersMoved()
{
    // Outside the slalom tool there are no marker images.
    if (!Image2)
        return;
    const MarkerGroup& group = core_->markers();
    Image2->setGeometry(group.rect(MarkerGroup::Image::Line));
    Image3->setGeometry(group.rect(MarkerGroup::Image::ScaleA));
    Image4->setGeometry(group.rect(MarkerGroup::Image::ScaleB));
}

void TFormMain::playSound(Sound sound)
{
    // Play errors are ignored: a sound that cannot open was already reported by openSounds().
    scoreboard::SoundPlayer& player = sound == Sound::Start ? soundstart : soundend;
    try {
        player.play();
    } catch (const common::RuntimeError&) {
    }
}

QString TFormMain::statusText(int panel) const
{
    return StatusPanels[std::size_t(panel)]->text();
}

QString TFormMain::playText() const
{
    return LPlay->text();
}

const QImage& TFormMain::picture() const
{
    return Image1->picture();
}

// --- Keys, showing and closing

void TFormMain::FormKeyDown(const QKeyEvent& event)
{
    // Only number-pad keys have actions; the first binding for the key runs.
    if (!(event.modifiers() & Qt::KeypadModifier))
        return;
    for (const KeyBinding& binding : tool_.keys)
        if (binding.key == event.key()) {
            common::guarded(messages_, [&] { core_->run(binding.action); });
            return;
        }
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Happens only on the first show when no placement was restored.
    if (!placementRestored_) {
        placementRestored_ = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TFormMain::closeWithoutQuestion()
{
    closeQuestionAndKeys_->closeWithoutQuestion();
}

// The core is told after the settings are stored; the close is always accepted here.
void TFormMain::closeEvent(QCloseEvent* event)
{
    saveSettings();
    core_->closing();
    event->accept();
}

// --- Saved runs

ProgressWait TFormMain::waitForRecordingEnd() const
{
    // The work may start only while no recording goes on.
    return {[this] { return !savedRuns_->recordingGoesOn(); },
            QStringLiteral("Waiting for the recording to end…")};
}

void TFormMain::Save1Click()
{
    // No job means there is nothing to save; SavedRunActions handles that case.
    std::unique_ptr<SaveRunJob> job = savedRuns_->beginSave(picture());
    if (!job)
        return;
    // Reading a bitmap and encoding it take about as long as each other: two threads keep
    // both cores busy.
    runWithProgress(this,
                    {QStringLiteral("Saving the run"), job->total(), [&job] { job->run(2); },
                     [&job] { return job->written(); }, [&job] { job->cancel(); }},
                    waitForRecordingEnd());
    // Called whether the save finished, failed or was cancelled; runWithProgress has joined the
    // worker by then, so the job is no longer used.
    savedRuns_->endSave(*job);
}

void TFormMain::Load1Click()
{
    savedRuns_->loadRun();
}

void TFormMain::ExportVideo1Click()
{
    std::unique_ptr<VideoExportJob> job = savedRuns_->beginExport(picture());
    if (!job)
        return;
    runWithProgress(this,
                    {QStringLiteral("Exporting the video"), job->total(),
                     [&job] {
                         // step() returns false once the export is finished, failed or cancelled.
                         while (job->step()) {
                         }
                     },
                     [&job] { return job->written(); }, [&job] { job->cancel(); }},
                    waitForRecordingEnd());
    savedRuns_->endExport(*job);
}

// --- Capture settings

bool TFormMain::warnBeforeSettings()
{
    return messages_.askOkCancel(kSettingsWarning);
}

void TFormMain::advancedVideoClick()
{
    if (!warnBeforeSettings())
        return;
    // Toggles the advanced controls after the warning.
    const bool show = !cbVModes->isVisible();
    Label3->setVisible(show);
    cbVModes->setVisible(show);
    lbDialogs->setVisible(show);
}

void TFormMain::CameraselectClick()
{
    if (!warnBeforeSettings())
        return;
    capture::TGraphConfig& config = core_->graphConfig();
    cap_->ReadConfig(&config);
    // A dialog left without confirming changes nothing.
    if (!capture::ExecuteGraphConfig(cap_->platform(), config))
        return;
    // The wait cursor shows while the configuration is applied.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cap_->ApplyConfig(&config);
    QApplication::restoreOverrideCursor();
}

void TFormMain::showListedDialog(int entry)
{
    // A shorter list is the camera's, not the user's fault: say so.
    if (entry >= lbDialogs->count()) {
        messages_.showError(kNoSuchDialog);
        return;
    }
    // A row holds its dialog's enum value, which can differ from the row number.
    cap_->ShowDialog(capture::TCapDialog(lbDialogs->item(entry)->data(Qt::UserRole).toInt()));
}

void TFormMain::capChangeDevice()
{
    lbDialogs->clear();
    // Lists only the dialogs this device offers, in enum order.
    for (int d = 0; d < capture::kCapDialogCount; ++d)
        if (capture::hasDialog(cap_->AvailableDialogs, capture::TCapDialog(d))) {
            auto* item = new QListWidgetItem(capture::CapDialogText(capture::TCapDialog(d)));
            item->setData(Qt::UserRole, d);
            lbDialogs->addItem(item);
        }
    // Blocks the combo box's signals while it is refilled.
    const QSignalBlocker blocker(cbVModes);
    cbVModes->clear();
    const capture::TVCapMode current = cap_->GetCurrentVideoMode();
    for (int i = 0; i < cap_->VideoModeCount(); ++i) {
        const capture::TVCapMode mode = cap_->GetVideoMode(i);
        cbVModes->addItem(capture::VideoModeName(mode));
        if (capture::SameVideoMode(mode, current))
            cbVModes->setCurrentIndex(i);
    }
}

void TFormMain::capStartPreview()
{
    const QSignalBlocker blocker(cbVModes);
    // Also without signals, so no mode is selected again.
    cbVModes->setCurrentIndex(cap_->CurrentVideoModeIndex());
}

void TFormMain::cbVModesChange(int index)
{
    // The new mode takes effect with the restarted preview.
    cap_->SelectVideoMode(index);
    cap_->StartPreview();
}

void TFormMain::AboutClick()
{
    messages_.showInformation(tool_.caption + QStringLiteral("\nVersion ") +
                              QCoreApplication::applicationVersion());
}

} // namespace replay
