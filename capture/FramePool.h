#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace capture {

// One frame's bytes, valid while a reference to the block lives. A block is the media
// platform's own buffer, lent without a copy (a subclass releases it), or one of a small
// pool's, which goes back when the last picture over it is gone; so frames after the first
// few allocate no frame-sized memory.
struct FrameBlock {
    virtual ~FrameBlock() = default;
    const std::uint8_t* data = nullptr;
    long size = 0;                   // bytes of this frame
    std::vector<std::uint8_t> bytes; // a pool block's memory, keeping its capacity
};
using FrameRef = std::shared_ptr<FrameBlock>;

// A picture over the frame's bytes, no copy: it holds the frame until its last copy is gone.
// Drawing on it detaches a copy, so the frame itself is never written.
QImage pictureOver(const FrameRef& frame, int width, int height, qsizetype bytesPerLine,
                   QImage::Format format);

class FramePool : public std::enable_shared_from_this<FramePool> {
public:
    // Keeps up to `keptFree` blocks given back for the next frames.
    explicit FramePool(std::size_t keptFree = 4) : keptFree_(keptFree) {}
    // A block of `size` bytes: a free one, or a new one when all are in use.
    FrameRef take(long size);

private:
    void giveBack(FrameBlock* block);

    const std::size_t keptFree_;
    std::mutex lock_;
    std::vector<std::unique_ptr<FrameBlock>> free_;
};

} // namespace capture
