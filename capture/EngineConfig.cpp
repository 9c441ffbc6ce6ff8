/*
 * Moves the engine's settings to and from a TGraphConfig record. ApplyConfig drops the current
 * graph, copies the flags, file names and formats, resolves the stored device names against
 * freshly enumerated lists, then rebuilds the graph and restarts the preview. ReadConfig fills the
 * record back from the engine's current state and selected devices.
 */
#include "capture/CaptureEngine.h"

#include "capture/DeviceLists.h"
#include "capture/GraphConfig.h"

namespace capture {

void CaptureEngine::ApplyConfig(const TGraphConfig* config)
{
    if (!config)
        return;
    // Torn down and released first; the settings and devices below go into a graph built afresh.
    TearDownGraph();
    ReleaseGraph();

    UseTempFile = config->UseTempFile;
    WantBitmaps = config->WantBitmaps;
    DoPreallocFile = config->DoPreallocFile;
    WantCapture = config->WantCapture;
    WantPreview = config->WantPreview;
    WantDVAudio = config->WantDVAudio;
    WantAudio = config->WantAudio;
    WantAudioPreview = config->WantAudioPreview;
    PreallocFileSize = config->PreallocFileSize;
    SetDVResolution(TDVResolution(config->DVResolution));
    BitmapPixelFormat = TPixelFormat(config->PixelFormat);
    // Empty names in the record leave the engine's current file names as they are.
    if (!config->TempCaptureFileName.isEmpty())
        SetTempCaptureFileName(ownCaptureFileName(config->TempCaptureFileName));
    if (!config->CaptureFileName.isEmpty())
        CaptureFileName = ownCaptureFileName(config->CaptureFileName);

    // Enumerated first so the stored display names, numbered ones included, resolve against
    // current lists; a name no longer present gives a null device.
    EnumerateAllDevices(platform_);
    videoDevice_ =
        FindDeviceByName(platform_.deviceList(DeviceCategory::VideoInput), config->VCapSource);
    // Camera B is chosen after camera A, since it is checked against camera A's name.
    selectCameraB(config->VCapSource, config->VCapSourceB);
    audioDevice_ =
        FindDeviceByName(platform_.deviceList(DeviceCategory::AudioInput), config->ACapSource);
    audioCompressorDevice_ =
        FindDeviceByName(platform_.deviceList(DeviceCategory::AudioCompressor), config->AComp);
    videoCompressorDevice_ =
        FindDeviceByName(platform_.deviceList(DeviceCategory::VideoCompressor), config->VComp);

    // The filters are created before the compressor's saved page state and the stored modes are
    // applied to them.
    InitCaptureFilters();
    if (videoCompressor_) {
        if (auto pages = videoCompressor_->propertyPages())
            ApplySettingsState(*pages, config->VCompState);
    }
    MatchAudioMode(config->ACapMode);
    MatchVideoMode(config->VCapMode);
    // The preview starts only when the build succeeds; both change events fire either way.
    if (BuildGraph() && WantPreview)
        StartPreview();
    fire(OnChangeDevice);
    fire(OnChangeCompressor);
}

void CaptureEngine::ReadConfig(TGraphConfig* config)
{
    if (!config)
        return;
    // Cleared first, so any field not set below keeps its cleared value.
    config->Clear();
    config->WantBitmaps = WantBitmaps;
    config->WantCapture = WantCapture;
    config->WantPreview = WantPreview;
    config->WantAudio = WantAudio;
    config->WantAudioPreview = WantAudioPreview;
    config->WantDVAudio = WantDVAudio;
    config->DoPreallocFile = DoPreallocFile;
    config->UseTempFile = UseTempFile;
    config->PreallocFileSize = PreallocFileSize;
    config->TempCaptureFileName = tempCaptureFileName_;
    config->CaptureFileName = CaptureFileName;
    config->DVResolution = std::uint8_t(dvResolution_);
    config->PixelFormat = std::uint8_t(BitmapPixelFormat);
    config->ACapMode = GetCurrentAudioMode();
    config->VCapMode = GetCurrentVideoMode();
    auto pages = videoCompressor_ ? videoCompressor_->propertyPages() : nullptr;
    // Without a video compressor, or with one that has no property pages, the stored state is
    // empty.
    config->VCompState = pages ? SettingsState(*pages) : QByteArray();
    config->VCapSource = VideoDeviceName();
    config->VCapSourceB = VideoDeviceBName();
    config->ACapSource = AudioDeviceName();
    config->VComp = VideoCompressorName();
    config->AComp = AudioCompressorName();
}

} // namespace capture
