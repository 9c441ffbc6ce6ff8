#include "capture/GstMediaPlatform.h"

#include "capture/GstDevices.h"
#include "capture/GstFilter.h"
#include "capture/GstGraph.h"
#include "capture/GstStockFilters.h"

#include <chrono>

namespace capture {

GstMediaPlatform::GstMediaPlatform(QString audioSink) : audioSink_(std::move(audioSink))
{
    gst::ensureInitialised();
}

HResult GstMediaPlatform::enumerateDevices(DeviceCategory category,
                                           std::vector<MonikerPtr>& monikers)
{
    gst::enumerateDevices(category, monikers);
    return hr::ok;
}

HResult GstMediaPlatform::createGraphBuilder(CaptureGraphBuilderPtr& builder)
{
    builder = gst::makeGraphBuilder();
    return hr::ok;
}

HResult GstMediaPlatform::createFilterGraph(FilterGraphPtr& graph)
{
    graph = gst::makeFilterGraph(audioSink_);
    return hr::ok;
}

HResult GstMediaPlatform::createStockFilter(StockFilter kind, FilterPtr& filter)
{
    filter = gst::makeStockFilter(kind);
    return hr::ok;
}

std::uint32_t GstMediaPlatform::tickCount()
{
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

GstElement* GstMediaPlatform::pipelineOf(FilterGraph* graph)
{
    return gst::pipelineOfGraph(graph);
}

namespace {
MediaPlatform* g_installed = nullptr;
} // namespace

MediaPlatform& mediaPlatform()
{
    if (g_installed)
        return *g_installed;
    // Audio previews play where the programs' other sounds go.
    static GstMediaPlatform platform(
        qEnvironmentVariable("TALVORO_AUDIO_SINK", QStringLiteral("autoaudiosink")));
    return platform;
}

void setMediaPlatform(MediaPlatform* platform)
{
    g_installed = platform;
}

} // namespace capture
