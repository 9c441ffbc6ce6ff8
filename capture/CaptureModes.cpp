/*
 * Converts between the platform's media format records and the engine's mode records, names modes
 * for display, and compares them. Guid::bytes and Guid::fromBytes store a GUID as 16 bytes, with
 * the three numeric fields least significant byte first and data4 as it is. The names and
 * comparisons work on the TVCapMode and TACapMode records that videoModeOf and audioModeOf fill
 * from a MediaFormat.
 */
#include "capture/CaptureTypes.h"

#include <cstdlib>

namespace capture {

// Example: a data1 of 0x11223344 becomes the bytes 44 33 22 11 at offsets 0 to 3; data2 and data3
// follow the same order.
QByteArray Guid::bytes() const
{
    QByteArray out(16, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((data1 >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) {
        out[4 + i] = char((data2 >> (8 * i)) & 0xFF);
        out[6 + i] = char((data3 >> (8 * i)) & 0xFF);
    }
    for (int i = 0; i < 8; ++i)
        out[8 + i] = char(data4[i]);
    return out;
}

Guid Guid::fromBytes(const QByteArray& bytes)
{
    // Only the first 16 bytes count; shorter input is padded with zero bytes so every index up to
    // 15 can be read.
    QByteArray b = bytes.left(16);
    b.append(QByteArray(16 - b.size(), '\0'));
    auto byte = [&](int i) { return std::uint8_t(b[i]); };
    Guid g;
    g.data1 = std::uint32_t(byte(0)) | std::uint32_t(byte(1)) << 8 | std::uint32_t(byte(2)) << 16 |
              std::uint32_t(byte(3)) << 24;
    g.data2 = std::uint16_t(byte(4) | byte(5) << 8);
    g.data3 = std::uint16_t(byte(6) | byte(7) << 8);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = byte(8 + i);
    return g;
}

namespace {

struct TSubTypeName {
    Guid subType;
    const char* name;
};

// Searched in order, first match wins.
const TSubTypeName kSubTypeNames[] = {
    {subtype::yvu9, "(YVU9)"},     {subtype::y411, "(Y411)"},     {subtype::y41p, "(Y41P)"},
    {subtype::yuy2, "(YUY2)"},     {subtype::yvyu, "(YVYU)"},     {subtype::uyvy, "(UYVY)"},
    {subtype::y211, "(Y211)"},     {subtype::rgb24, "(RGB24)"},   {subtype::rgb32, "(RGB32)"},
    {subtype::rgb565, "(RGB565)"}, {subtype::rgb555, "(RGB555)"}, {subtype::argb32, "(ARGB32)"},
};

constexpr double kUnitsPerSecond = 10000000.0; // 100 ns units

} // namespace

QString subTypeName(const Guid& subType)
{
    for (const auto& row : kSubTypeNames) {
        if (row.subType == subType)
            return QString::fromLatin1(row.name);
    }
    return {};
}

// Frame rates and the major type are not compared, so modes that differ only in rate count as the
// same.
bool SameVideoMode(const TVCapMode& a, const TVCapMode& b)
{
    return a.SubType == b.SubType && a.Height == b.Height && a.Width == b.Width &&
           a.BitCount == b.BitCount;
}

QString VideoModeName(const TVCapMode& mode)
{
    QString text = QStringLiteral("%1x%2x%3b").arg(mode.Width).arg(mode.Height).arg(mode.BitCount);
    const QString name = subTypeName(mode.SubType);
    if (!name.isEmpty())
        text += QLatin1Char(' ') + name;
    return text;
}

bool SameAudioMode(const TACapMode& a, const TACapMode& b)
{
    // PCM modes must also share sample rate and sample size; other subtypes must share average
    // byte rate and sample rate instead.
    if (a.SubType != b.SubType || a.Channels != b.Channels)
        return false;
    if (a.SubType == subtype::pcm)
        return a.SampleRate == b.SampleRate && a.SampleSize == b.SampleSize;
    return a.AvgByteRate == b.AvgByteRate && a.SampleRate == b.SampleRate;
}

QString AudioModeName(const TACapMode& mode)
{
    // Example: 44100 Hz, 16 bits, 2 channels gives "44100Hzx16bx2".
    if (mode.SubType == subtype::pcm)
        return QStringLiteral("%1Hzx%2bx%3")
            .arg(mode.SampleRate)
            .arg(mode.SampleSize)
            .arg(mode.Channels);
    // Example: an AvgByteRate of 16000 bytes per second is 128000 bits, shown as 128 kBits/s.
    const std::int32_t kBits = std::int32_t(mode.AvgByteRate * 8u) / 1000;
    return QStringLiteral("%1kBits/s, %2Hz, %3").arg(kBits).arg(mode.SampleRate).arg(mode.Channels);
}

TVCapMode videoModeOf(const MediaFormat& format, const FrameIntervals* intervals)
{
    TVCapMode mode;
    mode.MajorType = format.majorType;
    mode.SubType = format.subType;
    // Other format blocks leave width, height and bit count at 0. The absolute values are taken
    // because the sign of the height only marks the row order (see frameImage).
    if (format.block == FormatBlock::VideoInfo || format.block == FormatBlock::VideoInfo2) {
        mode.Width = std::abs(format.width);
        mode.Height = std::abs(format.height);
        mode.BitCount = format.bitCount;
    }
    // Without interval data all three frame rates stay 0, even when the format carries an average
    // frame time.
    if (!intervals)
        return mode;
    // Times are in 100 ns units: 400000 per frame gives 25 frames per second. The longest interval
    // yields the lowest rate and the shortest interval the highest.
    if (format.avgTimePerFrame > 0)
        mode.FrameRate = kUnitsPerSecond / double(format.avgTimePerFrame);
    if (intervals->maxFrameInterval > 0)
        mode.MinFrameRate = kUnitsPerSecond / double(intervals->maxFrameInterval);
    if (intervals->minFrameInterval > 0)
        mode.MaxFrameRate = kUnitsPerSecond / double(intervals->minFrameInterval);
    return mode;
}

TACapMode audioModeOf(const MediaFormat& format)
{
    TACapMode mode;
    // Anything but a wave format block gives a record of zeros, major type and subtype included.
    if (format.block != FormatBlock::WaveFormat)
        return mode;
    mode.MajorType = format.majorType;
    mode.SubType = format.subType;
    mode.SampleRate = format.samplesPerSec;
    mode.SampleSize = format.bitsPerSample;
    mode.Channels = format.channels;
    mode.AvgByteRate = format.avgBytesPerSec;
    return mode;
}

} // namespace capture
