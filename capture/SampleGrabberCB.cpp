#include "capture/SampleGrabberCB.h"

#include "capture/CaptureEngine.h"

#include <cstring>

namespace capture {

TSampleGrabberCB::~TSampleGrabberCB()
{
    std::lock_guard guard(lock_);
    copied_.clear();
}

HResult TSampleGrabberCB::bufferCB(double, const std::uint8_t* buffer, long length)
{
    if (grabRequest_.exchange(false)) {
        FrameRef frame = pool_->take(length > 0 ? length : 0);
        if (length > 0)
            std::memcpy(frame->bytes.data(), buffer, std::size_t(length));
        {
            std::lock_guard guard(lock_);
            copied_.push_back(std::move(frame));
        }
        post_(WM_CAPBITMAP, this);
    }
    post_(WM_CAPFRAME, this);
    return hr::ok;
}

FrameRef TSampleGrabberCB::takeFrame()
{
    std::lock_guard guard(lock_);
    if (copied_.empty())
        return nullptr;
    FrameRef frame = std::move(copied_.front());
    copied_.pop_front();
    return frame;
}

} // namespace capture
