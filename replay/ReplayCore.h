#pragma once

#include "capture/FrameStore.h"
#include "capture/GraphConfig.h"
#include "replay/MarkerGroup.h"
#include "replay/ReplayTool.h"
#include "replay/ReplayView.h"

#include <QImage>
#include <QString>
#include <QTimer>

#include <bitset>
#include <vector>

namespace capture {
class CaptureEngine;
}

namespace common {
class MessageService;
}

namespace replay {

// The recording and replay of one run, without a window: counting the stored frames,
// the first frame, the end of the run, stepping, playing and (slalom) buoy stepping.
// The window forwards its clicks, keys and engine events to the handlers below and shows
// what the view calls ask for. Every handler runs as one user action: a failure throws
// common::RuntimeError and leaves what it changed before.
class ReplayCore {
public:
    // Boxes and questions go through `messages`.
    ReplayCore(ReplayTool tool, capture::CaptureEngine& engine, ReplayView& view,
               common::MessageService& messages, QString programDir);
    ReplayCore(const ReplayCore&) = delete;
    ReplayCore& operator=(const ReplayCore&) = delete;

    static constexpr int kStepForwardLimit = 624; // frames after the first frame
    static constexpr int kStepBackLimit = -20;
    static constexpr int kJumpFrames = 499;
    static constexpr int kGateLeadFrames = 7; // the first frame lies before the Start press

    const ReplayTool& tool() const { return tool_; }
    const QString& programDir() const { return programDir_; }
    QString frameStoreFolder() const;
    // Frame N of the frame store.
    QString frameStoreFile(int frame) const;
    // Picture N of the folder stepping and playing read.
    QString playFile(int frame) const;

    // Window state.
    int RecordedCount = 0;
    int FirstFrame = 0;
    int ShownFrame = 0;
    int Recording = 0;
    int EndArmed = 0;
    int FirstFrameSet = 0;
    int StartPresses = 0;
    // New rounds done since the window opened, so a recording can be told from the next.
    int NewRounds = 0;
    QString PlayFolder;
    QString PictureExt = QLatin1String(capture::kFrameFileSuffix);
    QString PendingFrameFile;

    // The timers, stopped at start; each runs its handler below, guarded.
    QTimer Timer;      // 200 ms: applies the stored capture configuration
    QTimer TimerStart; // 100 ms: shows the start or end frame
    QTimer TimerPlay;  // 40 ms, repeating: plays the run
    QTimer TimerStop;  // 6000 ms: ends recording after the run
    QTimer TimerSet;   // 16000 ms: sets the first frame when the operator did not

    // Boat speed (km/h, kept in 37 ... 58) and the frames shown after each buoy.
    double boatSpeed() const { return speed_kmh_; }
    void setBoatSpeed(double speed_kmh);
    double buoyOffset() const { return offset_frames_; }
    void setBuoyOffset(double frames) { offset_frames_ = frames; }
    // The run's length in frames: the course time at the boat speed, or the tool's fixed
    // length.
    double runFrames() const;
    // Playing slowed down by a whole factor (1 = real time).
    void setPlaySlowdown(int factor);

    MarkerGroup& markers() { return markers_; }
    bool enabled(Control control) const { return enabled_[std::size_t(control)]; }
    void setEnabled(Control control, bool on);
    capture::CaptureEngine& engine() { return engine_; }
    ReplayView& view() { return view_; }

    // Frames of this recording asked for that never came (lost on a busy machine), in order.
    const std::vector<int>& missingFrames() const { return missing_; }

    // Engine events.
    void capFrameRendered();
    void capBitmapGrabbed(const QImage& bitmap);

    // User actions.
    void bNewClick();
    void bStartClick();
    void bSetClick();
    void stepForward();
    void stepBack();
    void back499();
    void forward499();
    void bfirstClick();
    void blastClick();
    void bPlayClick();
    void bPauseClick();
    void bnextBClick();
    void run(ReplayAction action);
    // Shows the frame x frames after the first frame, the marker group raised for the
    // fraction of x.
    void showpic(double x);
    // The window closes: preview and capture end, the frame store is emptied.
    void closing();

    // Timer handlers.
    void TimerTimer();
    void TimerStartTimer();
    void TimerSetTimer();
    void TimerStopTimer();
    void TimerPlayTimer();

    // The capture configuration kept in settings.ini: restored at start-up (an empty text
    // chooses the first video device), read back for saving.
    void restoreConfig(const QString& text);
    QString configText();
    capture::TGraphConfig& graphConfig() { return config_; }

private:
    enum class Walk { Start, End };

    void setReplayButtons(bool on);
    void showNumbers();
    void showRecordCount();
    void forgetMissing();
    void showFrame();
    // Shows `frame` of the run, in place of the end picture.
    void showRunFrame(int frame);
    // The slalom markers back on their base (for playing, the line alone).
    void resetMarkers(bool lineOnly);
    void startTimerStart(Walk walk);
    void chooseFirstDevice();

    ReplayTool tool_;
    capture::CaptureEngine& engine_;
    ReplayView& view_;
    common::MessageService& messages_;
    QString programDir_;
    capture::FrameStore store_;
    MarkerGroup markers_;
    capture::TGraphConfig config_;
    std::bitset<std::size_t(Control::Count)> enabled_;
    double speed_kmh_ = 58;
    double offset_frames_ = 0;
    Walk walk_ = Walk::Start;
    // ShownFrame was last placed by the end of the run, not by the operator.
    bool endFrameShown_ = false;
    int pendingFrame_ = 0; // asked for and not yet written
    std::vector<int> missing_;
};

} // namespace replay
