/*
 * Drives the capture graph through its lifetime: starting and stopping preview and capture, a
 * periodic tick that updates frame counts and enforces the time limit, draining graph events, and
 * allocating and copying the capture file. Each state change goes through the media control that
 * mediaControl obtains. Failures are shown with ShowCapError, or raised inside StartCapture's try
 * block, whose EVideoCaptureError handler stops the graph. The flags previewing_ and capturing_
 * are the shared state. StartCapture clears previewing_ once the graph runs for capture, and
 * StopCapture and handleGraphEvents return to preview when WantPreview is set.
 */
#include "capture/CaptureEngine.h"

#include "capture/CapError.h"
#include "capture/GraphConfig.h"
#include "capture/SampleGrabberCB.h"

#include "common/MessageService.h"

namespace capture {

// A null control always comes with a failed result: noInterface when there is no graph, or when
// the graph succeeds but hands back no control.
std::shared_ptr<MediaControl> CaptureEngine::mediaControl(HResult& result)
{
    std::shared_ptr<MediaControl> control;
    result = graph_ ? graph_->mediaControl(control) : hr::noInterface;
    if (succeeded(result) && !control)
        result = hr::noInterface;
    return control;
}

// A missing control keeps the failed result from mediaControl, so it is reported under errorText
// like a failed stop.
bool CaptureEngine::stopGraph(const QString& errorText)
{
    HResult result = 0;
    const auto control = mediaControl(result);
    if (control)
        result = control->stop();
    if (failed(result)) {
        ShowCapError(messages_, errorText, result);
        return false;
    }
    return true;
}

// Starts or stops the streams that write the capture file, while the graph runs.
bool CaptureEngine::captureStreamControl(bool start)
{
    // Without a graph nothing is touched and false is returned.
    if (!graph_)
        return false;
    bool result = false;
    if (mux_) {
        // Each input pin of the mux that offers stream control is started or stopped at once. The
        // return value is the outcome for the last such pin, so it is false when the mux has no
        // controllable input.
        for (const PinPtr& pin : mux_->pins()) {
            StreamControl* control =
                pin->direction() == PinDirection::Input ? pin->streamControl() : nullptr;
            if (control)
                result = succeeded(start ? control->startNow() : control->stopNow(false));
        }
    }
    // Only the first output pin of the filter named MySmartTee is handled, whether or not it
    // offers stream control. Its outcome does not affect the return value, and stopping passes
    // true where the mux pins pass false.
    if (const FilterPtr tee = graph_->findFilterByName(QStringLiteral("MySmartTee"))) {
        for (const PinPtr& pin : tee->pins()) {
            if (pin->direction() != PinDirection::Output)
                continue;
            if (StreamControl* control = pin->streamControl())
                start ? control->startNow() : control->stopNow(true);
            break;
        }
    }
    return result;
}

bool CaptureEngine::StartPreview()
{
    // With a graph already previewing there is nothing to do, and success is reported.
    if (graph_ && previewing_)
        return true;
    if (!BuildGraph())
        return false;
    // With capture wanted, the file-writing streams are stopped before the graph runs, so the
    // preview run does not write the file.
    if (WantCapture)
        captureStreamControl(false);
    HResult result = 0;
    const auto control = mediaControl(result);
    if (control) {
        result = control->run();
        // A failed run still stops the control before the error is shown.
        if (failed(result))
            control->stop();
    }
    if (failed(result)) {
        ShowCapError(messages_, QStringLiteral("Error %x: Cannot run preview graph!"), result);
        return false;
    }
    // previewing_ is set only after a successful run, so any failure leaves it false.
    previewing_ = true;
    fire(OnStartPreview);
    return true;
}

bool CaptureEngine::StopPreview()
{
    if (!previewing_)
        return false;
    if (graph_ && !stopGraph(QStringLiteral("Error %x: Cannot stop preview graph!")))
        return false;
    grabberCallback_->forgetRecent();
    {
        std::lock_guard guard(previewLock_);
        previewFrame_ = QImage();
    }
    repaintControl();
    fire(OnStopPreview);
    // previewing_ is cleared only after OnStopPreview fires, so handlers still see the preview as
    // running.
    previewing_ = false;
    return true;
}

bool CaptureEngine::StartCapture(bool confirm)
{
    if (!WantCapture)
        return false;
    if (capturing_)
        return true;
    // The tick timer is off while the graph is built and started, and is turned on only once
    // capture runs.
    setTickTimer(false);
    if (!BuildGraph())
        return false;
    framesCaptured_ = 0;
    framesDropped_ = 0;
    // Chooses the path below. With stream control the graph runs at once with the file streams
    // held back, and they start after confirmation. Without it the graph is only paused and is run
    // after confirmation.
    const bool streamControl = captureStreamControl(false);

    HResult result = 0;
    const auto control = mediaControl(result);
    if (!control) {
        ShowCapError(messages_, QStringLiteral("Error %x: Can't get IMediaControl!"), result);
        return false;
    }
    try {
        result = streamControl ? control->run() : control->pause();
        if (failed(result))
            RaiseCapError(messages_, QStringLiteral("Error %x: Cannot run graph!"), result);
        // The graph is now running or paused for capture, so it no longer counts as a preview.
        previewing_ = false;

        if (confirm && !messages_.askYesNo(QStringLiteral("Starting capture!"))) {
            control->stop();
            if (WantPreview)
                StartPreview();
            return false;
        }

        if (streamControl) {
            // The dropped-frame interface is looked up once, first on the interleaved capture
            // output and then on the video one. If both fail the pointer is reset, and tick skips
            // counting.
            if (!droppedFrames_ &&
                failed(builder_->findDroppedFrames(PinCategory::Capture, MediaKind::Interleaved,
                                                   videoFilter_, droppedFrames_)) &&
                failed(builder_->findDroppedFrames(PinCategory::Capture, MediaKind::Video,
                                                   videoFilter_, droppedFrames_)))
                droppedFrames_.reset();
            captureStreamControl(true);
            // The counters at the start become the base that tick subtracts. For example, 120
            // dropped at the start and 125 read later report 5.
            if (droppedFrames_) {
                droppedFrames_->dropped(baseDropped_);
                droppedFrames_->notDropped(baseCaptured_);
            }
        } else {
            result = control->run();
            if (failed(result))
                RaiseCapError(messages_, QStringLiteral("Error %x: Cannot run graph!"), result);
        }
    } catch (const EVideoCaptureError&) {
        control->stop();
        return false;
    }

    // tick measures captureTime_ from this moment, taken after the graph runs.
    startTime_ = platform_.tickCount();
    setTickTimer(true);
    capturing_ = true;
    try {
        fire(OnStartCapture);
    } catch (...) {
        // A failing handler does not undo a running recording.
    }
    return true;
}

bool CaptureEngine::StopCapture()
{
    if (!capturing_)
        return false;
    // The tick timer stops before the graph does, so tick no longer runs for this capture.
    setTickTimer(false);
    if (!graph_)
        return false;
    if (!stopGraph(QStringLiteral("Error %x: Cannot stop graph!")))
        return false;
    stopTime_ = platform_.tickCount();
    capturing_ = false;
    previewing_ = false;

    // With a temporary file, the recording is copied to CaptureFileName, and the temporary file in
    // the program folder is removed only if that copy succeeded.
    if (UseTempFile && SaveCaptureFile(CaptureFileName))
        removeCaptureFile(captureFilePath(programDir_, tempCaptureFileName_));

    try {
        // A last progress event reports the counts as the final tick left them.
        fire(OnCaptureProgress);
    } catch (...) {
        // The recording is stopped and saved whatever the handler does.
    }
    {
        std::lock_guard guard(previewLock_);
        previewFrame_ = QImage();
    }
    repaintControl();
    fire(OnStopCapture);
    if (WantPreview)
        StartPreview();
    return true;
}

// Runs on the tick timer; captureTime_ is updated even when no capture runs.
void CaptureEngine::tick()
{
    captureTime_ = platform_.tickCount() - startTime_;
    if (droppedFrames_ && capturing_) {
        const bool read = succeeded(droppedFrames_->dropped(framesDropped_)) &&
                          succeeded(droppedFrames_->notDropped(framesCaptured_));
        // Both counters are rebased only when both reads succeed.
        if (read) {
            framesDropped_ -= baseDropped_;
            framesCaptured_ -= baseCaptured_;
        }
    }
    if (!capturing_)
        return;
    // The time limit is compared in whole seconds. With TimeLimit 60, a captureTime_ of 59999
    // gives 59 and capture goes on, while 60000 stops it.
    if (UseTimeLimit && captureTime_ / 1000 >= std::uint32_t(TimeLimit)) {
        StopCapture();
        if (WantPreview)
            StartPreview();
    } else {
        fire(OnCaptureProgress);
    }
}

void CaptureEngine::handleGraphEvents()
{
    // The flags are remembered so that a state change made by the events below restarts preview
    // once, after the queue is drained.
    const bool wasCapturing = capturing_;
    const bool wasPreviewing = previewing_;
    // A handler may tear the graph down; the events of this graph are still drained.
    const std::shared_ptr<MediaEvents> events = events_;
    if (!events)
        return;
    long code = 0, param1 = 0, param2 = 0;
    // The loop ends once getEvent fails; events with other codes are taken and ignored.
    while (succeeded(events->getEvent(code, param1, param2))) {
        if (code == event::errorAbort) {
            StopCapture();
            fire(OnAborted);
        } else if (code == event::deviceLost) {
            // Handlers hear of a lost device before capture and preview are stopped.
            fire(OnDeviceLost);
            StopCapture();
            StopPreview();
        }
    }
    if ((capturing_ != wasCapturing || previewing_ != wasPreviewing) && WantPreview)
        StartPreview();
}

bool CaptureEngine::AllocCaptureFile(std::uint32_t sizeMB)
{
    // A builder is created on first use and then kept; a failed creation leaves none.
    if (!builder_ && (failed(platform_.createGraphBuilder(builder_)) || !builder_)) {
        builder_.reset();
        return false;
    }
    // Megabytes become bytes in 64 bits: 4096 MB gives 4294967296, which 32 bits cannot hold.
    return succeeded(builder_->allocCapFile(outputFileName_, std::int64_t(sizeMB) * 1048576));
}

bool CaptureEngine::SaveCaptureFile(const QString& fileName)
{
    // Needs a current output file and a destination that replaceableCaptureFile accepts. The copy
    // uses a fresh builder each time, and any exception counts as failure.
    if (outputFileName_.isEmpty() ||
        !replaceableCaptureFile(captureFilePath(programDir_, fileName)))
        return false;
    try {
        CaptureGraphBuilderPtr builder;
        if (failed(platform_.createGraphBuilder(builder)) || !builder)
            return false;
        return succeeded(builder->copyCaptureFile(outputFileName_,
                                                  captureFilePath(programDir_, fileName), true));
    } catch (...) {
        return false;
    }
}

} // namespace capture
