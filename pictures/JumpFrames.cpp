/*
 * Tracks a ring of stored camera frames. While storing, frameRendered numbers every second
 * rendered frame and names its file, and bitmapGrabbed then writes the grabbed bitmap there and
 * records its arrival. The browsing methods move ShownFrame within the newest kRingFrames numbers
 * and read pictures back from the store. Frames whose write never arrived are named in the
 * caption.
 */
#include "pictures/JumpFrames.h"

#include <QStringList>

#include <algorithm>

namespace pictures {

bool JumpFrames::frameRendered()
{
    if (!storing || GrabToggle != 1) {
        GrabToggle = 1;
        return false;
    }
    ++FrameCounter;
    GrabToggle = 2;
    pendingFrame_ = FrameCounter;
    PendingFrameFile = store_.fileName(FrameCounter);
    // Frame n drops frame n - kRingFrames, whose slot it takes over.
    store_.remove(FrameCounter - kRingFrames);
    return true;
}

bool JumpFrames::bitmapGrabbed(const QImage& bitmap)
{
    if (pendingFrame_ <= 0 || !capture::writeBitmapFile(PendingFrameFile, bitmap))
        return false;
    // The slot keeps the frame number rather than a flag, so arrived can tell a frame from the
    // older one that shared its slot.
    written_[pendingFrame_ % kRingFrames] = pendingFrame_;
    return true;
}

int JumpFrames::oldestFrame() const
{
    // Clamped to 1 so that before the ring has filled, browsing never reaches numbers below 1.
    return std::max(FrameCounter - (kRingFrames - 1), 1);
}

bool JumpFrames::showFrozen(QImage& picture)
{
    // Searches down from the shown frame to the first one that reads, passing over frames that
    // never arrived.
    for (int n = ShownFrame; n >= oldestFrame(); --n) {
        if (store_.read(n, picture)) {
            ShownFrame = n;
            return true;
        }
    }
    return false;
}

bool JumpFrames::loadNewest(QImage& picture) const
{
    for (int n = FrameCounter; n >= oldestFrame(); --n) {
        if (arrived(n))
            return store_.read(n, picture);
    }
    return false;
}

bool JumpFrames::stepBack(QImage& picture)
{
    if (FrameCounter - kRingFrames >= ShownFrame)
        return false;
    --ShownFrame;
    return store_.read(ShownFrame, picture);
}

bool JumpFrames::stepForward(QImage& picture)
{
    if (ShownFrame >= FrameCounter)
        return false;
    ++ShownFrame;
    return store_.read(ShownFrame, picture);
}

bool JumpFrames::arrived(int number) const
{
    return written_[number % kRingFrames] == number;
}

QList<int> JumpFrames::missingNearShown() const
{
    QList<int> missing;
    for (int n = ShownFrame - 1; n <= ShownFrame + 1; ++n) {
        // Only neighbours inside the stored range that have not arrived are listed.
        if (n < oldestFrame() || n > FrameCounter || arrived(n))
            continue;
        // The newest request may still be on its way while the camera runs.
        if (n == pendingFrame_ && storing)
            continue;
        missing.append(n);
    }
    return missing;
}

QString JumpFrames::shownFrameCaption() const
{
    QString caption = QStringLiteral("Frame %1").arg(ShownFrame);
    const QList<int> missing = missingNearShown();
    if (missing.isEmpty())
        return caption;
    QStringList numbers;
    for (int n : missing)
        numbers.append(QString::number(n));
    return caption + QStringLiteral(" (missing %1)").arg(numbers.join(QStringLiteral(", ")));
}

} // namespace pictures
