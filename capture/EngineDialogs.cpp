/*
 * Finds which settings dialogs the current devices offer and shows them. detectDialogs builds a
 * bit set with one bit per TCapDialog value. ShowDialog checks a kind against AvailableDialogs
 * before acting. A filter's dialog counts only when its property pages list at least one control.
 * The format dialogs list names from the mode functions and apply a choice through SelectVideoMode
 * or SelectAudioMode. The dialogs that change formats stop preview or tear down the graph first,
 * then restart preview when WantPreview is set.
 */
#include "capture/CaptureEngine.h"

#include "capture/CapDialogs.h"

namespace capture {

namespace {

// Pages with at least one control.
std::shared_ptr<PropertyPages> pagesOf(const FilterPtr& filter)
{
    // A missing filter, no pages, a failed query or an empty list all give null, so callers test a
    // single pointer.
    std::shared_ptr<PropertyPages> pages = filter ? filter->propertyPages() : nullptr;
    std::vector<DeviceControl> controls;
    if (!pages || failed(pages->controls(controls)) || controls.empty())
        return nullptr;
    return pages;
}

} // namespace

std::uint16_t CaptureEngine::detectDialogs()
{
    std::uint16_t set = 0;
    // Each kind sets the bit at its enum value, so a kind whose value is 3 sets bit value 8.
    const auto add = [&set](TCapDialog dialog) { set |= std::uint16_t(1u << int(dialog)); };
    // No device here has the old driver dialogs (0, 1, 2), a crossbar or a tuner (4, 5,
    // 7, 8); a device's one output is its capture output, so 10 needs a preview output.
    if (!videoFilter_)
        return set;
    if (pagesOf(videoFilter_))
        add(cdVideoCaptureFilter);
    if (VideoModeCount() > 0)
        add(cdVideoCapturePin);
    std::shared_ptr<StreamConfig> preview;
    // The preview-pin dialog exists only when the builder finds a preview stream config on the
    // video filter.
    if (builder_ &&
        succeeded(builder_->findStreamConfig(PinCategory::Preview, MediaKind::Video, videoFilter_,
                                             preview)) &&
        preview)
        add(cdVideoPreviewPin);
    if (pagesOf(videoCompressor_))
        add(cdVideoCompressor);
    // Audio dialogs are offered only with an audio filter. The video compressor needs no such
    // guard, since pagesOf returns null for a null filter.
    if (audioFilter_) {
        if (pagesOf(audioFilter_))
            add(cdAudioCaptureFilter);
        if (pagesOf(audioCompressor_))
            add(cdAudioCompressor);
        if (AudioModeCount() > 0)
            add(cdAudioCapturePin);
    }
    return set;
}

// Maps the four filter-backed kinds to their filters. Pin kinds give null, so DialogControls
// returns an empty list for them.
FilterPtr CaptureEngine::pagesFilter(TCapDialog kind) const
{
    switch (kind) {
    case cdVideoCaptureFilter:
        return videoFilter_;
    case cdAudioCaptureFilter:
        return audioFilter_;
    case cdVideoCompressor:
        return videoCompressor_;
    case cdAudioCompressor:
        return audioCompressor_;
    default:
        return nullptr;
    }
}

std::vector<DeviceControl> CaptureEngine::DialogControls(TCapDialog Kind)
{
    std::vector<DeviceControl> controls;
    if (auto pages = pagesOf(pagesFilter(Kind)))
        pages->controls(controls);
    return controls;
}

bool CaptureEngine::ShowDialog(TCapDialog Kind)
{
    // Kinds out of range or missing from AvailableDialogs are refused with false, and so is any
    // request during capture. Every other case returns true, even when no pages were shown.
    if (int(Kind) < 0 || int(Kind) >= kCapDialogCount || !hasDialog(AvailableDialogs, Kind) ||
        capturing_)
        return false;
    switch (Kind) {
    case cdVideoCaptureFilter:
        if (auto pages = pagesOf(videoFilter_))
            showPropertyFrame(*pages);
        break;
    case cdAudioCaptureFilter:
        if (auto pages = pagesOf(audioFilter_))
            showPropertyFrame(*pages);
        break;
    case cdVideoCapturePin:
    case cdVideoPreviewPin: {
        // Both video pin kinds show the same format list. The graph is torn down before the list
        // opens, and preview restarts afterwards when wanted.
        TearDownGraph();
        QStringList names;
        for (int i = 0; i < VideoModeCount(); ++i)
            names << VideoModeName(GetVideoMode(i));
        FormatPages pages(names, CurrentVideoModeIndex(),
                          [this](int index) { return SelectVideoMode(index); });
        showPropertyFrame(pages);
        if (WantPreview)
            StartPreview();
        break;
    }
    case cdAudioCapturePin: {
        StopPreview();
        QStringList names;
        int current = -1;
        const TACapMode now = GetCurrentAudioMode();
        for (int i = 0; i < AudioModeCount(); ++i) {
            const TACapMode mode = GetAudioMode(i);
            names << AudioModeName(mode);
            // The first mode equal to the current one is marked; with no match the index stays -1.
            if (current < 0 && mode == now)
                current = i;
        }
        FormatPages pages(names, current, [this](int index) { return SelectAudioMode(index); });
        showPropertyFrame(pages);
        if (WantPreview)
            StartPreview();
        break;
    }
    case cdVideoCompressor:
    case cdAudioCompressor: {
        StopPreview();
        if (auto pages = pagesOf(Kind == cdVideoCompressor ? videoCompressor_ : audioCompressor_))
            showPropertyFrame(*pages);
        if (WantPreview)
            StartPreview();
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace capture
