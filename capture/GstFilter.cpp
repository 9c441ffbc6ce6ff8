/*
 * Initialises GStreamer once on demand and resolves a pin's owning filter.
 */
#include "capture/GstFilter.h"

namespace capture::gst {

void ensureInitialised()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

FilterPtr GstPin::filter() const
{
    return owner_.lock();
}

} // namespace capture::gst
