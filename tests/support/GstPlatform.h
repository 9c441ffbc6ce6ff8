#pragma once

#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"
#include "tests/support/FakeAudioSink.h"

namespace testing_support {

// The GStreamer platform the programs run on, built for one test; audio previews play into a
// silent sink that keeps real time.
inline capture::GstMediaPlatform gstPlatform()
{
    return capture::GstMediaPlatform(fakeAudioSink());
}

// The built-in test pattern with preview and grabbed frames, without sound, as a camera's
// configuration.
inline capture::TGraphConfig testPatternConfig()
{
    capture::TGraphConfig config;
    config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantAudio = config.WantDVAudio = config.WantAudioPreview = false;
    config.PixelFormat = capture::pfDevice;
    return config;
}

} // namespace testing_support
