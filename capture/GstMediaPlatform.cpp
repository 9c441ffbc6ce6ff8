/*
 * Implements the GStreamer media platform by passing each factory call to the gst helpers once
 * GStreamer is initialised, and keeps the drawn cameras a program registers so that device
 * enumeration can list them. Each create call returns hr::ok and passes on whatever the helper
 * made.
 */
#include "capture/GstMediaPlatform.h"

#include "capture/GstDevices.h"
#include "capture/GstFilter.h"
#include "capture/GstGraph.h"
#include "capture/GstStockFilters.h"

#include <chrono>

namespace capture {

// GStreamer starts at the first call that needs it, so a program that never captures (most
// commands of talvoro-cli) does not load it.
GstMediaPlatform::GstMediaPlatform(QString audioSink) : audioSink_(std::move(audioSink)) {}

HResult GstMediaPlatform::enumerateDevices(DeviceCategory category,
                                           std::vector<MonikerPtr>& monikers)
{
    gst::ensureInitialised();
    // The drawn cameras are passed on every enumeration, so a camera added after one listing
    // appears only in later listings.
    gst::enumerateDevices(category, drawnCameras_, monikers);
    return hr::ok;
}

HResult GstMediaPlatform::createGraphBuilder(CaptureGraphBuilderPtr& builder)
{
    gst::ensureInitialised();
    builder = gst::makeGraphBuilder();
    return hr::ok;
}

HResult GstMediaPlatform::createFilterGraph(FilterGraphPtr& graph)
{
    gst::ensureInitialised();
    graph = gst::makeFilterGraph(audioSink_);
    return hr::ok;
}

HResult GstMediaPlatform::createStockFilter(StockFilter kind, FilterPtr& filter)
{
    gst::ensureInitialised();
    filter = gst::makeStockFilter(kind);
    return hr::ok;
}

std::uint32_t GstMediaPlatform::tickCount()
{
    using namespace std::chrono;
    // Truncating the millisecond count to 32 bits makes it wrap every 2^32 ms, about 49.7 days.
    // Differences taken in unsigned arithmetic stay right across the wrap.
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void GstMediaPlatform::addDrawnCamera(QString name, FramePainter paint)
{
    drawnCameras_.push_back({std::move(name), std::move(paint)});
}

GstElement* GstMediaPlatform::pipelineOf(FilterGraph* graph)
{
    return gst::pipelineOfGraph(graph);
}

} // namespace capture
