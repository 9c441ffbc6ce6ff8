#pragma once

#include "capture/FramePool.h"
#include "capture/MediaPlatform.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace capture {

// The frame grabber's callback: runs on the streaming thread, copies a requested frame into a
// block of the pool and posts WM_CAPBITMAP, then posts WM_CAPFRAME for every frame.
class TSampleGrabberCB final : public SampleGrabberCallback {
public:
    using Post = std::function<void(int message, TSampleGrabberCB* callback)>;
    explicit TSampleGrabberCB(Post post) : post_(std::move(post)) {}
    ~TSampleGrabberCB() override;

    HResult bufferCB(double sampleTime, const std::uint8_t* buffer, long length) override;

    void requestGrab(bool on) { grabRequest_.store(on); }

    // The oldest copied frame not yet taken, in the order of the WM_CAPBITMAP messages; null
    // when there is none.
    FrameRef takeFrame();

private:
    Post post_;
    std::atomic<bool> grabRequest_{false};
    std::shared_ptr<FramePool> pool_ = std::make_shared<FramePool>();
    std::mutex lock_;
    std::deque<FrameRef> copied_;
};

} // namespace capture
