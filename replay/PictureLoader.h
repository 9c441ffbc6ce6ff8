#pragma once

#include "capture/JpegCodec.h"

#include <QImage>
#include <QString>

namespace replay {

// Reads the pictures stepping, playing and saving show: saved runs' JPEGs through TurboJPEG,
// frame store bitmaps through the frame store's reader. Reuses the target's pixels where it can.
// One loader per thread.
class PictureLoader {
public:
    bool load(const QString& path, QImage& into);
    const QString& errorText() const { return error_; }
    // Whether the file can be a picture of a run whose pictures are `runSize` (taken from the
    // first that can, while empty): a regular file no larger than a picture can be and, for a
    // saved run's JPEG, a header giving that size, at most the largest capture mode.
    bool fits(const QString& path, QSize& runSize);

private:
    capture::JpegCodec jpeg_;
    QString error_;
};

} // namespace replay
