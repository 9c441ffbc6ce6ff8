#pragma once

#include "capture/GstMediaPlatform.h"
#include "tests/support/FakeAudioSink.h"

namespace testing_support {

// The GStreamer platform the programs run on, built for one test; audio previews play into a
// silent sink that keeps real time.
inline capture::GstMediaPlatform gstPlatform()
{
    return capture::GstMediaPlatform(fakeAudioSink());
}

} // namespace testing_support
