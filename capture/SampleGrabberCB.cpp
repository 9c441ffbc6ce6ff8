#include "capture/SampleGrabberCB.h"

#include "capture/CaptureEngine.h"

#include <algorithm>

namespace capture {

TSampleGrabberCB::~TSampleGrabberCB()
{
    std::lock_guard guard(lock_);
    recent_.clear();
    kept_.clear();
}

HResult TSampleGrabberCB::bufferCB(double, const FrameRef& frame)
{
    bool grabbed = false;
    std::uint64_t number = 0;
    {
        std::lock_guard guard(lock_);
        number = ++seen_;
        if (wanted_ != 0 && number >= wanted_) {
            wanted_ = 0;
            keptUpTo_ = number;
            kept_.push_back(frame);
            grabbed = true;
        }
        recent_.push_back(frame);
        if (recent_.size() > kRecentFrames)
            recent_.pop_front();
    }
    if (grabbed)
        post_(WM_CAPBITMAP, this, number);
    post_(WM_CAPFRAME, this, number);
    return hr::ok;
}

void TSampleGrabberCB::requestGrab(bool on)
{
    std::lock_guard guard(lock_);
    wanted_ = on ? seen_ + 1 : 0;
}

FrameRef TSampleGrabberCB::requestGrabAfter(std::uint64_t frame)
{
    std::lock_guard guard(lock_);
    const std::uint64_t wanted = frame + 1;
    // Asked for twice: one bitmap.
    if (wanted <= keptUpTo_)
        return nullptr;
    if (wanted > seen_ || recent_.empty()) {
        wanted_ = std::max(wanted, seen_ + 1);
        return nullptr;
    }
    // Passed already: that frame, or the oldest newer one still held.
    const std::uint64_t oldest = seen_ + 1 - recent_.size();
    const std::uint64_t number = std::max(wanted, oldest);
    keptUpTo_ = number;
    wanted_ = 0;
    return recent_[std::size_t(number - oldest)];
}

void TSampleGrabberCB::forgetRecent()
{
    std::lock_guard guard(lock_);
    recent_.clear();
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
