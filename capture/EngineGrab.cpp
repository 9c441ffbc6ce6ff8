#include "capture/CaptureEngine.h"

#include "capture/SampleGrabberCB.h"

namespace capture {

bool CaptureEngine::GrabBitmap()
{
    const bool request = grabber_ && WantBitmaps && (previewing_ || capturing_);
    grabberCallback_->requestGrab(request);
    return request;
}

void CaptureEngine::handleFrame()
{
    fire(OnFrameRendered);
}

void CaptureEngine::handleBitmap(TSampleGrabberCB* callback)
{
    // Whatever goes wrong here loses this one bitmap, silently.
    try {
        if (callback != grabberCallback_.get() || !grabber_ || !grabber_->sampleGrabber())
            return;
        MediaFormat header;
        if (failed(grabber_->sampleGrabber()->connectedMediaType(header)))
            return;
        if (header.block != FormatBlock::VideoInfo && header.block != FormatBlock::VideoInfo2)
            return;
        TCapturedBitmap bitmap(header.width, header.height, pixelFormatOfBitCount(header.bitCount));
        const bool drawn = callback->withFrame([&](const QByteArray& frame, long size) {
            return size != 0 && drawFrame(header, frame.left(size), bitmap);
        });
        if (drawn && OnBitmapGrabbed)
            OnBitmapGrabbed(bitmap);
    } catch (...) {
    }
}

} // namespace capture
