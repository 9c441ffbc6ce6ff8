#pragma once

#include "capture/MediaTypes.h"

#include <gst/gst.h>

#include <memory>
#include <vector>

// Between GStreamer caps and the engine's media types.
namespace capture::gstformat {

template <typename T> struct ObjectUnref {
    void operator()(T* object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref<T>>;

struct CapsUnref {
    void operator()(GstCaps* caps) const
    {
        if (caps)
            gst_caps_unref(caps);
    }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

// One capability of an output: its media type, frame intervals and the frame rate the
// device reports for it (kept exact, as 30000/1001 does not survive 100 ns units).
struct Capability {
    MediaFormat format;
    FrameIntervals intervals;
    int rateNum = 0;
    int rateDen = 1;
};

// The media type of one fixed caps structure; false for a stream the engine cannot use.
// `topDown` gives RGB frames a negative height, as their rows are stored top-down.
bool formatOfStructure(const GstStructure* s, MediaFormat& format, bool topDown);
// The capabilities of a device's caps: one per format and size, the highest frame rate as
// default.
std::vector<Capability> videoCapabilities(const GstCaps* caps);
std::vector<Capability> audioCapabilities(const GstCaps* caps);
// Caps for `format`, with the frame rate of `capability` when the format keeps its default.
CapsPtr capsOf(const MediaFormat& format, const Capability* capability);
// The GStreamer raw format name of a subtype, or null.
const char* rawFormatOf(const Guid& subType);

} // namespace capture::gstformat
