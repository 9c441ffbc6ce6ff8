#pragma once

#include <QImage>

namespace testing_support {

// A frame whose pixels carry its number, so a test sees which frame is shown; its bottom
// stays clear of a jump picture's text.
inline QImage frameNumbered(int number)
{
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(qRgb(number % 256, number / 256, 7));
    return frame;
}

inline int numberOf(const QImage& image)
{
    const QRgb p = image.pixel(0, image.height() - 1);
    return qRed(p) + 256 * qGreen(p);
}

} // namespace testing_support
