#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace capture {

// One copied frame. Blocks come from a small pool and go back to it when the last picture
// over them is gone, so frames after the first few allocate no frame-sized memory.
struct FrameBlock {
    std::vector<std::uint8_t> bytes; // keeps its capacity between frames
    long size = 0;                   // bytes of this frame
};
using FrameRef = std::shared_ptr<FrameBlock>;

class FramePool : public std::enable_shared_from_this<FramePool> {
public:
    // A block of `size` bytes: a free one, or a new one when all are in use.
    FrameRef take(long size);

private:
    void giveBack(FrameBlock* block);

    static constexpr std::size_t kKeptFree = 4;
    std::mutex lock_;
    std::vector<std::unique_ptr<FrameBlock>> free_;
};

} // namespace capture
