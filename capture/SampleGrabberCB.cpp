#include "capture/SampleGrabberCB.h"

#include "capture/CaptureEngine.h"

namespace capture {

TSampleGrabberCB::~TSampleGrabberCB()
{
    std::lock_guard guard(lock_);
    kept_.clear();
}

HResult TSampleGrabberCB::bufferCB(double, const FrameRef& frame)
{
    if (grabRequest_.exchange(false)) {
        {
            std::lock_guard guard(lock_);
            kept_.push_back(frame);
        }
        post_(WM_CAPBITMAP, this);
    }
    post_(WM_CAPFRAME, this);
    return hr::ok;
}

FrameRef TSampleGrabberCB::takeFrame()
{
    std::lock_guard guard(lock_);
    if (kept_.empty())
        return nullptr;
    FrameRef frame = std::move(kept_.front());
    kept_.pop_front();
    return frame;
}

} // namespace capture
