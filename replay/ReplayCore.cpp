#include "replay/ReplayCore.h"

#include "capture/CaptureEngine.h"
#include "capture/DeviceLists.h"
#include "capture/FrameStore.h"
#include "common/ActionGuard.h"
#include "common/Files.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "common/ui/BusyCursor.h"
#include "replay/SlalomCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace replay {

namespace {

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

ReplayCore::ReplayCore(ReplayTool tool, capture::CaptureEngine& engine, ReplayView& view,
                       common::MessageService& messages, QString programDir)
    : tool_(std::move(tool)), engine_(engine), view_(view), messages_(messages),
      programDir_(std::move(programDir)),
      store_(programDir_ + QLatin1String(capture::kFrameStoreFolder))
{
    PlayFolder = frameStoreFolder();
    PendingFrameFile = frameStoreFolder() + QStringLiteral("test.bmp");

    auto timer = [this](QTimer& target, const char* name, int interval_ms, bool singleShot,
                        auto handler) {
        target.setObjectName(QLatin1String(name));
        target.setInterval(interval_ms);
        target.setSingleShot(singleShot);
        // The play timer keeps its beat whatever a tick costs, so a run plays in real time.
        target.setTimerType(Qt::PreciseTimer);
        QObject::connect(&target, &QTimer::timeout, &target,
                         [this, handler] { common::guarded(messages_, handler); });
    };
    timer(Timer, "Timer", 200, true, [this] { TimerTimer(); });
    timer(TimerStart, "TimerStart", 100, true, [this] { TimerStartTimer(); });
    timer(TimerPlay, "TimerPlay", 40, false, [this] { TimerPlayTimer(); });
    timer(TimerStop, "TimerStop", 6000, true, [this] { TimerStopTimer(); });
    timer(TimerSet, "TimerSet", 16000, true, [this] { TimerSetTimer(); });

    engine_.OnFrameRendered = [this](capture::CaptureEngine&) { capFrameRendered(); };
    engine_.OnBitmapGrabbed = [this](capture::TCapturedBitmap& bitmap) {
        capBitmapGrabbed(bitmap);
    };

    setEnabled(Control::bStart, true);
    setReplayButtons(false);
    setEnabled(Control::SaveMenu, true);
    // Frames found now were left by a program that was killed before its close emptied the
    // store: their first frame is unknown, so they are no run.
    if (tool_.clearStoreOnClose)
        store_.clear();
}

QString ReplayCore::frameStoreFolder() const
{
    return store_.folder();
}

QString ReplayCore::frameStoreFile(int frame) const
{
    // Always bitmaps, whatever the play folder holds.
    return store_.fileName(frame);
}

QString ReplayCore::playFile(int frame) const
{
    return PlayFolder + QLatin1String(capture::kFrameFilePrefix) + QString::number(frame) +
           PictureExt;
}

void ReplayCore::setBoatSpeed(double speed_kmh)
{
    speed_kmh_ = std::clamp(speed_kmh, course::kMinSpeed_kmh, course::kMaxSpeed_kmh);
}

double ReplayCore::runFrames() const
{
    return tool_.slalom ? course::courseFrames(speed_kmh_) : double(tool_.fixedRunFrames);
}

void ReplayCore::setPlaySlowdown(int factor)
{
    TimerPlay.setInterval(40 * std::max(1, factor));
}

void ReplayCore::setEnabled(Control control, bool on)
{
    enabled_[std::size_t(control)] = on;
    view_.setControlEnabled(control, on);
}

void ReplayCore::setReplayButtons(bool on)
{
    for (Control control : {Control::bLeft, Control::bRight, Control::bMinus20, Control::bPlus20,
                            Control::bSet, Control::bPlay, Control::bPause, Control::bpLeft,
                            Control::bpRight, Control::bfirst, Control::blast})
        setEnabled(control, on);
    if (tool_.slalom)
        setEnabled(Control::bnextB, on);
}

void ReplayCore::showNumbers()
{
    view_.setStatusText(1, QStringLiteral("Show: %1").arg(ShownFrame));
    view_.setPlayText(QStringLiteral("Play: %1").arg(ShownFrame - FirstFrame + 1));
}

void ReplayCore::showRecordCount()
{
    QString text = QStringLiteral("Record: %1").arg(RecordedCount);
    if (!missing_.empty())
        text += QStringLiteral(" (missing %1)").arg(missing_.size());
    view_.setStatusText(0, text);
}

void ReplayCore::forgetMissing()
{
    pendingFrame_ = 0;
    missing_.clear();
}

void ReplayCore::showFrame()
{
    showNumbers();
    const QString file = playFile(ShownFrame);
    if (exists(file))
        view_.loadPicture(file);
}

void ReplayCore::showRunFrame(int frame)
{
    ShownFrame = frame;
    endFrameShown_ = false;
    showFrame();
}

void ReplayCore::resetMarkers(bool lineOnly)
{
    if (tool_.slalom) {
        markers_.reset(lineOnly);
        view_.markersMoved();
    }
}

// --- Recording

void ReplayCore::capFrameRendered()
{
    // The frame asked for on the last one comes before this one is told of: buoy stepping
    // counts frames as time, so one that did not come is shown, not hidden.
    const bool lost = pendingFrame_ != 0;
    if (lost)
        missing_.push_back(pendingFrame_);
    pendingFrame_ = 0;
    const double run = runFrames();
    if (Recording == 1 && RecordedCount < run + tool_.recordTailFrames + FirstFrame) {
        ++RecordedCount;
        PendingFrameFile = frameStoreFile(RecordedCount);
        pendingFrame_ = RecordedCount;
        engine_.GrabBitmap();
        showRecordCount();
    } else {
        if (lost)
            showRecordCount();
        Recording = 0;
    }

    const int endFrame = int(std::floor(run)) + FirstFrame;
    if (endFrame == RecordedCount && EndArmed == 1) {
        EndArmed = 0;
        view_.playSound(ReplayView::Sound::End);
        TimerStop.start();
        ShownFrame = endFrame;
        endFrameShown_ = true;
        if (tool_.slalom) {
            markers_.place(course::markerOffset(run - std::floor(run)), true);
            view_.markersMoved();
        }
        startTimerStart(Walk::End);
    }
}

void ReplayCore::capBitmapGrabbed(const QImage& bitmap)
{
    // A failed write is told of below: it stops the recording.
    pendingFrame_ = 0;
    if (capture::writeBitmapFile(PendingFrameFile, bitmap))
        return;
    const int error = errno;
    // A frame cut short (a full disk) must not pass for a recorded one.
    QFile::remove(PendingFrameFile);
    if (Recording != 1)
        return;
    // Recording on without storing would leave a run of holes that looks whole.
    Recording = 0;
    messages_.showError(
        QStringLiteral("The frame %1 could not be written (%2). Recording has stopped; the "
                       "frames recorded so far are kept.")
            .arg(QDir::toNativeSeparators(PendingFrameFile), common::fileErrorText(error)));
}

void ReplayCore::bStartClick()
{
    // The key runs this too: after the run or with a loaded run it must not move the first
    // frame or record again.
    if (!enabled(Control::bStart))
        return;
    // Without a running camera no frame comes: the engine says again why it cannot run.
    if (StartPresses == 0 && !engine_.Previewing() && !engine_.StartPreview()) {
        messages_.showError(
            QStringLiteral("Nothing can be recorded: the camera picture does not run. Choose a "
                           "camera and a capture file under Settings, Camera select."));
        return;
    }
    ++StartPresses;
    if (StartPresses == 1) {
        ShownFrame = 1;
        FirstFrame = 0;
        Recording = 1;
        forgetMissing();
        FirstFrameSet = 0;
        // A round renewed during a run must not end the pre-roll.
        EndArmed = 0;
        endFrameShown_ = false;
        return;
    }
    if (StartPresses == 2)
        EndArmed = 1;
    ShownFrame = FirstFrame = RecordedCount - kGateLeadFrames;
    endFrameShown_ = false;
    startTimerStart(Walk::Start);
    showNumbers();
    if (StartPresses == 2) {
        view_.playSound(ReplayView::Sound::Start);
        setReplayButtons(true);
    }
    TimerSet.start();
}

void ReplayCore::startTimerStart(Walk walk)
{
    walk_ = walk;
    TimerStart.start();
}

void ReplayCore::TimerStartTimer()
{
    TimerStart.stop();
    // The newest frames may not be written yet: show the newest one that is. Walking back
    // from the start frame moves the first frame with it; the end frame leaves it alone.
    while (!exists(frameStoreFile(ShownFrame)) && ShownFrame > 1) {
        --ShownFrame;
        if (walk_ == Walk::Start)
            --FirstFrame;
    }
    const QString file = frameStoreFile(ShownFrame);
    if (exists(file))
        view_.loadPicture(file);
    showNumbers();
}

void ReplayCore::bSetClick()
{
    FirstFrame = ShownFrame;
    view_.setPlayText(QStringLiteral("Play: 1"));
    FirstFrameSet = 1;
}

void ReplayCore::TimerSetTimer()
{
    TimerSet.stop();
    if (FirstFrameSet == 1)
        return;
    // The end of the run moved the picture away from the run's start: keep the start.
    if (endFrameShown_)
        FirstFrameSet = 1;
    else
        bSetClick();
}

void ReplayCore::TimerStopTimer()
{
    engine_.StopPreview();
    setEnabled(Control::bStart, false);
    TimerStop.stop();
}

// --- Stepping and playing

void ReplayCore::stepForward()
{
    if (ShownFrame < FirstFrame + kStepForwardLimit) {
        showRunFrame(ShownFrame + 1);
    }
}

void ReplayCore::stepBack()
{
    if (ShownFrame > kStepBackLimit) {
        showRunFrame(ShownFrame - 1);
    }
}

void ReplayCore::back499()
{
    if (ShownFrame > kJumpFrames) {
        showRunFrame(ShownFrame - kJumpFrames);
    }
}

void ReplayCore::forward499()
{
    if (ShownFrame < RecordedCount - kJumpFrames) {
        showRunFrame(ShownFrame + kJumpFrames);
    }
}

void ReplayCore::bfirstClick()
{
    showRunFrame(FirstFrame);
    resetMarkers(false);
}

void ReplayCore::blastClick()
{
    showRunFrame(FirstFrame + kJumpFrames);
    resetMarkers(false);
}

void ReplayCore::bPlayClick()
{
    TimerPlay.start();
    resetMarkers(true);
}

void ReplayCore::bPauseClick()
{
    TimerPlay.stop();
}

void ReplayCore::TimerPlayTimer()
{
    if (ShownFrame >= runFrames() + tool_.playTailFrames + FirstFrame) {
        TimerPlay.stop();
        return;
    }
    showRunFrame(ShownFrame + 1);
}

// --- Buoy stepping

void ReplayCore::showpic(double x)
{
    const double whole = std::floor(x);
    ShownFrame = int(whole) + FirstFrame;
    endFrameShown_ = false;
    showNumbers();
    QString file = playFile(ShownFrame);
    if (!exists(file))
        file = playFile(ShownFrame - 1);
    QString why;
    if (!view_.loadPicture(file, &why))
        throw common::RuntimeError(
            QStringLiteral("The picture %1 cannot be shown (%2).").arg(file, why));
    markers_.place(course::markerOffset(x - whole), false);
    view_.markersMoved();
}

void ReplayCore::bnextBClick()
{
    if (!tool_.slalom)
        return;
    const double v = speed_kmh_;
    const double b = offset_frames_;
    const int p = ShownFrame - FirstFrame + 1;
    for (double d : course::kMarks_km) {
        const double f = course::markFrames(d, v);
        if (p < f) {
            showpic(f);
            return;
        }
        if (b > 0.9 && p < f + b) {
            showpic(f + b);
            return;
        }
    }
}

// --- New round and closing

void ReplayCore::bNewClick()
{
    if (!messages_.askOkCancel(
            QStringLiteral("Start a new round. This will delete your last video.")))
        return;
    store_.clear();
    ++NewRounds;
    forgetMissing();
    Recording = 0;
    RecordedCount = 0;
    StartPresses = 0;
    FirstFrameSet = 0;
    engine_.StartPreview();
    view_.clearPicture();
    setEnabled(Control::bStart, true);
    setReplayButtons(false);
    TimerPlay.stop();
    TimerSet.stop();
    TimerStop.stop();
    view_.setStatusText(0, QStringLiteral("Record: 0"));
    view_.setStatusText(1, QStringLiteral("Show: 0"));
    view_.setPlayText(QStringLiteral("Play: 0"));
    PlayFolder = frameStoreFolder();
    PictureExt = QLatin1String(capture::kFrameFileSuffix);
    setEnabled(Control::SaveMenu, true);
}

void ReplayCore::closing()
{
    engine_.StopPreview();
    engine_.StopCapture();
    if (tool_.clearStoreOnClose)
        store_.clear();
}

void ReplayCore::run(ReplayAction action)
{
    switch (action) {
    case ReplayAction::NewRound:
        return bNewClick();
    case ReplayAction::Start:
        return bStartClick();
    case ReplayAction::StepBack:
        return stepBack();
    case ReplayAction::StepForward:
        return stepForward();
    case ReplayAction::Back499:
        return back499();
    case ReplayAction::Forward499:
        return forward499();
    case ReplayAction::Set:
        return bSetClick();
    case ReplayAction::First:
        return bfirstClick();
    case ReplayAction::Last:
        return blastClick();
    case ReplayAction::Play:
        return bPlayClick();
    case ReplayAction::Pause:
        return bPauseClick();
    case ReplayAction::NextBuoy:
        return bnextBClick();
    }
}

// --- Capture configuration

void ReplayCore::restoreConfig(const QString& text)
{
    config_.LoadFromText(text);
    if (!text.isEmpty())
        Timer.start();
    else
        chooseFirstDevice();
}

void ReplayCore::chooseFirstDevice()
{
    // A fresh installation takes the first camera listed and shows it from New round on.
    const QStringList devices = capture::VideoCaptureDevices(engine_.platform(), true);
    if (devices.isEmpty())
        return;
    engine_.ReadConfig(&config_);
    config_.VCapSource = devices.first();
    // Runs are pictures only: no sound device is needed.
    config_.WantAudio = false;
    config_.WantAudioPreview = false;
    config_.WantPreview = false;
    engine_.ApplyConfig(&config_);
    engine_.WantPreview = true;
    engine_.TearDownGraph();
}

void ReplayCore::TimerTimer()
{
    Timer.stop();
    common::BusyCursor busy;
    engine_.ApplyConfig(&config_);
}

QString ReplayCore::configText()
{
    engine_.ReadConfig(&config_);
    return config_.SaveToText();
}

} // namespace replay
