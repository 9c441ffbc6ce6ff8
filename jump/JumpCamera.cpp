/*
 * Runs the camera side of a jump: it wires the capture engine's rendered, grabbed and lost events
 * to itself, feeds frames to the frame store, and switches between live video and a still frame.
 * Stop freezes the store and shows the newest stored frame at once; then two single-shot timers
 * follow, showing the frozen frame after 500 ms and turning the camera off after 4000 ms.
 * liveVideoShown_ and frames_.storing together decide whether turning off freezes the live video's
 * last frame. The engine configuration is loaded at start-up, applied 200 ms later and saved at
 * closing.
 */
#include "jump/JumpCamera.h"

#include "capture/CaptureEngine.h"
#include "capture/CapturedBitmap.h"
#include "capture/DeviceLists.h"
#include "capture/GstMediaPlatform.h"
#include "common/ActionGuard.h"
#include "common/MessageService.h"
#include "common/RuntimeError.h"
#include "common/ui/BusyCursor.h"
#include "jump/DemoSite.h"
#include "settings/AppSettings.h"

#include <QFileInfo>
#include <QImageReader>

namespace jump {

namespace {

// How long the lost-camera status stays shown.
constexpr int kCameraLostShown_ms = 10000;
// The offset of camera B is shown afresh once a second.
constexpr int kOffsetShownEvery = 25; // frames

// Every picture format the reader knows, as the open-picture dialog offers them.
QString pictureFileFilter()
{
    // Each supported suffix becomes a pattern such as "*.png", and all of them go into one
    // space-separated filter.
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    return QStringLiteral("Alle Bilder (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

// Rounded to whole milliseconds, so 12.6 gives "Kamera B: 13 ms"; an empty optional gives an empty
// string.
QString cameraOffsetText(std::optional<double> offset_ms)
{
    return offset_ms ? QStringLiteral("Kamera B: %1 ms").arg(*offset_ms, 0, 'f', 0) : QString();
}

JumpCamera::JumpCamera(JumpView& view, capture::CaptureEngine& engine,
                       common::MessageService& messages, const settings::MessageTexts& texts,
                       const QString& programDir)
    : view_(view), engine_(engine), messages_(messages), programDir_(programDir),
      frames_(capture::FrameStore(programDir + QLatin1String(capture::kFrameStoreFolder))),
      jpegWriter_(texts)
{
    // Makes each timer single-shot and runs its handler inside common::guarded with messages_.
    const auto timer = [this](QTimer& target, int interval_ms, auto handler) {
        target.setInterval(interval_ms);
        target.setSingleShot(true);
        QObject::connect(&target, &QTimer::timeout, &target,
                         [this, handler] { common::guarded(messages_, handler); });
    };
    timer(frozenFrameTimer_, 500, [this] { showFrozenFrame(); });
    timer(offTimer_, 4000, [this] { stopFreeze(); });
    timer(startTimer_, 200, [this] { startCapture(); });
    // The handlers capture this, so the destructor must clear them again.
    engine.OnFrameRendered = [this](capture::CaptureEngine&) { frameRendered(); };
    engine.OnBitmapGrabbed = [this](capture::TCapturedBitmap& bitmap) { frameGrabbed(bitmap); };
    engine.OnDeviceLost = [this](capture::CaptureEngine&) { lost(); };
}

JumpCamera::~JumpCamera()
{
    // The engine may outlive the camera and must not call into it then.
    engine_.OnFrameRendered = nullptr;
    engine_.OnBitmapGrabbed = nullptr;
    engine_.OnDeviceLost = nullptr;
}

void JumpCamera::startUp()
{
    // Frames left by a run that ended abnormally must never pass for this run's landing.
    frames_.clearStore();
    loadConfig();
    on();
    // The capture is applied 200 ms later by startTimer_, after on() has already started the
    // preview.
    startTimer_.start();
}

void JumpCamera::closing()
{
    // saveConfig reads the engine's configuration first, so the file holds what is applied now,
    // including choices made in the capture dialog.
    saveConfig();
    frames_.clearStore();
}

// The frame store decides whether this frame is kept; only then is a bitmap grabbed, and it
// arrives later in frameGrabbed. At 25 frames per second, counting to 25 refreshes camera B's
// offset about once a second.
void JumpCamera::frameRendered()
{
    if (frames_.frameRendered())
        engine_.GrabBitmap();
    if (++framesSinceOffset_ >= kOffsetShownEvery) {
        framesSinceOffset_ = 0;
        showOffset();
    }
}

void JumpCamera::frameGrabbed(const QImage& bitmap)
{
    frames_.bitmapGrabbed(bitmap);
}

// Stopping both Stop timers here keeps a freeze still pending from showing later over the live
// video.
void JumpCamera::on()
{
    frames_.storing = true;
    stillFrame_ = QImage();
    frozenFrameTimer_.stop();
    offTimer_.stop();
    liveVideoShown_ = true;
    engine_.StartPreview();
    view_.showCamera(true);
}

void JumpCamera::off()
{
    // A frozen frame that is still due is shown now, because the camera would otherwise go off
    // without it.
    if (frozenFrameTimer_.isActive())
        showFrozenFrame();
    // Off from the live video: its last frame becomes the still picture, as after Stop.
    if (frames_.storing && liveVideoShown_) {
        frames_.freeze();
        showFrozenFrame();
    }
    // storing is cleared only after the check above, which reads it.
    frames_.storing = false;
    offTimer_.stop();
    liveVideoShown_ = false;
    engine_.StopPreview();
    view_.showCamera(false);
}

// storing is cleared before off(), so off() skips its freeze branch and the still frame left by
// Stop stays.
void JumpCamera::stopFreeze()
{
    frames_.storing = false;
    off();
}

// liveVideoShown_ is cleared, so a later off() does not freeze a second time. When no stored frame
// loads, the view gets a null picture until the frozen frame is due.
void JumpCamera::stop()
{
    frames_.freeze();
    const bool loaded = frames_.loadNewest(stillFrame_);
    liveVideoShown_ = false;
    view_.showStillFrame(
        {.picture = loaded ? &stillFrame_ : nullptr, .label = std::nullopt, .panelUp = true});
    frozenFrameTimer_.start();
    offTimer_.start();
}

void JumpCamera::showFrozenFrame()
{
    // Stopped first, so a call from off() does not leave the timer to fire again.
    frozenFrameTimer_.stop();
    showStillFrame(frames_.showFrozen(stillFrame_));
}

void JumpCamera::stepBack()
{
    showStillFrame(frames_.stepBack(stillFrame_));
}

void JumpCamera::stepForward()
{
    showStillFrame(frames_.stepForward(stillFrame_));
}

void JumpCamera::loadConfig()
{
    config_.LoadFromText(settings::loadGraphConfig(programDir_));
}

void JumpCamera::startCapture()
{
    // Stopped explicitly, because startCapture can also be called directly while the start timer
    // is still pending.
    startTimer_.stop();
    // An empty source means no device is stored. The engine's own configuration is read before the
    // source is set, so only the device differs from what the engine already runs.
    if (config_.VCapSource.isEmpty()) {
        const QString device =
            capture::startDevice(capture::VideoCaptureDevices(engine_.platform(), true),
                                 QString::fromLatin1(kDemoSiteCameraName));
        // No device listed: the configuration is left as it was and nothing is applied.
        if (device.isEmpty())
            return;
        engine_.ReadConfig(&config_);
        config_.VCapSource = device;
    }
    applyConfig();
}

void JumpCamera::configure()
{
    engine_.ReadConfig(&config_);
    if (view_.chooseCaptureConfig(config_))
        applyConfig();
}

void JumpCamera::applyConfig()
{
    common::BusyCursor busy;
    engine_.ApplyConfig(&config_);
}

void JumpCamera::saveConfig()
{
    engine_.ReadConfig(&config_);
    settings::saveGraphConfig(programDir_, config_.SaveToText());
}

void JumpCamera::devicesChanged()
{
    showOffset();
}

void JumpCamera::showOffset()
{
    view_.showCameraBOffset(cameraOffsetText(engine_.CameraOffset()));
}

void JumpCamera::lost()
{
    view_.showStatus(QStringLiteral("Kamera: keine Bilder mehr, sie wird neu gestartet"),
                     kCameraLostShown_ms);
}

// The label comes from the frame store even when no picture loaded, so the caption follows the
// step.
void JumpCamera::showStillFrame(bool loaded)
{
    view_.showStillFrame({.picture = loaded ? &stillFrame_ : nullptr,
                          .label = frames_.shownFrameCaption(),
                          .panelUp = false});
}

void JumpCamera::loadPicture(const QString& title)
{
    const auto file = messages_.chooseOpenFile(title, QString(), pictureFileFilter());
    // A cancelled dialog or a file that does not exist returns without changes.
    if (!file || !QFileInfo::exists(*file))
        return;
    QImage loaded;
    if (!loaded.load(*file))
        throw common::RuntimeError(common::msg::cannotOpenFile(*file));
    // A freeze still pending after Stop would put its frame over the chosen picture.
    frozenFrameTimer_.stop();
    stillFrame_ = std::move(loaded);
    liveVideoShown_ = false;
    // Shown before off(). With liveVideoShown_ false and the freeze timer stopped, off() neither
    // freezes the live video nor shows a frozen frame over the loaded picture.
    view_.showStillFrame({.picture = &stillFrame_, .label = std::nullopt, .panelUp = true});
    off();
}

void JumpCamera::removePicture()
{
    // Storing is not touched here, so the camera keeps its on or off state.
    stillFrame_ = QImage();
    liveVideoShown_ = true;
    view_.removeStillFrame();
}

void JumpCamera::saveJumpPicture(const pictures::JumpPictureText& text, const QString& folder)
{
    // Drawn on the still frame anew each time, so no earlier overlay shows through.
    view_.releaseStillFrame();
    pictures::drawOverlay(stillFrame_, pictures::overlayText(text), jumpPicture_);
    view_.showStillFrame({.picture = &jumpPicture_, .label = std::nullopt, .panelUp = false});
    // Written after it is shown, so a write that throws still leaves the picture on screen.
    pictures::saveJumpPicture(jumpPicture_, folder, text.pictureKey, jpegWriter_);
}

} // namespace jump
