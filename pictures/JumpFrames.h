#pragma once

#include "capture/FrameStore.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace pictures {

// The newest frames kept while the camera runs: the store holds at most this many numbers.
inline constexpr int kRingFrames = 250;

// Talvoro's rolling frame store: every second rendered frame is grabbed and written as the
// next numbered frame; the frame that falls out of the ring is deleted when its successor is
// requested. Numbers are never reset while the program runs, so a still picture's number
// names one moment for the whole session.
class JumpFrames {
public:
    explicit JumpFrames(capture::FrameStore store) : store_(std::move(store)) {}

    const capture::FrameStore& store() const { return store_; }

    // A frame was rendered. True when this one is to be grabbed: the counter moves on, the
    // pending file name follows it and the frame leaving the ring is deleted.
    bool frameRendered();
    // A grabbed frame arrived: written under the name pending at its arrival. False when
    // the file could not be written (the frame is then missing from the store).
    bool bitmapGrabbed(const QImage& bitmap);

    // The oldest number the store can hold now.
    int oldestFrame() const;
    // Stop: the frame to show is the newest one requested.
    void freeze() { ShownFrame = FrameCounter; }
    // Loads the shown frame into `picture`, walking back to the newest stored frame when its
    // file is not there (yet). False, with picture and number as they were, when no frame of
    // the ring has a file.
    bool showFrozen(QImage& picture);
    // Loads the newest frame written so far into `picture`, the last picture the camera
    // showed, without moving the shown number. False, with picture as it was, when there is none.
    bool loadNewest(QImage& picture) const;
    // One frame back or forward within the ring. The number moves even onto a frame without
    // a file; the picture is loaded only when there is one. False when nothing was loaded.
    bool stepBack(QImage& picture);
    bool stepForward(QImage& picture);

    // Requested frames next to the shown one (itself included) that never arrived as files.
    QList<int> missingNearShown() const;
    // "Frame 1234", or "Frame 1234 (missing 1233)" when a gap sits next to it.
    QString shownFrameCaption() const;

    // Deletes every frame file of the store.
    void clearStore() const { store_.clear(); }

    int FrameCounter = 0; // the newest frame requested
    int ShownFrame = 0;   // the frame of the still picture
    bool storing = false; // while the camera is on
    int GrabToggle = 0;   // 1 or 2: every second rendered frame is grabbed
    QString PendingFrameFile;

private:
    bool arrived(int number) const;

    capture::FrameStore store_;
    int pendingFrame_ = 0;
    // The number last written into each slot of the ring.
    std::array<int, kRingFrames> written_{};
};

} // namespace pictures
