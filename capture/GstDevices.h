#pragma once

#include "capture/GstFilter.h"
#include "capture/GstMediaPlatform.h"

// The devices: cameras and microphones from the device monitor, the built-in test pattern
// camera and `drawnCameras`, and the encoders the AVI multiplexer takes.
namespace capture::gst {

void enumerateDevices(DeviceCategory category, const std::vector<DrawnCamera>& drawnCameras,
                      std::vector<MonikerPtr>& monikers);

} // namespace capture::gst
