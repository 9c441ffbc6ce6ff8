#include "capture/FramePool.h"

namespace capture {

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
    return FrameRef(block.release(),
                    [pool = shared_from_this()](FrameBlock* used) { pool->giveBack(used); });
}

void FramePool::giveBack(FrameBlock* used)
{
    std::unique_ptr<FrameBlock> block(used);
    std::lock_guard guard(lock_);
    if (free_.size() < kKeptFree)
        free_.push_back(std::move(block));
}

} // namespace capture
