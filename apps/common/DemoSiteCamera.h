#pragma once

namespace capture {
class GstMediaPlatform;
}

namespace apps {

// Adds the "Demo Site" camera to the capture devices of `platform`, the demo jump site as its
// two cameras see it, and its cameras A and B as "Demo Site A" and "Demo Site B".
void addDemoSiteCamera(capture::GstMediaPlatform& platform);

} // namespace apps
