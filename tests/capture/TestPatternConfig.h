#pragma once

#include "capture/GraphConfig.h"
#include "capture/GstMediaPlatform.h"

#include "tests/support/TestPaths.h"

// The built-in test pattern previewing with its frames grabbed on request and no audio
// preview; a capture goes through the temporary file, both files in the program folder `dir`.
inline capture::TGraphConfig testPatternConfig(const testing_support::TemporaryProgramDir& dir,
                                               bool wantCapture = false)
{
    capture::TGraphConfig config;
    config.VCapSource = QString::fromLatin1(capture::kTestPatternName);
    config.WantPreview = true;
    config.WantBitmaps = true;
    config.WantCapture = wantCapture;
    config.UseTempFile = wantCapture;
    config.WantAudioPreview = false;
    config.CaptureFileName = dir.filePath("capture.avi");
    config.TempCaptureFileName = dir.filePath("captemp.avi");
    return config;
}
