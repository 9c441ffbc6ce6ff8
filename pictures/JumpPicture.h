#pragma once

#include "capture/JpegCodec.h"
#include "settings/Language.h"

#include <QImage>
#include <QString>

namespace pictures {

// The size of the picture a jump is measured on; an empty still picture is saved at it.
inline constexpr int kJumpPictureWidth = 720;
inline constexpr int kJumpPictureHeight = 576;
inline constexpr char kJumpPictureSuffix[] = ".jpg";

// The values written onto a jump picture.
struct JumpPictureText {
    QString pictureKey; // "Nummer-Name-jump"
    QString weiteM;     // the distance, always with a point
    float xf = 0;       // the landing point, in the locale
    float yf = 0;
};

// " 12-Miller-3  Distance: 45.3 m   X: 40,12  Y: -3,50" (X and Y in the locale).
QString overlayText(const JumpPictureText& text);

// The jump picture's file name: the key with path separators and control characters
// replaced, so that a typed name stays a name inside the picture folder, plus ".jpg".
QString jumpPictureFileName(const QString& pictureKey);

// Draws `frame` with the overlay at its top left ("Arial" 10 pt, black on a white box) into
// `into`, whose memory is reused while the size stays; `frame` itself never changes, so every
// overlay stands on the frame alone. A null frame is an empty 720 x 576 one.
void drawOverlay(const QImage& frame, const QString& overlay, QImage& into);

// A JPEG encoder with the codec's default quality that keeps its handle and output buffer
// from one picture to the next.
class JpegWriter {
public:
    // A write error's reason is worded with `messages`.
    explicit JpegWriter(const settings::MessageTexts& messages) : messages_(messages) {}

    // Writes `picture` to `path`, replacing an existing file only once the new one is
    // complete. Throws common::RuntimeError with the file-creation message and the reason
    // (settings::fileErrorReason) when it cannot.
    void write(const QImage& picture, const QString& path);

private:
    const settings::MessageTexts& messages_;
    capture::JpegCodec codec_;
};

// Writes the jump picture `picture` as `folder`/<key>.jpg. Returns the file written.
QString saveJumpPicture(const QImage& picture, const QString& folder, const QString& pictureKey,
                        JpegWriter& writer);

} // namespace pictures
