#include "capture/SampleGrabberCB.h"

#include "capture/CaptureEngine.h"

#include <cstring>

namespace capture {

TSampleGrabberCB::~TSampleGrabberCB()
{
    std::lock_guard guard(lock_);
    frameSize_ = 0;
    frameBuffer_.clear();
}

HResult TSampleGrabberCB::bufferCB(double, const std::uint8_t* buffer, long length)
{
    if (grabRequest_.exchange(false)) {
        {
            std::lock_guard guard(lock_);
            // The buffer is reused; resize only reallocates when the frame grows.
            frameBuffer_.resize(length);
            frameSize_ = length;
            if (length > 0)
                std::memcpy(frameBuffer_.data(), buffer, std::size_t(length));
        }
        post_(WM_CAPBITMAP, this);
    }
    post_(WM_CAPFRAME, this);
    return hr::ok;
}

} // namespace capture
