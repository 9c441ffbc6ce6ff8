#pragma once

#include "capture/MediaPlatform.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <gst/gst.h>

namespace capture {

// Draws frame `frame` (counted from 0 each time the camera starts) into 720 x 576 pixels of
// 32 bits, 0xffRRGGBB, rows `bytesPerLine` apart. Runs on the streaming thread.
using FramePainter =
    std::function<void(std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine)>;

// A built-in camera a program adds.
struct DrawnCamera {
    QString name;
    FramePainter paint;
};

// The media platform on GStreamer: devices from the device monitor plus the built-in
// "Test Pattern" camera and the drawn cameras a program adds, encoders as compressors, and a
// pipeline as the filter graph.
class GstMediaPlatform final : public MediaPlatform {
public:
    // `audioSink`: the element description audio previews play through, the program's audio
    // output as its main chose it.
    explicit GstMediaPlatform(QString audioSink);

    HResult enumerateDevices(DeviceCategory category, std::vector<MonikerPtr>& monikers) override;
    HResult createGraphBuilder(CaptureGraphBuilderPtr& builder) override;
    HResult createFilterGraph(FilterGraphPtr& graph) override;
    HResult createStockFilter(StockFilter kind, FilterPtr& filter) override;
    std::uint32_t tickCount() override;

    // Adds a built-in camera that draws its own pictures, 720 x 576 at 25 frames per second,
    // listed after "Test Pattern" in the order added. A program adds its cameras at start-up,
    // before it lists devices.
    void addDrawnCamera(QString name, FramePainter paint);

    // The pipeline behind a graph of this platform (a borrowed reference), or null.
    static GstElement* pipelineOf(FilterGraph* graph);

private:
    QString audioSink_;
    std::vector<DrawnCamera> drawnCameras_;
};

// The name of the built-in video device.
inline const char* const kTestPatternName = "Test Pattern";

// The video device a program without a stored configuration starts on: the first one listed,
// a real camera where there is one; where the list starts with the built-in devices,
// `builtIn` when it is listed. Empty for an empty list.
QString startDevice(const QStringList& videoDevices, const QString& builtIn);

} // namespace capture
