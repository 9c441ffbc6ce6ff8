#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace capture {

// Result codes of the media platform: 32-bit numbers, failure when the top bit is set.
// Messages show them as unsigned hexadecimal.
using HResult = std::uint32_t;

namespace hr {
constexpr HResult ok = 0x00000000;
constexpr HResult falseOk = 0x00000001; // success without a result
constexpr HResult fail = 0x80004005;    // plain failure
constexpr HResult noInterface = 0x80004002;
constexpr HResult notImplemented = 0x80004001;
constexpr HResult unexpected = 0x8000FFFF;
constexpr HResult invalidArg = 0x80070057;
constexpr HResult invalidMediaType = 0x80040200;
constexpr HResult cannotConnect = 0x80040217;
constexpr HResult notConnected = 0x80040209;
constexpr HResult wrongState = 0x80040227;
constexpr HResult noDevice = 0x80070015; // the device is not ready
constexpr HResult pointer = 0x80004003;  // no object, or one of another platform
constexpr HResult notInGraph = 0x8004025F;
constexpr HResult noMoreEvents = 0x80004004;
} // namespace hr

constexpr bool failed(HResult code)
{
    return (code & 0x80000000u) != 0;
}
constexpr bool succeeded(HResult code)
{
    return !failed(code);
}

// Graph events delivered by the platform.
namespace event {
constexpr long errorAbort = 3;
constexpr long deviceLost = 31;
} // namespace event

// A 128-bit identifier in the Windows layout: the first three parts are little-endian in
// memory, the last eight bytes as they stand.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend bool operator==(const Guid&, const Guid&) = default;
    bool isNull() const { return *this == Guid{}; }

    // The 16 bytes in memory order.
    QByteArray bytes() const;
    // The first 16 bytes of `bytes`; missing bytes are zero.
    static Guid fromBytes(const QByteArray& bytes);
};

constexpr std::uint32_t fourCC(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

// The subtype of a four-character code: {code-0000-0010-8000-00AA00389B71}.
constexpr Guid fourCCGuid(std::uint32_t code)
{
    return Guid{code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

namespace mediatype {
constexpr Guid video = fourCCGuid(fourCC("vids"));
constexpr Guid audio = fourCCGuid(fourCC("auds"));
constexpr Guid interleaved = fourCCGuid(fourCC("iavs"));
} // namespace mediatype

namespace subtype {
constexpr Guid yvu9 = fourCCGuid(fourCC("YVU9"));
constexpr Guid y411 = fourCCGuid(fourCC("Y411"));
constexpr Guid y41p = fourCCGuid(fourCC("Y41P"));
constexpr Guid yuy2 = fourCCGuid(fourCC("YUY2"));
constexpr Guid yvyu = fourCCGuid(fourCC("YVYU"));
constexpr Guid uyvy = fourCCGuid(fourCC("UYVY"));
constexpr Guid y211 = fourCCGuid(fourCC("Y211"));
constexpr Guid i420 = fourCCGuid(fourCC("I420"));
constexpr Guid yv12 = fourCCGuid(fourCC("YV12"));
constexpr Guid nv12 = fourCCGuid(fourCC("NV12"));
constexpr Guid y800 = fourCCGuid(fourCC("Y800"));
constexpr Guid mjpg = fourCCGuid(fourCC("MJPG"));
constexpr Guid dvsd = fourCCGuid(fourCC("dvsd"));
constexpr Guid rgb1 = {
    0xE436EB78, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb4 = {
    0xE436EB79, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb8 = {
    0xE436EB7A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb565 = {
    0xE436EB7B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb555 = {
    0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb24 = {
    0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid rgb32 = {
    0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid argb32 = {
    0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}};
constexpr Guid pcm = fourCCGuid(1); // the wave format tag 1
} // namespace subtype

// The kind of format block a media type carries.
enum class FormatBlock { None, VideoInfo, VideoInfo2, WaveFormat, Other };

// One media type as the platform describes a stream: major type, subtype and the fields
// of its format block (a video-info header, or a wave format).
struct MediaFormat {
    Guid majorType;
    Guid subType;
    FormatBlock block = FormatBlock::None;
    // video-info block
    std::int64_t avgTimePerFrame = 0; // 100 ns units
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top-down
    std::int32_t bitCount = 0;
    std::uint32_t colorsUsed = 0;
    // wave format block
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t bitsPerSample = 0;

    friend bool operator==(const MediaFormat&, const MediaFormat&) = default;
};

// What a video capability adds to its media type.
struct FrameIntervals {
    std::int64_t minFrameInterval = 0; // 100 ns units
    std::int64_t maxFrameInterval = 0;
};

} // namespace capture
