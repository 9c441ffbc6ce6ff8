#pragma once

#include "capture/MediaTypes.h"

#include <QString>

#include <cstdint>

namespace capture {

// Decoding size of a DV camera; dvrDontWorry leaves the decoder alone.
enum TDVResolution { dvrDontWorry, dvrFull, dvrHalf, dvrQuater, dvrDC };

// The pixel format the frame grabber asks for, and of a delivered bitmap.
enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

struct TVCapMode {
    Guid MajorType;
    Guid SubType;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitCount = 0;
    double FrameRate = 0;
    double MinFrameRate = 0;
    double MaxFrameRate = 0;

    friend bool operator==(const TVCapMode&, const TVCapMode&) = default;
};

struct TACapMode {
    Guid MajorType;
    Guid SubType;
    std::uint32_t SampleRate = 0;
    std::uint32_t SampleSize = 0;
    std::uint32_t Channels = 0;
    std::uint32_t AvgByteRate = 0;

    friend bool operator==(const TACapMode&, const TACapMode&) = default;
};

// One row of the DV size table.
struct DVSize {
    TDVResolution resolution;
    std::int32_t width;
    std::int32_t height;
    int displayValue; // the decoder's display resolution
};
constexpr std::int32_t kDVBitCount = 24;
constexpr DVSize kDVSizes[4] = {
    {dvrFull, 720, 576, 1000},
    {dvrHalf, 360, 288, 1001},
    {dvrQuater, 180, 144, 1002},
    {dvrDC, 88, 72, 1003},
};

// "(YUY2)" and the like for the subtypes of the name table; empty for any other.
QString subTypeName(const Guid& subType);

bool SameVideoMode(const TVCapMode& a, const TVCapMode& b);
QString VideoModeName(const TVCapMode& mode);
bool SameAudioMode(const TACapMode& a, const TACapMode& b);
QString AudioModeName(const TACapMode& mode);

// The mode records of a media type: zero records unless the format block fits.
TVCapMode videoModeOf(const MediaFormat& format, const FrameIntervals* intervals);
TACapMode audioModeOf(const MediaFormat& format);

} // namespace capture
