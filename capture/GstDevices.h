#pragma once

#include "capture/GstFilter.h"

// The devices: cameras and microphones from the device monitor, the built-in test pattern
// camera, and the encoders the AVI multiplexer takes.
namespace capture::gst {

void enumerateDevices(DeviceCategory category, std::vector<MonikerPtr>& monikers);

} // namespace capture::gst
