#pragma once

#include "capture/FramePool.h"
#include "capture/MediaPlatform.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace capture {

// The frame grabber's callback: runs on the streaming thread, keeps a requested frame and
// posts WM_CAPBITMAP, then posts WM_CAPFRAME for every frame.
class TSampleGrabberCB final : public SampleGrabberCallback {
public:
    using Post = std::function<void(int message, TSampleGrabberCB* callback)>;
    explicit TSampleGrabberCB(Post post) : post_(std::move(post)) {}
    ~TSampleGrabberCB() override;

    HResult bufferCB(double sampleTime, const FrameRef& frame) override;

    void requestGrab(bool on) { grabRequest_.store(on); }

    // The oldest kept frame not yet taken, in the order of the WM_CAPBITMAP messages; null
    // when there is none.
    FrameRef takeFrame();

private:
    Post post_;
    std::atomic<bool> grabRequest_{false};
    std::mutex lock_;
    std::deque<FrameRef> kept_;
};

} // namespace capture
