#pragma once

#include "capture/FramePool.h"
#include "capture/MediaPlatform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    // passed already, it comes back at once from the frames held (else null, and it comes with
    // WM_CAPBITMAP); a run stored frame by frame has no hole then. A frame no longer held is
    // lost: null, and no other frame comes in its place.
    FrameRef requestGrabAfter(std::uint64_t frame);
    // The window thread is told of `frame` now: how far behind it is.
    void toldOf(std::uint64_t frame);
    // Lets go of the newest frames (the graph stops).
    void forgetRecent();

    // The oldest kept frame not yet taken, in the order of the WM_CAPBITMAP messages; null
    // when there is none.
    FrameRef takeFrame();

private:
    // The newest frames are held as the platform lent them (120 ms at 25 frames per second).
    static constexpr std::size_t kLentFrames = 3;
    // While the window thread asks for frames (at least every second frame it is told of) and
    // falls further behind, the older ones it has not had yet are held as copies in a pool of
    // blocks (2 s at 25 frames per second, at most 64 MB), so a busy machine loses no frame of
    // a recording and nothing frame-sized is allocated per frame once the pool has grown.
    static constexpr std::size_t kBacklogFrames = 50;
    static constexpr long kBacklogBytes = 64L << 20;

    // The frame `number` just came: the one that stops being lent is copied when a late
    // request will still want it, else it and the older ones are let go.
    void age(std::uint64_t number);

    Post post_;
    std::mutex lock_;
    std::uint64_t seen_ = 0;      // frames through the grabber
    std::uint64_t wanted_ = 0;    // the frame a request waits for; 0 for none
    std::uint64_t keptUpTo_ = 0;  // the newest kept frame
    std::uint64_t lastAsked_ = 0; // the frame told of at the latest request after one
    std::uint64_t toldOf_ = 0;    // the newest frame the window thread was told of
    std::deque<FrameRef> recent_; // the newest frames, the last one numbered seen_
    std::deque<FrameRef> kept_;
    std::shared_ptr<FramePool> pool_ = std::make_shared<FramePool>(kBacklogFrames);
};

} // namespace capture
