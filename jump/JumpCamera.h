#pragma once

#include "capture/GraphConfig.h"
#include "jump/JumpView.h"
#include "pictures/JumpFrames.h"
#include "pictures/JumpPicture.h"
#include "settings/Language.h"

#include <QImage>
#include <QString>
#include <QTimer>

#include <optional>

namespace capture {
class CaptureEngine;
}

namespace common {
class MessageService;
}

namespace jump {

// Camera B's offset as "Kamera B: <ms> ms", or nothing without camera B or before both
// cameras have delivered.
QString cameraOffsetText(std::optional<double> offset_ms);

// Talvoro's camera and its still frame: the engine it runs with its configuration, the
// frames it stores, Stop with its two timers, the steps, a picture from a file and the jump
// picture drawn on the still frame. What it shows goes to the view.
class JumpCamera {
public:
    // The frames are stored in the frame store of `programDir`, which also holds the settings
    // file with the engine's configuration. The engine's events are wired here and unhooked
    // again when the camera goes.
    JumpCamera(JumpView& view, capture::CaptureEngine& engine, common::MessageService& messages,
               const settings::MessageTexts& texts, const QString& programDir);
    ~JumpCamera();
    JumpCamera(const JumpCamera&) = delete;
    JumpCamera& operator=(const JumpCamera&) = delete;

    // Start-up: frames left by a run that ended abnormally deleted, the configuration read,
    // the camera on and the capture started a moment later.
    void startUp();
    // Closing: the configuration written back and the frame store emptied.
    void closing();

    // "Kamera An": the frames are stored again, numbered on, and a freeze still pending ends.
    void on();
    // "Kamera Aus": the still frame a pending freeze or the live video leaves behind is shown
    // and storing stops.
    void off();
    // The camera going off a while after Stop.
    void stopFreeze();
    // "Stop": freezes on the newest frame requested; until the still frame is due the newest
    // stored one stands in, and the camera goes on storing until it is turned off.
    void stop();
    // The frozen frame is due: shown, or the nearest stored one before it, with its label.
    void showFrozenFrame();
    // One frame back or forward: the label follows even onto a frame without a file, whose
    // picture then stays as it was.
    void stepBack();
    void stepForward();
    // "Bild laden": the picture file chosen in the open dialog titled `title` becomes the
    // still frame and the camera goes off. A file that does not load throws; a cancelled
    // choice or a file that does not exist changes nothing.
    void loadPicture(const QString& title);
    // "Bild entfernen": no still frame, the live video shows.
    void removePicture();
    // The jump picture: the still frame with `text`, shown and written as <picture key>.jpg
    // in `folder`. Throws common::RuntimeError when it cannot be written; it is shown all the
    // same.
    void saveJumpPicture(const pictures::JumpPictureText& text, const QString& folder);

    // The configuration stored in the settings file, the defaults without one.
    void loadConfig();
    // The engine runs on the configuration loaded. Without a stored video device it runs on
    // its own settings with the device as if chosen first in the capture dialog: the first
    // device listed, or, where only the built-in ones are listed, the demo site, which gives
    // the lines something to stand on. Nothing runs when no device is listed.
    void startCapture();
    // Menu "Camera": the capture dialog on the engine's configuration; OK applies the one
    // chosen.
    void configure();
    // The engine's configuration as it stands, stored in the settings file.
    void saveConfig();
    // The engine's devices changed: camera B's offset shown anew.
    void devicesChanged();

private:
    // Test set-ups reach the state below through it, and nothing else does.
    friend struct JumpSessionState;

    // The engine's events: every second rendered frame is grabbed for the store, and camera
    // B's offset shown once a second; a grabbed frame that cannot be written is missing from
    // the store, which the still frame's label tells; a camera that falls silent is said.
    void frameRendered();
    void frameGrabbed(const QImage& bitmap);
    void lost();
    void showOffset();
    void applyConfig();
    void showStillFrame(bool loaded);

    JumpView& view_;
    capture::CaptureEngine& engine_;
    common::MessageService& messages_;
    const QString programDir_;
    // The frame counters, the ring of stored frames and the camera state.
    pictures::JumpFrames frames_;
    QImage stillFrame_; // the picture a jump picture is drawn on, never drawn on itself
    // After Stop: the frozen frame is due when the first runs out, the camera goes off when
    // the second does.
    QTimer frozenFrameTimer_;
    QTimer offTimer_;
    // The still frame's panel is down, so the live video shows.
    bool liveVideoShown_ = true;
    // Read from the settings file at start-up, applied when the start timer runs out, chosen
    // anew in the capture dialog and written back at closing.
    capture::TGraphConfig config_;
    QTimer startTimer_;
    int framesSinceOffset_ = 0; // rendered since camera B's offset was shown
    QImage jumpPicture_;        // kept, so each jump picture reuses the memory of the one before
    pictures::JpegWriter jpegWriter_;
};

} // namespace jump
