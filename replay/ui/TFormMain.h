#pragma once

#include "replay/ReplayCore.h"
#include "replay/ReplayTool.h"
#include "replay/ReplayView.h"
#include "replay/SavedRunActions.h"
#include "replay/ui/JobProgress.h"
#include "scoreboard/SoundPlayer.h"

#include <QMainWindow>

#include <array>
#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace common {
class CloseQuestionAndKeys;
class MessageService;
} // namespace common

namespace capture {
class MediaPlatform;
class TVideoCapture;
} // namespace capture

namespace replay {

class MarkerImage;
class ReplayPicture;

// The main window of the replay tools. One class serves every tool: what differs (caption,
// run length, keys, the slalom controls) comes from its ReplayTool. The run logic lives in
// ReplayCore; the window builds the controls under their designed names, forwards clicks,
// keys and engine events to it and shows what it asks for.
class TFormMain : public QMainWindow, private ReplayView {
    Q_OBJECT

public:
    // The camera runs on `platform`; every box, question and file choice goes through
    // `messages`; `programDir` (with a trailing '/') holds the settings, frames and runs; the
    // start and end sounds go to `audioSink`, a GStreamer description.
    TFormMain(ReplayTool tool, capture::MediaPlatform& platform, common::MessageService& messages,
              QString programDir, const QString& audioSink, QWidget* parent = nullptr);
    ~TFormMain() override;

    ReplayCore& core() { return *core_; }
    capture::TVideoCapture& cap() { return *cap_; }
    // Closes as the window's close does, without the close question: for the end of the
    // desktop session.
    void closeWithoutQuestion();

    // The keyboard table; runs before the focused control sees the key.
    void FormKeyDown(const QKeyEvent& event);
    // Menu File: saved runs and the video of a run, each with a progress box.
    void Save1Click();
    void Load1Click();
    void ExportVideo1Click();
    SavedRunActions& savedRuns() { return *savedRuns_; }
    // Menu Settings.
    void advancedVideoClick();
    void CameraselectClick();
    // The device dialog of an entry of lbDialogs ("Video Filter" 0, "Video Settings" 2).
    void showListedDialog(int entry);
    void cbVModesChange(int index);
    // Menu About "?".
    void AboutClick();

    // Texts and state tests and later features read.
    QString statusText(int panel) const;
    QString playText() const;
    const QImage& picture() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ReplayView.
    void setStatusText(int panel, const QString& text) override;
    void setPlayText(const QString& text) override;
    bool loadPicture(const QString& path, QString* why) override;
    void clearPicture() override;
    void setControlEnabled(Control control, bool enabled) override;
    void markersMoved() override;
    void playSound(Sound sound) override;

    void buildMenu();
    void buildControls();
    void buildSlalomControls(QGroupBox* box);
    void connectActions();
    void onClick(QAbstractButton* button, std::function<void()> action);
    void onMenu(QAction* item, std::function<void()> action);
    void openSounds();
    void restoreSettings();
    void saveSettings();
    void capChangeDevice();
    void capStartPreview();
    bool warnBeforeSettings();
    // Save and Export take the run's pictures only once its last frames are recorded.
    ProgressWait waitForRecordingEnd() const;

    ReplayTool tool_;
    common::MessageService& messages_;
    QString ProgramDir;
    common::CloseQuestionAndKeys* closeQuestionAndKeys_ = nullptr;
    bool placementRestored_ = false;
    bool askOnClose_ = true;

    capture::TVideoCapture* cap_ = nullptr;
    std::unique_ptr<ReplayCore> core_;
    std::unique_ptr<SavedRunActions> savedRuns_;

public:
    // The start and end sounds, played from the program folder.
    scoreboard::SoundPlayer soundstart;
    scoreboard::SoundPlayer soundend;

    // Controls, named as designed.
    ReplayPicture* Image1 = nullptr;
    MarkerImage* Image2 = nullptr;
    MarkerImage* Image3 = nullptr;
    MarkerImage* Image4 = nullptr;
    QLabel* LPlay = nullptr;
    std::array<QLabel*, 2> StatusPanels{};
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* bNew = nullptr;
    QPushButton* bStart = nullptr;
    QPushButton* bLeft = nullptr;
    QPushButton* bRight = nullptr;
    QPushButton* bMinus20 = nullptr;
    QPushButton* bPlus20 = nullptr;
    QPushButton* bSet = nullptr;
    QPushButton* bPlay = nullptr;
    QPushButton* bPause = nullptr;
    QPushButton* bpLeft = nullptr;
    QPushButton* bpRight = nullptr;
    QPushButton* bfirst = nullptr;
    QPushButton* blast = nullptr;
    QComboBox* cbPlaySpeed = nullptr;
    QPushButton* bnextB = nullptr;
    QLabel* Label6 = nullptr;
    QDoubleSpinBox* Edit_Speed = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QDoubleSpinBox* Edit_Frame = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cbVModes = nullptr;
    QListWidget* lbDialogs = nullptr;

    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* ExportVideo1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Settings1 = nullptr;
    QAction* Cameraselect1 = nullptr;
    QAction* VideoFilter1 = nullptr;
    QAction* VideoSettings1 = nullptr;
    QAction* advancedVideo1 = nullptr;
    QMenu* About1 = nullptr;
    QAction* N1 = nullptr;
};

} // namespace replay
