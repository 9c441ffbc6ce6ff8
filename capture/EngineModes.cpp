/*
 * Lists, reads and selects video and audio capture formats. When IsDVDevice holds, video modes
 * come from the fixed kDVSizes table of four rows. Otherwise they come from the video stream
 * config's capability list, and audio modes always come from the audio stream config. Getters
 * return a default mode for an out-of-range index or a failed query. The Match functions first
 * compare against the current mode, then select the first equal entry. The Select functions refuse
 * while capturing, and fire a change event when a config format is set.
 */
#include "capture/CaptureEngine.h"

namespace capture {

namespace {

// Valid rows of kDVSizes, matching the count of 4 that VideoModeCount reports for DV devices.
bool isDVIndex(int index)
{
    return index >= 0 && index < 4;
}

int countOf(const std::shared_ptr<StreamConfig>& config)
{
    int count = 0;
    // A missing config, a failed query or a negative count all mean zero modes.
    if (!config || failed(config->capabilityCount(count)) || count < 0)
        return 0;
    return count;
}

} // namespace

int CaptureEngine::VideoModeCount()
{
    if (IsDVDevice())
        return 4;
    return countOf(videoConfig_);
}

TVCapMode CaptureEngine::GetVideoMode(int index)
{
    TVCapMode mode;
    if (IsDVDevice()) {
        if (isDVIndex(index)) {
            mode.Width = kDVSizes[index].width;
            mode.Height = kDVSizes[index].height;
            mode.BitCount = kDVBitCount;
        }
        return mode;
    }
    MediaFormat format;
    FrameIntervals intervals;
    // The count is queried again on each call, so the index is checked against the current list.
    if (index >= 0 && index < countOf(videoConfig_) &&
        succeeded(videoConfig_->capability(index, format, intervals)))
        mode = videoModeOf(format, &intervals);
    return mode;
}

TVCapMode CaptureEngine::GetCurrentVideoMode()
{
    TVCapMode mode;
    if (!IsDVDevice()) {
        MediaFormat format;
        if (videoConfig_ && succeeded(videoConfig_->getFormat(format)))
            mode = videoModeOf(format, nullptr);
        return mode;
    }
    int value = 0;
    // For DV the current size comes from the decoder's resolution, matched against displayValue.
    // If several rows matched, the last would win; no match leaves the default mode.
    if (dvDecoder_ && dvDecoder_->dvDecoder() &&
        succeeded(dvDecoder_->dvDecoder()->resolution(value))) {
        for (const DVSize& row : kDVSizes) {
            if (row.displayValue == value) {
                mode.Width = row.width;
                mode.Height = row.height;
                mode.BitCount = kDVBitCount;
            }
        }
    }
    return mode;
}

bool CaptureEngine::SelectVideoMode(int index)
{
    if (capturing_)
        return false;
    // The graph is torn down before any format change.
    TearDownGraph();
    if (IsDVDevice()) {
        // Applied by the next build.
        if (isDVIndex(index))
            dvResolution_ = kDVSizes[index].resolution;
        // Returns false for DV even when a resolution was stored, and fires no change event.
        return false;
    }
    MediaFormat format;
    FrameIntervals intervals;
    if (index < 0 || index >= countOf(videoConfig_) ||
        failed(videoConfig_->capability(index, format, intervals)) ||
        failed(videoConfig_->setFormat(format)))
        return false;
    fire(OnChangeVCapMode);
    return true;
}

bool CaptureEngine::MatchVideoMode(const TVCapMode& mode)
{
    // A mode that is already current counts as matched without reselecting; otherwise only the
    // first equal mode is tried.
    if (SameVideoMode(mode, GetCurrentVideoMode()))
        return true;
    const int count = VideoModeCount();
    for (int i = 0; i < count; ++i) {
        if (SameVideoMode(mode, GetVideoMode(i)))
            return SelectVideoMode(i);
    }
    return false;
}

int CaptureEngine::CurrentVideoModeIndex()
{
    const TVCapMode current = GetCurrentVideoMode();
    const int count = VideoModeCount();
    for (int i = 0; i < count; ++i) {
        if (SameVideoMode(GetVideoMode(i), current))
            return i;
    }
    return -1;
}

int CaptureEngine::AudioModeCount()
{
    return countOf(audioConfig_);
}

TACapMode CaptureEngine::GetAudioMode(int index)
{
    MediaFormat format;
    FrameIntervals intervals;
    if (index < 0 || index >= countOf(audioConfig_) ||
        failed(audioConfig_->capability(index, format, intervals)))
        return {};
    return audioModeOf(format);
}

TACapMode CaptureEngine::GetCurrentAudioMode()
{
    MediaFormat format;
    if (!audioConfig_ || failed(audioConfig_->getFormat(format)))
        return {};
    return audioModeOf(format);
}

bool CaptureEngine::SelectAudioMode(int index)
{
    if (capturing_)
        return false;
    // Preview restarts if it was running before, whether or not the format took.
    const bool wasPreviewing = previewing_;
    bool result = false;
    MediaFormat format;
    FrameIntervals intervals;
    if (index >= 0 && index < countOf(audioConfig_) &&
        succeeded(audioConfig_->capability(index, format, intervals))) {
        // Preview stops only once the index is known to be valid. With a bad index, a running
        // preview stays untouched, and the StartPreview below returns at once.
        StopPreview();
        result = succeeded(audioConfig_->setFormat(format));
    }
    if (wasPreviewing)
        StartPreview();
    if (result)
        fire(OnChangeACapMode);
    return result;
}

bool CaptureEngine::MatchAudioMode(const TACapMode& mode)
{
    if (SameAudioMode(mode, GetCurrentAudioMode()))
        return true;
    const int count = AudioModeCount();
    for (int i = 0; i < count; ++i) {
        if (SameAudioMode(mode, GetAudioMode(i)))
            return SelectAudioMode(i);
    }
    return false;
}

} // namespace capture
