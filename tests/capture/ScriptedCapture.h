/*
 * Test fixture that gives each test a CaptureEngine on a ScriptedMediaPlatform, with a recorder
 * for message boxes and a temporary folder for capture files. Each engine handler appends its name
 * to log, counts a rendered frame, or stores a grabbed bitmap and its format, so tests compare log
 * against expected sequences. Tests call apply with a camConfig; this starts the preview and then
 * empties log, so only later steps are checked.
 */
#pragma once

#include "capture/CaptureEngine.h"
#include "capture/GraphConfig.h"
#include "tests/support/ScriptedMediaPlatform.h"

#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// An engine on the scripted platform, with one camera "Cam" (two YUY2 modes and one RGB 24
// mode) and the boxes recorded.
class ScriptedCapture : public ::testing::Test {
protected:
    using Platform = capture::ScriptedMediaPlatform;

    ScriptedCapture()
    {
        platform.addVideoDevice(
            "Cam", {Platform::videoCapability(capture::subtype::yuy2, 640, 480, 16, 30),
                    Platform::videoCapability(capture::subtype::yuy2, 320, 240, 16, 30),
                    Platform::videoCapability(capture::subtype::rgb24, 640, 480, 24, 25)});
        // engine is declared after dir, platform and boxes, so it is destroyed before them.
        engine = std::make_unique<capture::CaptureEngine>(platform, boxes, dir.folder());
        engine->OnStartPreview = [this](auto&) { log << "StartPreview"; };
        engine->OnStopPreview = [this](auto&) { log << "StopPreview"; };
        engine->OnStartCapture = [this](auto&) { log << "StartCapture"; };
        engine->OnStopCapture = [this](auto&) { log << "StopCapture"; };
        engine->OnCaptureProgress = [this](auto&) { log << "Progress"; };
        engine->OnAborted = [this](auto&) { log << "Aborted"; };
        engine->OnDeviceLost = [this](auto&) { log << "DeviceLost"; };
        engine->OnChangeDevice = [this](auto&) { log << "ChangeDevice"; };
        engine->OnChangeVCapMode = [this](auto&) { log << "ChangeVCapMode"; };
        engine->OnFrameRendered = [this](auto&) { ++framesRendered; };
        // Stores each grabbed bitmap together with its pixel format, for tests on grabbed frames.
        engine->OnBitmapGrabbed = [this](capture::TCapturedBitmap& bitmap) {
            bitmaps.push_back(bitmap);
            formats.push_back(bitmap.PixelFormat());
        };
    }
    // A configuration for "Cam" without audio; the preview starts when it is applied.
    capture::TGraphConfig camConfig(bool wantCapture = false) const
    {
        capture::TGraphConfig config;
        // Starts from the configuration loaded from empty text, then overrides only the fields
        // these tests depend on.
        config.LoadFromText(QString());
        config.VCapSource = "Cam";
        config.WantAudio = false;
        config.WantDVAudio = false;
        config.WantAudioPreview = false;
        config.WantCapture = wantCapture;
        // The temporary file is used exactly when capture is wanted, so both captemp.avi and
        // capture.avi lie in the test folder.
        config.UseTempFile = wantCapture;
        config.DoPreallocFile = false;
        config.CaptureFileName = dir.filePath("capture.avi");
        config.TempCaptureFileName = dir.filePath("captemp.avi");
        return config;
    }
    void apply(const capture::TGraphConfig& config)
    {
        engine->ApplyConfig(&config);
        // Clearing after ApplyConfig drops the handler calls made while building and starting the
        // preview.
        log.clear();
    }
    void processEvents() { QCoreApplication::processEvents(); }

    testing_support::TemporaryProgramDir dir; // the capture files' folder
    Platform platform;
    testing_support::ScriptedMessages boxes;
    std::unique_ptr<capture::CaptureEngine> engine;
    QStringList log;
    int framesRendered = 0;
    std::vector<QImage> bitmaps;
    std::vector<capture::TPixelFormat> formats;
};
