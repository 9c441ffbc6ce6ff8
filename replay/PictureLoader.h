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

private:
    capture::JpegCodec jpeg_;
    QString error_;
};

} // namespace replay
