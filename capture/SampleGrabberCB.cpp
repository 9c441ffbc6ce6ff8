/*
 * Numbers each frame on the streaming thread, keeps it when a grab request is due, and posts its
 * messages once the lock is released. requestGrab and requestGrabAfter set wanted_, which bufferCB
 * meets with the first frame at or past it; requestGrabAfter may instead hand back a frame still
 * held in recent_. After every frame age trims recent_, copying frames into the pool while the
 * window thread keeps asking. takeFrame hands kept frames out in arrival order.
 */
#include "capture/SampleGrabberCB.h"

#include "capture/CaptureEngine.h"

#include <algorithm>
#include <cstring>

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
        age(number);
    }
    // Posting happens outside the lock, so a receiver that calls back into takeFrame or
    // requestGrab does not block on lock_.
    if (grabbed)
        post_(WM_CAPBITMAP, this, number);
    post_(WM_CAPFRAME, this, number);
    return hr::ok;
}

void TSampleGrabberCB::age(std::uint64_t number)
{
    if (recent_.size() <= kLentFrames)
        return;
    // Index of frame number - 3, the one that has just stopped being lent: with four frames held
    // and number 10, index 0 holds frame 7.
    const std::size_t aged = recent_.size() - 1 - kLentFrames;
    const bool asking = lastAsked_ != 0 && lastAsked_ + 2 >= toldOf_;
    // Nobody is asking, or the frame is at or before the newest kept one, so no late request can
    // want it or anything older.
    if (!asking || number - kLentFrames <= keptUpTo_) {
        recent_.erase(recent_.begin(), recent_.begin() + std::ptrdiff_t(aged) + 1);
        return;
    }
    const long size = recent_[aged]->size;
    FrameRef copy = pool_->take(size);
    std::memcpy(copy->bytes.data(), recent_[aged]->data, std::size_t(size));
    recent_[aged] = std::move(copy);
    // A 720 x 576 two-byte frame is 829440 bytes: 64 MB holds 80 of them, clamped to 50; a frame
    // above 16 MB still leaves 4 held.
    const std::size_t limit = std::clamp<std::size_t>(
        std::size_t(kBacklogBytes / std::max(size, 1L)), kLentFrames + 1, kBacklogFrames);
    while (recent_.size() > limit)
        recent_.pop_front();
}

void TSampleGrabberCB::requestGrab(bool on)
{
    std::lock_guard guard(lock_);
    wanted_ = on ? seen_ + 1 : 0;
}

FrameRef TSampleGrabberCB::requestGrabAfter(std::uint64_t frame)
{
    std::lock_guard guard(lock_);
    lastAsked_ = std::max(lastAsked_, frame);
    const std::uint64_t wanted = frame + 1;
    // Asked for twice: one bitmap.
    if (wanted <= keptUpTo_)
        return nullptr;
    if (wanted > seen_ || recent_.empty()) {
        // The frame has not come yet: bufferCB keeps it on arrival, or the next frame if a later
        // one was already asked for.
        wanted_ = std::max(wanted, seen_ + 1);
        return nullptr;
    }
    wanted_ = 0;
    // Passed already. Another frame in its place would shift the run's time.
    const std::uint64_t oldest = seen_ + 1 - recent_.size();
    if (wanted < oldest)
        return nullptr;
    keptUpTo_ = wanted;
    // With seen_ 10 and five frames held, oldest is 6, so frame 8 sits at index 2.
    return recent_[std::size_t(wanted - oldest)];
}

void TSampleGrabberCB::toldOf(std::uint64_t frame)
{
    std::lock_guard guard(lock_);
    toldOf_ = std::max(toldOf_, frame);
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
