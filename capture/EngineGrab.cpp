#include "capture/CaptureEngine.h"

#include "capture/SampleGrabberCB.h"

#include <QScopeGuard>

#include <utility>

namespace capture {

bool CaptureEngine::GrabBitmap()
{
    const bool request = grabber_ && WantBitmaps && (previewing_ || capturing_);
    if (request && renderedFrame_ != 0) {
        // Asked for while a frame is told of: the frame after it. A late window thread gets
        // it at once, while the handler's state still belongs to it.
        if (const FrameRef passed = grabberCallback_->requestGrabAfter(renderedFrame_))
            deliverBitmap(passed);
    } else {
        grabberCallback_->requestGrab(request);
    }
    return request;
}

void CaptureEngine::handleFrame(std::uint64_t frame)
{
    grabberCallback_->toldOf(frame);
    // A handler may run the event loop and see the next frames meanwhile.
    const std::uint64_t outer = std::exchange(renderedFrame_, frame);
    const auto restore = qScopeGuard([&] { renderedFrame_ = outer; });
    fire(OnFrameRendered);
}

void CaptureEngine::handleBitmap(TSampleGrabberCB* callback)
{
    // Each message takes its own frame, also when it cannot be drawn.
    if (callback == grabberCallback_.get())
        deliverBitmap(callback->takeFrame());
}

void CaptureEngine::deliverBitmap(const FrameRef& frame)
{
    // Whatever goes wrong here loses this one bitmap, silently.
    try {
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
