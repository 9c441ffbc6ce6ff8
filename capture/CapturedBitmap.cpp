#include "capture/CapturedBitmap.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace capture {

namespace {

QImage::Format imageFormatOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
    case pfCustom:
        return QImage::Format_BGR888;
    case pfDevice:
    case pf32bit:
        break;
    }
    return QImage::Format_RGB32;
}

std::uint8_t clampByte(int v)
{
    return std::uint8_t(std::clamp(v, 0, 255));
}

// BT.601 studio range, as the platforms' colour converters do it.
QRgb yuvToRgb(int y, int u, int v)
{
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    return qRgb(clampByte((c + 409 * e + 128) >> 8), clampByte((c - 100 * d - 208 * e + 128) >> 8),
                clampByte((c + 516 * d + 128) >> 8));
}

// Packed 4:2:2: the byte offsets of Y0, U, Y1, V within each 4-byte pair of pixels.
struct PackedYuv {
    int y0, u, y1, v;
};

bool drawPackedYuv(const FrameBlock& frame, int width, int height, PackedYuv layout, QImage& rgb)
{
    const qsizetype stride = ((qsizetype(width) * 2 + 3) / 4) * 4;
    if (frame.size < stride * height)
        return false;
    const std::uint8_t* bytes = frame.data;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = bytes + row * stride;
        auto* dst = reinterpret_cast<QRgb*>(rgb.scanLine(row));
        for (int x = 0; x + 1 < width; x += 2, src += 4) {
            dst[x] = yuvToRgb(src[layout.y0], src[layout.u], src[layout.v]);
            dst[x + 1] = yuvToRgb(src[layout.y1], src[layout.u], src[layout.v]);
        }
    }
    return true;
}

QImage rgbImage(const FrameRef& frame, int width, int height, bool bottomUp, int bitCount,
                QImage::Format format, QImage::Format target)
{
    const qsizetype stride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    if (frame->size < stride * height)
        return {};
    const uchar* bytes = frame->data;
    if (!bottomUp && format == target && format != QImage::Format_Indexed8)
        return pictureOver(frame, width, height, stride, format);
    QImage view(bytes, width, height, stride, format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgb(i, i, i);
        view.setColorTable(grey);
    }
    return bottomUp ? view.mirrored(false, true) : view.copy();
}

} // namespace

TCapturedBitmap::TCapturedBitmap(QImage picture, TPixelFormat pixelFormat)
    : QImage(std::move(picture)), pixelFormat_(pixelFormat)
{
}

TPixelFormat pixelFormatOfBitCount(int bitCount)
{
    switch (bitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 15:
        return pf15bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    case 32:
        return pf32bit;
    default:
        return pfDevice;
    }
}

QImage frameImage(const MediaFormat& header, const FrameRef& frame, TPixelFormat pixelFormat)
{
    const int width = std::abs(header.width);
    const int height = std::abs(header.height);
    if (!frame || width == 0 || height == 0)
        return {};
    const QImage::Format target = imageFormatOf(pixelFormat);
    const bool bottomUp = header.height > 0;
    QImage drawn;
    const Guid& st = header.subType;
    if (st == subtype::yuy2 || st == subtype::uyvy || st == subtype::yvyu) {
        drawn = QImage(width, height, QImage::Format_RGB32);
        const PackedYuv layout = st == subtype::yuy2   ? PackedYuv{0, 1, 2, 3}
                                 : st == subtype::uyvy ? PackedYuv{1, 0, 3, 2}
                                                       : PackedYuv{0, 3, 2, 1};
        if (!drawPackedYuv(*frame, width, height, layout, drawn))
            return {};
    } else if (st == subtype::rgb24 && header.bitCount == 24) {
        drawn = rgbImage(frame, width, height, bottomUp, 24, QImage::Format_BGR888, target);
    } else if ((st == subtype::rgb32 || st == subtype::argb32) && header.bitCount == 32) {
        drawn = rgbImage(frame, width, height, bottomUp, 32, QImage::Format_RGB32, target);
    } else if (st == subtype::rgb565 && header.bitCount == 16) {
        drawn = rgbImage(frame, width, height, bottomUp, 16, QImage::Format_RGB16, target);
    } else if (st == subtype::rgb555 && header.bitCount == 16) {
        drawn = rgbImage(frame, width, height, bottomUp, 16, QImage::Format_RGB555, target);
    } else if ((st == subtype::rgb8 || st == subtype::y800) && header.bitCount == 8) {
        drawn = rgbImage(frame, width, height, bottomUp, 8, QImage::Format_Indexed8, target);
    }
    // The bitmap keeps its pixel format; the frame is converted into it.
    if (drawn.isNull() || drawn.format() == target)
        return drawn;
    return drawn.convertToFormat(target, Qt::ThresholdDither);
}

} // namespace capture
