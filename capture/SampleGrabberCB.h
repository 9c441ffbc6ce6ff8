#pragma once

#include "capture/FramePool.h"
#include "capture/MediaPlatform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace capture {

// The frame grabber's callback: runs on the streaming thread, numbers the frames, keeps a
// requested frame and posts WM_CAPBITMAP, then posts WM_CAPFRAME for every frame.
class TSampleGrabberCB final : public SampleGrabberCallback {
public:
    // `frame`: the number of the frame a WM_CAPFRAME tells of (1 for the first).
    using Post = std::function<void(int message, TSampleGrabberCB* callback, std::uint64_t frame)>;
    explicit TSampleGrabberCB(Post post) : post_(std::move(post)) {}
    ~TSampleGrabberCB() override;

    HResult bufferCB(double sampleTime, const FrameRef& frame) override;

    // Asks for the next frame to come; `false` withdraws a request not yet met.
    void requestGrab(bool on);
    // Asks for the frame after `frame`. When the window thread is late and that frame has
    // passed already, it comes back at once from the few newest frames (else null, and it
    // comes with WM_CAPBITMAP); a run stored frame by frame has no hole then.
    FrameRef requestGrabAfter(std::uint64_t frame);
    // Lets go of the newest frames (the graph stops).
    void forgetRecent();

    // The oldest kept frame not yet taken, in the order of the WM_CAPBITMAP messages; null
    // when there is none.
    FrameRef takeFrame();

private:
    // Frames a late request can still be met from: 120 ms at 25 frames per second.
    static constexpr std::size_t kRecentFrames = 3;

    Post post_;
    std::mutex lock_;
    std::uint64_t seen_ = 0;      // frames through the grabber
    std::uint64_t wanted_ = 0;    // the frame a request waits for; 0 for none
    std::uint64_t keptUpTo_ = 0;  // the newest kept frame
    std::deque<FrameRef> recent_; // the newest frames, the last one numbered seen_
    std::deque<FrameRef> kept_;
};

} // namespace capture
