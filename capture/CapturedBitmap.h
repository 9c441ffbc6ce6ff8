#pragma once

#include "capture/CaptureTypes.h"
#include "capture/FramePool.h"

#include <QImage>

namespace capture {

// A frame delivered by the engine; a distinct class so handlers can recognise engine frames.
class TCapturedBitmap : public QImage {
public:
    TCapturedBitmap(QImage picture, TPixelFormat pixelFormat);
    TPixelFormat PixelFormat() const { return pixelFormat_; }

private:
    TPixelFormat pixelFormat_;
};

// The bitmap pixel format of a header's bit count; pfDevice for any other count.
TPixelFormat pixelFormatOfBitCount(int bitCount);

// One frame, laid out as `header` describes it (bottom-up rows for RGB frames with a positive
// height), as a picture in the format of `pixelFormat`. Top-down rows already in that format
// give a picture over the frame's own block, which stays in use until the last copy of the
// picture is gone; any other layout is converted into a new picture. Null when the layout is
// not one the engine can draw or the frame is too short for it.
QImage frameImage(const MediaFormat& header, const FrameRef& frame, TPixelFormat pixelFormat);

} // namespace capture
