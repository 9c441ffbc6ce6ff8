/*
 * Lends reusable frame blocks from a pool and wraps frames as pictures without copying. Each
 * picture and each FrameRef keeps its block alive. The block's deleter hands it back to the pool,
 * which keeps up to keptFree_ of them.
 */
#include "capture/FramePool.h"

namespace capture {

namespace {

// Cleanup hook handed to QImage: deleting the heap FrameRef drops the picture's hold on the frame.
void releaseFrame(void* frame)
{
    delete static_cast<FrameRef*>(frame);
}

} // namespace

QImage pictureOver(const FrameRef& frame, int width, int height, qsizetype bytesPerLine,
                   QImage::Format format)
{
    auto* held = new FrameRef(frame);
    QImage picture(frame->data, width, height, bytesPerLine, format, &releaseFrame, held);
    // When the picture is null the extra reference is freed here.
    if (picture.isNull())
        delete held;
    return picture;
}

FrameRef FramePool::take(long size)
{
    std::unique_ptr<FrameBlock> block;
    {
        std::lock_guard guard(lock_);
        if (!free_.empty()) {
            block = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!block)
        block = std::make_unique<FrameBlock>();
    // Only a larger frame than the block held before reallocates.
    if (block->bytes.size() < std::size_t(size))
        block->bytes.resize(std::size_t(size));
    block->data = block->bytes.data();
    block->size = size;
    // The deleter holds the pool alive, so a block returned late still reaches it; take needs the
    // pool to be owned by a shared_ptr, as shared_from_this requires.
    return FrameRef(block.release(),
                    [pool = shared_from_this()](FrameBlock* used) { pool->giveBack(used); });
}

void FramePool::giveBack(FrameBlock* used)
{
    std::unique_ptr<FrameBlock> block(used);
    std::lock_guard guard(lock_);
    // Beyond keptFree_ blocks, the returned block is freed when it goes out of scope.
    if (free_.size() < keptFree_)
        free_.push_back(std::move(block));
}

} // namespace capture
