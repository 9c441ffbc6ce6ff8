#pragma once

#include "capture/CaptureTypes.h"

#include <QByteArray>
#include <QImage>

namespace capture {

// A frame delivered by the engine; a distinct class so handlers can recognise engine frames.
class TCapturedBitmap : public QImage {
public:
    TCapturedBitmap(int width, int height, TPixelFormat pixelFormat);
    TPixelFormat PixelFormat() const { return pixelFormat_; }

private:
    TPixelFormat pixelFormat_;
};

// The bitmap pixel format of a header's bit count; pfDevice for any other count.
TPixelFormat pixelFormatOfBitCount(int bitCount);

// Draws one frame, laid out as `header` describes it (bottom-up rows for RGB frames with a
// positive height), into `bitmap` of the same size. False when the layout is not one the
// engine can draw or the frame is too short for it.
bool drawFrame(const MediaFormat& header, const QByteArray& frame, TCapturedBitmap& bitmap);

} // namespace capture
