#pragma once

#include "capture/MediaPlatform.h"

#include <QString>

#include <gst/gst.h>

namespace capture {

// The media platform on GStreamer: devices from the device monitor plus the built-in
// "Test Pattern" camera, encoders as compressors, and a pipeline as the filter graph.
class GstMediaPlatform final : public MediaPlatform {
public:
    // `audioSink`: the element description audio previews play through.
    explicit GstMediaPlatform(QString audioSink = QStringLiteral("autoaudiosink"));

    HResult enumerateDevices(DeviceCategory category, std::vector<MonikerPtr>& monikers) override;
    HResult createGraphBuilder(CaptureGraphBuilderPtr& builder) override;
    HResult createFilterGraph(FilterGraphPtr& graph) override;
    HResult createStockFilter(StockFilter kind, FilterPtr& filter) override;
    std::uint32_t tickCount() override;

    // The pipeline behind a graph of this platform (a borrowed reference), or null.
    static GstElement* pipelineOf(FilterGraph* graph);

private:
    QString audioSink_;
};

// The name of the built-in video device.
inline const char* const kTestPatternName = "Test Pattern";

} // namespace capture
