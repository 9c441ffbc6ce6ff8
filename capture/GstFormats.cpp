/*
 * Translates between GStreamer caps and the engine's MediaFormat. The tables map raw video format
 * names to subtypes and bits per pixel, and raw audio names to sample widths. formatOfStructure
 * converts one fixed structure. videoCapabilities and audioCapabilities expand a device's caps,
 * with its lists and ranges, into fixed structures, run each one through formatOfStructure and
 * collect the results. capsOf goes the other way and builds caps from a MediaFormat. Frame
 * intervals are in 100 ns units, kUnitsPerSecond per second.
 */
#include "capture/GstFormats.h"

#include <algorithm>
#include <cstring>

namespace capture::gstformat {

namespace {

// One raw video format: its GStreamer name, engine subtype and bits per pixel, and whether it is
// RGB, which makes it eligible for a negative top-down height.
struct RawVideo {
    const char* name;
    Guid subType;
    int bitCount;
    bool rgb;
};

// Lookups return the first matching row, so each name and each subtype must appear only once.
const RawVideo kRawVideo[] = {
    {"YUY2", subtype::yuy2, 16, false},   {"UYVY", subtype::uyvy, 16, false},
    {"YVYU", subtype::yvyu, 16, false},   {"YVU9", subtype::yvu9, 9, false},
    {"I420", subtype::i420, 12, false},   {"YV12", subtype::yv12, 12, false},
    {"NV12", subtype::nv12, 12, false},   {"GRAY8", subtype::y800, 8, false},
    {"BGR", subtype::rgb24, 24, true},    {"BGRx", subtype::rgb32, 32, true},
    {"BGRA", subtype::argb32, 32, true},  {"RGB16", subtype::rgb565, 16, true},
    {"RGB15", subtype::rgb555, 16, true},
};

struct RawAudio {
    const char* name;
    int bits;
};
// capsOf picks a name by bit width, so each width must appear only once.
const RawAudio kRawAudio[] = {{"S16LE", 16}, {"U8", 8}, {"S24LE", 24}, {"S32LE", 32}};
// Tried in this order against a rate range, so audio capabilities list the rates from highest to
// lowest.
const int kAudioRates[] = {48000, 44100, 32000, 22050, 16000, 11025, 8000};

// At 25 fps an interval is 10000000 / 25 = 400000 units.
constexpr double kUnitsPerSecond = 10000000.0;

// A null name, such as a structure with no format field, matches no row.
const RawVideo* rawVideoByName(const char* name)
{
    for (const RawVideo& row : kRawVideo) {
        if (name && std::strcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

const RawVideo* rawVideoBySubType(const Guid& subType)
{
    for (const RawVideo& row : kRawVideo) {
        if (row.subType == subType)
            return &row;
    }
    return nullptr;
}

// The values a field allows, for fixed values, lists and (through `candidates`) ranges.
std::vector<int> intValues(const GValue* value, const std::vector<int>& candidates)
{
    // A value that is absent or of another type gives an empty result.
    std::vector<int> out;
    if (!value)
        return out;
    if (G_VALUE_HOLDS_INT(value)) {
        out.push_back(g_value_get_int(value));
    } else if (GST_VALUE_HOLDS_INT_RANGE(value)) {
        const int lo = gst_value_get_int_range_min(value);
        const int hi = gst_value_get_int_range_max(value);
        for (int c : candidates) {
            if (c >= lo && c <= hi)
                out.push_back(c);
        }
        // With no candidates a range gives only its maximum, so a width range of 16 to 4096 yields
        // just 4096.
        if (candidates.empty())
            out.push_back(hi);
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        // Entries in a list that are not ints are skipped.
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* v = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_INT(v))
                out.push_back(g_value_get_int(v));
        }
    }
    return out;
}

// The strings belong to the GValue and stay valid only while its caps live.
std::vector<const char*> stringValues(const GValue* value)
{
    std::vector<const char*> out;
    if (!value)
        return out;
    if (G_VALUE_HOLDS_STRING(value)) {
        out.push_back(g_value_get_string(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* v = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_STRING(v))
                out.push_back(g_value_get_string(v));
        }
    }
    return out;
}

struct Rate {
    int num;
    int den;
    // A zero denominator gives 0 fps, so that rate is filtered out like a zero rate.
    double fps() const { return den ? double(num) / den : 0; }
};

// Default (highest), lowest and highest frame rate of a framerate field.
bool rateRange(const GValue* value, Rate& best, Rate& lowest)
{
    std::vector<Rate> rates;
    if (!value)
        return false;
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        rates.push_back(
            {gst_value_get_fraction_numerator(value), gst_value_get_fraction_denominator(value)});
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        const GValue* lo = gst_value_get_fraction_range_min(value);
        const GValue* hi = gst_value_get_fraction_range_max(value);
        rates.push_back(
            {gst_value_get_fraction_numerator(lo), gst_value_get_fraction_denominator(lo)});
        rates.push_back(
            {gst_value_get_fraction_numerator(hi), gst_value_get_fraction_denominator(hi)});
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* v = gst_value_list_get_value(value, i);
            if (GST_VALUE_HOLDS_FRACTION(v))
                rates.push_back(
                    {gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v)});
        }
    }
    // Drops zero and negative rates, including a 0/1 (variable) rate or range bound. If nothing is
    // left, the field is treated as having no rate.
    rates.erase(std::remove_if(rates.begin(), rates.end(), [](Rate r) { return r.fps() <= 0; }),
                rates.end());
    if (rates.empty())
        return false;
    // Rates are compared as doubles, so 30000/1001 ranks just below 30/1.
    auto byFps = [](Rate a, Rate b) { return a.fps() < b.fps(); };
    best = *std::max_element(rates.begin(), rates.end(), byFps);
    lowest = *std::min_element(rates.begin(), rates.end(), byFps);
    // Very high rates from open ranges (videotestsrc offers up to 2^31) are no camera's.
    if (best.fps() > 1000)
        best = {1000, 1};
    return true;
}

// Callers pass only rates that survived the positive-fps filter, so num is never zero here. The
// result is truncated: 30000/1001 gives 10000000 × 1001 / 30000 = 333666.
std::int64_t intervalOf(Rate rate)
{
    return std::int64_t(kUnitsPerSecond * rate.den / rate.num);
}

} // namespace

const char* rawFormatOf(const Guid& subType)
{
    const RawVideo* row = rawVideoBySubType(subType);
    return row ? row->name : nullptr;
}

bool formatOfStructure(const GstStructure* s, MediaFormat& format, bool topDown)
{
    // Reset first, so a false return leaves a default format behind.
    format = MediaFormat{};
    const char* name = gst_structure_get_name(s);
    // Audio needs a format from kRawAudio and fixed int rate and channels. Any other audio format,
    // or a rate given as a range, is rejected.
    if (std::strcmp(name, "audio/x-raw") == 0) {
        int rate = 0, channels = 0;
        const char* f = gst_structure_get_string(s, "format");
        int bits = 0;
        for (const RawAudio& row : kRawAudio) {
            if (f && std::strcmp(f, row.name) == 0)
                bits = row.bits;
        }
        if (!bits || !gst_structure_get_int(s, "rate", &rate) ||
            !gst_structure_get_int(s, "channels", &channels))
            return false;
        format.majorType = mediatype::audio;
        format.subType = subtype::pcm;
        format.block = FormatBlock::WaveFormat;
        // Tag 1 is the WAVE PCM format tag.
        format.formatTag = 1;
        format.channels = std::uint16_t(channels);
        format.samplesPerSec = std::uint32_t(rate);
        format.bitsPerSample = std::uint16_t(bits);
        // For example, 48000 Hz × 2 channels × 16 bits / 8 = 192000 bytes per second.
        format.avgBytesPerSec = std::uint32_t(rate * channels * bits / 8);
        return true;
    }
    // A missing width or height stays 0. Video formats are accepted without a size.
    int width = 0, height = 0;
    gst_structure_get_int(s, "width", &width);
    gst_structure_get_int(s, "height", &height);
    int num = 0, den = 1;
    // A 0/1 or absent framerate leaves avgTimePerFrame at 0.
    if (gst_structure_get_fraction(s, "framerate", &num, &den) && num > 0)
        format.avgTimePerFrame = std::int64_t(kUnitsPerSecond * den / num);
    format.width = width;
    format.height = height;
    format.block = FormatBlock::VideoInfo;
    format.majorType = mediatype::video;
    if (std::strcmp(name, "video/x-raw") == 0) {
        const RawVideo* row = rawVideoByName(gst_structure_get_string(s, "format"));
        if (!row)
            return false;
        format.subType = row->subType;
        format.bitCount = row->bitCount;
        // Only RGB rows are flipped. YUV heights stay positive even when topDown is set.
        if (row->rgb && topDown)
            format.height = -height;
        return true;
    }
    // MJPEG frames are reported as 24 bits per pixel.
    if (std::strcmp(name, "image/jpeg") == 0) {
        format.subType = subtype::mjpg;
        format.bitCount = 24;
        return true;
    }
    // DV is accepted only when systemstream is present. A system stream is interleaved audio and
    // video with an Other format block, while plain DV is video with VideoInfo.
    gboolean system = FALSE;
    if (std::strcmp(name, "video/x-dv") == 0 &&
        gst_structure_get_boolean(s, "systemstream", &system)) {
        format.majorType = system ? mediatype::interleaved : mediatype::video;
        format.subType = subtype::dvsd;
        format.block = system ? FormatBlock::Other : FormatBlock::VideoInfo;
        format.bitCount = 24;
        return true;
    }
    return false;
}

std::vector<Capability> videoCapabilities(const GstCaps* caps)
{
    std::vector<Capability> out;
    if (!caps)
        return out;
    // Each structure is expanded on its own, and the results are merged with duplicates removed.
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const char* name = gst_structure_get_name(s);
        const bool raw = std::strcmp(name, "video/x-raw") == 0;
        // Frames in system memory only.
        const GstCapsFeatures* features = gst_caps_get_features(caps, i);
        // Structures whose memory features are neither ANY nor include system memory (GPU or DMA
        // buffers, for example) are skipped. Structures with no features count as system memory.
        if (features && !gst_caps_features_is_any(features) &&
            !gst_caps_features_contains(features, GST_CAPS_FEATURE_MEMORY_SYSTEM_MEMORY))
            continue;
        // Non-raw structures get a single null format, so the loop below runs once and sets no
        // format field.
        std::vector<const char*> formats = raw ? stringValues(gst_structure_get_value(s, "format"))
                                               : std::vector<const char*>{nullptr};
        // Widths and heights are paired by index. A range contributes only its maximum, and lists
        // of unequal length are cut to the shorter one.
        const std::vector<int> widths = intValues(gst_structure_get_value(s, "width"), {});
        const std::vector<int> heights = intValues(gst_structure_get_value(s, "height"), {});
        Rate best{0, 1}, lowest{0, 1};
        const bool hasRate = rateRange(gst_structure_get_value(s, "framerate"), best, lowest);
        for (const char* f : formats) {
            for (std::size_t k = 0; k < std::min(widths.size(), heights.size()); ++k) {
                // Builds one fixed structure per format and size so that formatOfStructure can
                // convert it.
                CapsPtr one(gst_caps_new_empty_simple(name));
                GstStructure* fixed = gst_caps_get_structure(one.get(), 0);
                if (f)
                    gst_structure_set(fixed, "format", G_TYPE_STRING, f, nullptr);
                gst_structure_set(fixed, "width", G_TYPE_INT, widths[k], "height", G_TYPE_INT,
                                  heights[k], nullptr);
                gboolean system = FALSE;
                // Copies systemstream so DV structures are classified correctly.
                if (gst_structure_get_boolean(s, "systemstream", &system))
                    gst_structure_set(fixed, "systemstream", G_TYPE_BOOLEAN, system, nullptr);
                Capability cap;
                // The topDown argument is false here, so capability heights stay positive.
                if (!formatOfStructure(fixed, cap.format, false))
                    continue;
                // The highest rate is the default. The minimum interval comes from it and the
                // maximum from the lowest rate. With 30 and 15 fps this gives 333333 and 666666.
                if (hasRate) {
                    cap.format.avgTimePerFrame = intervalOf(best);
                    cap.intervals.minFrameInterval = intervalOf(best);
                    cap.intervals.maxFrameInterval = intervalOf(lowest);
                    cap.rateNum = best.num;
                    cap.rateDen = best.den;
                }
                // Duplicates are detected by comparing whole formats. When two structures produce
                // the same format, the first one wins, along with its rate.
                const bool known = std::any_of(out.begin(), out.end(), [&](const Capability& c) {
                    return c.format == cap.format;
                });
                if (!known)
                    out.push_back(cap);
            }
        }
    }
    return out;
}

// Only audio/x-raw structures are used.
std::vector<Capability> audioCapabilities(const GstCaps* caps)
{
    std::vector<Capability> out;
    if (!caps)
        return out;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (std::strcmp(gst_structure_get_name(s), "audio/x-raw") != 0)
            continue;
        const std::vector<int> rates(std::begin(kAudioRates), std::end(kAudioRates));
        // A channel range is sampled at 2 and then 1. A rate range is sampled at the kAudioRates
        // that lie inside it.
        const std::vector<int> channelList =
            intValues(gst_structure_get_value(s, "channels"), {2, 1});
        const std::vector<int> rateList = intValues(gst_structure_get_value(s, "rate"), rates);
        // The output runs format by format, then by channels, then by rate, with no deduplication.
        // Formats outside kRawAudio fail formatOfStructure and are dropped.
        for (const char* f : stringValues(gst_structure_get_value(s, "format"))) {
            for (int channels : channelList) {
                for (int rate : rateList) {
                    CapsPtr one(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, f,
                                                    "rate", G_TYPE_INT, rate, "channels",
                                                    G_TYPE_INT, channels, nullptr));
                    Capability cap;
                    if (formatOfStructure(gst_caps_get_structure(one.get(), 0), cap.format, false))
                        out.push_back(cap);
                }
            }
        }
    }
    return out;
}

CapsPtr capsOf(const MediaFormat& format, const Capability* capability)
{
    // The audio sample format is chosen by bitsPerSample alone. A width with no table row gives
    // null caps.
    if (format.majorType == mediatype::audio) {
        const char* name = nullptr;
        for (const RawAudio& row : kRawAudio) {
            if (row.bits == format.bitsPerSample)
                name = row.name;
        }
        if (!name)
            return nullptr;
        return CapsPtr(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, name, "rate",
                                           G_TYPE_INT, int(format.samplesPerSec), "channels",
                                           G_TYPE_INT, int(format.channels), "layout",
                                           G_TYPE_STRING, "interleaved", nullptr));
    }
    CapsPtr caps;
    // Video caps can be MJPEG, DV (systemstream follows whether the major type is interleaved), or
    // raw through the subtype table. Any other subtype gives null.
    if (format.subType == subtype::mjpg) {
        caps.reset(gst_caps_new_empty_simple("image/jpeg"));
    } else if (format.subType == subtype::dvsd) {
        caps.reset(gst_caps_new_simple("video/x-dv", "systemstream", G_TYPE_BOOLEAN,
                                       format.majorType == mediatype::interleaved, nullptr));
    } else if (const char* raw = rawFormatOf(format.subType)) {
        caps.reset(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, raw, nullptr));
    } else {
        return nullptr;
    }
    GstStructure* s = gst_caps_get_structure(caps.get(), 0);
    // The size is set only when it is known. The height's sign is dropped, so a top-down RGB
    // height of -480 becomes 480.
    if (format.width > 0 && format.height != 0)
        gst_structure_set(s, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT,
                          std::abs(format.height), nullptr);
    // When the interval still equals the capability's default, the device's exact fraction is
    // used, so 30000/1001 survives instead of being approximated from 333666.
    if (capability && capability->rateNum > 0 &&
        format.avgTimePerFrame == capability->format.avgTimePerFrame) {
        gst_structure_set(s, "framerate", GST_TYPE_FRACTION, capability->rateNum,
                          capability->rateDen, nullptr);
    } else if (format.avgTimePerFrame > 0) {
        int num = 0, den = 1;
        // Otherwise the fraction is approximated from the interval. For example, 400000 units
        // become 25/1.
        gst_util_double_to_fraction(kUnitsPerSecond / double(format.avgTimePerFrame), &num, &den);
        gst_structure_set(s, "framerate", GST_TYPE_FRACTION, num, den, nullptr);
    }
    return caps;
}

} // namespace capture::gstformat
