/*
 * Turns one raw video frame into a QImage in the bitmap pixel format the engine was asked for.
 * frameImage picks a drawing path from the frame's subtype and bit count: packed 4:2:2 YUV is
 * converted pair of pixels by pair through shared lookup tables, while RGB and 8-bit frames are
 * wrapped as they lie, flipped when stored bottom-up, or copied. The result is then converted to
 * the target format unless it already matches. A layout with no path, or a frame shorter than its
 * rows need, yields a null image.
 */
#include "capture/CapturedBitmap.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace capture {

namespace {

QImage::Format imageFormatOf(TPixelFormat format)
{
    // pfDevice and pf32bit fall through to RGB32; 4-bit bitmaps are held as 8-bit indexed images,
    // and pfCustom as 24-bit BGR.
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

// BT.601 studio range, as the platforms' colour converters do it: R = (298 (Y - 16) + 409 (V - 128)
// + 128) >> 8, and so on, clamped to a byte. The products are looked up, and so is the clamp,
// over the same integer sums.
struct YuvTables {
    // (sum >> 8) + 384 therefore lies within 106 to 919, inside the 1024-entry clamp table.
    static constexpr int kClampOffset = 384; // the sums >> 8 lie within -278 .. 535
    std::array<int, 256> y{}, rv{}, gu{}, gv{}, bu{};
    std::array<std::uint8_t, 1024> clamp{};

    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            // The +128 rounds the later >> 8; it sits in the Y term, so each channel sum carries
            // it exactly once.
            y[std::size_t(i)] = 298 * (i - 16) + 128;
            rv[std::size_t(i)] = 409 * (i - 128);
            gu[std::size_t(i)] = -100 * (i - 128);
            gv[std::size_t(i)] = -208 * (i - 128);
            bu[std::size_t(i)] = 516 * (i - 128);
        }
        for (int i = 0; i < int(clamp.size()); ++i)
            clamp[std::size_t(i)] = std::uint8_t(std::clamp(i - kClampOffset, 0, 255));
    }
    // Example: Y 235 with U and V at 128 gives 298 * 219 + 128 = 65390, and >> 8 gives 255, white;
    // Y 16 gives 128 >> 8 = 0, black.
    std::uint8_t byteOf(int sum) const { return clamp[std::size_t((sum >> 8) + kClampOffset)]; }
};

const YuvTables& yuvTables()
{
    // Built once on first use; a function-local static is initialised only once, even when several
    // threads call this.
    static const YuvTables tables;
    return tables;
}

// Packed 4:2:2: the byte offsets of Y0, U, Y1, V within each 4-byte pair of pixels.
struct PackedYuv {
    int y0, u, y1, v;
};

// 32-bit pixels, or 16-bit ones cut to 5-6-5 bits as the 32-to-16-bit conversion does.
struct Rgb32 {
    using Pixel = QRgb;
    static Pixel pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return qRgb(r, g, b); }
};
struct Rgb16 {
    using Pixel = std::uint16_t;
    static Pixel pack(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Keeps the top 5 bits of red and blue and the top 6 of green: r 255, g 128, b 8 pack to
        // 0xFC01.
        return Pixel(((r & 0xf8) << 8) | ((g & 0xfc) << 3) | (b >> 3));
    }
};

template <typename Out>
bool drawPackedYuv(const FrameBlock& frame, int width, int height, PackedYuv layout, QImage& rgb)
{
    // Each source row holds 2 bytes a pixel rounded up to a multiple of 4: width 641 gives 1284
    // bytes. Rows are read top-down.
    const qsizetype stride = ((qsizetype(width) * 2 + 3) / 4) * 4;
    if (frame.size < stride * height)
        return false;
    const YuvTables& t = yuvTables();
    const std::uint8_t* bytes = frame.data;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = bytes + row * stride;
        auto* dst = reinterpret_cast<typename Out::Pixel*>(rgb.scanLine(row));
        // Each 4-byte group gives two pixels that share one U and one V, so the chroma terms are
        // worked out once per pair.
        for (int x = 0; x + 1 < width; x += 2, src += 4) {
            const int r = t.rv[src[layout.v]];
            const int g = t.gu[src[layout.u]] + t.gv[src[layout.v]];
            const int b = t.bu[src[layout.u]];
            const int c0 = t.y[src[layout.y0]];
            const int c1 = t.y[src[layout.y1]];
            dst[x] = Out::pack(t.byteOf(c0 + r), t.byteOf(c0 + g), t.byteOf(c0 + b));
            dst[x + 1] = Out::pack(t.byteOf(c1 + r), t.byteOf(c1 + g), t.byteOf(c1 + b));
        }
    }
    return true;
}

QImage rgbImage(const FrameRef& frame, int width, int height, bool bottomUp, int bitCount,
                QImage::Format format, QImage::Format target)
{
    // Rows are padded to 32 bits: width 641 at 24 bits needs 1923 bytes and takes 1924.
    const qsizetype stride = ((qsizetype(width) * bitCount + 31) / 32) * 4;
    if (frame->size < stride * height)
        return {};
    const uchar* bytes = frame->data;
    // Only top-down frames already in the target format are wrapped without copying; indexed
    // frames always take the copy so the grey palette is set on an image of their own.
    if (!bottomUp && format == target && format != QImage::Format_Indexed8)
        return pictureOver(frame, width, height, stride, format);
    // view wraps the frame's bytes without owning them, so it is turned into an owning image
    // before returning: mirrored for bottom-up rows, copied otherwise.
    QImage view(bytes, width, height, stride, format);
    if (format == QImage::Format_Indexed8) {
        // Each index is shown as the grey of the same value.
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

// Any count without a format of its own, such as 0 or 12, maps to pfDevice.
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
    // A positive height means the rows are stored bottom-up; the absolute values above give the
    // size either way.
    const bool bottomUp = header.height > 0;
    QImage drawn;
    const Guid& st = header.subType;
    if (st == subtype::yuy2 || st == subtype::uyvy || st == subtype::yvyu) {
        // Byte offsets of Y0, U, Y1, V: YUY2 stores Y0 U Y1 V, UYVY stores U Y0 V Y1, YVYU stores
        // Y0 V Y1 U.
        const PackedYuv layout = st == subtype::yuy2   ? PackedYuv{0, 1, 2, 3}
                                 : st == subtype::uyvy ? PackedYuv{1, 0, 3, 2}
                                                       : PackedYuv{0, 3, 2, 1};
        // A 16-bit bitmap (packed 4:2:2 has 16 bits a pixel) is drawn as such, in one pass.
        const bool rgb16 = target == QImage::Format_RGB16;
        // Any target other than RGB16 is drawn as RGB32 first and converted at the end.
        drawn = QImage(width, height, rgb16 ? QImage::Format_RGB16 : QImage::Format_RGB32);
        if (!(rgb16 ? drawPackedYuv<Rgb16>(*frame, width, height, layout, drawn)
                    : drawPackedYuv<Rgb32>(*frame, width, height, layout, drawn)))
            return {};
    } else if (st == subtype::rgb24 && header.bitCount == 24) {
        // RGB subtypes are taken only with the matching bit count; a mismatch, like any other
        // subtype, leaves drawn null and so the result null.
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
    // Targets with fewer bits, such as Mono or Indexed8, are reached with threshold dithering.
    return drawn.convertToFormat(target, Qt::ThresholdDither);
}

} // namespace capture
