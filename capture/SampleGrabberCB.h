#pragma once

#include "capture/MediaPlatform.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>

namespace capture {

// The frame grabber's callback: runs on the streaming thread, copies a requested frame
// under the lock and posts WM_CAPBITMAP, then posts WM_CAPFRAME for every frame.
class TSampleGrabberCB final : public SampleGrabberCallback {
public:
    using Post = std::function<void(int message, TSampleGrabberCB* callback)>;
    explicit TSampleGrabberCB(Post post) : post_(std::move(post)) {}
    ~TSampleGrabberCB() override;

    HResult bufferCB(double sampleTime, const std::uint8_t* buffer, long length) override;

    void requestGrab(bool on) { grabRequest_.store(on); }

    // The last copied frame; empty before the first copy.
    template <typename Use> auto withFrame(Use&& use)
    {
        std::lock_guard guard(lock_);
        return use(frameBuffer_, frameSize_);
    }

private:
    Post post_;
    std::atomic<bool> grabRequest_{false};
    std::mutex lock_;
    QByteArray frameBuffer_;
    long frameSize_ = 0;
};

} // namespace capture
