#pragma once

namespace apps {

// Adds the "Demo Site" camera to the capture devices: the demo jump site as its two
// cameras see it.
void addDemoSiteCamera();

} // namespace apps
