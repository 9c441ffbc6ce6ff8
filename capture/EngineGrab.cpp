#include "capture/CaptureEngine.h"

#include "capture/SampleGrabberCB.h"

#include <QScopeGuard>

#include <utility>

namespace capture {

bool CaptureEngine::GrabBitmap()
{
    const bool request = grabber_ && WantBitmaps && (previewing_ || capturing_);
    // Asked for while a frame is told of: the frame after it, even when the window thread
    // is late and it has passed already.
    if (request && renderedFrame_ != 0)
        grabberCallback_->requestGrabAfter(renderedFrame_);
    else
        grabberCallback_->requestGrab(request);
    return request;
}

void CaptureEngine::handleFrame(std::uint64_t frame)
{
    // A handler may run the event loop and see the next frames meanwhile.
    const std::uint64_t outer = std::exchange(renderedFrame_, frame);
    const auto restore = qScopeGuard([&] { renderedFrame_ = outer; });
    fire(OnFrameRendered);
}

void CaptureEngine::handleBitmap(TSampleGrabberCB* callback)
{
    // Whatever goes wrong here loses this one bitmap, silently.
    try {
        if (callback != grabberCallback_.get())
            return;
        // Each message takes its own frame, also when it cannot be drawn.
        const FrameRef frame = callback->takeFrame();
        if (!frame || frame->size == 0 || !grabber_ || !grabber_->sampleGrabber())
            return;
        MediaFormat header;
        if (failed(grabber_->sampleGrabber()->connectedMediaType(header)))
            return;
        if (header.block != FormatBlock::VideoInfo && header.block != FormatBlock::VideoInfo2)
            return;
        const TPixelFormat pixelFormat = pixelFormatOfBitCount(header.bitCount);
        TCapturedBitmap bitmap(frameImage(header, frame, pixelFormat), pixelFormat);
        if (!bitmap.isNull() && OnBitmapGrabbed)
            OnBitmapGrabbed(bitmap);
    } catch (...) {
    }
}

} // namespace capture
