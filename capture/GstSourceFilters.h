#pragma once

#include "capture/GstFilter.h"

// The filters a device binds to: a camera, a microphone, an encoder.
namespace capture::gst {

// `source` and `encoder` are floating elements the filter takes over.
std::shared_ptr<GstFilter> makeVideoSourceFilter(QString name, GstElement* source,
                                                 std::vector<Capability> capabilities);
std::shared_ptr<GstFilter> makeAudioSourceFilter(QString name, GstElement* source,
                                                 std::vector<Capability> capabilities);
std::shared_ptr<GstFilter> makeCompressorFilter(QString name, GstElement* encoder, bool audio);

} // namespace capture::gst
