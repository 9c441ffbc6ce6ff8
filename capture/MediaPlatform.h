#pragma once

#include "capture/FramePool.h"
#include "capture/MediaTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The operations the capture engine needs from a media framework, modelled on the
// capture-graph vocabulary the engine is written in: monikers bind to filters, filters
// sit in a graph, a graph builder renders streams between them. Every operation answers
// with a result code; only success or failure matters to the engine, the number is shown.
namespace capture {

enum class DeviceCategory { VideoInput, AudioInput, VideoCompressor, AudioCompressor };
enum class PinCategory { Any, Capture, Preview };
enum class MediaKind { Any, Interleaved, Video, Audio };
enum class PinDirection { Input, Output };
enum class StockFilter { SmartTee, InfiniteTee, DVDecoder, DVSplitter, SampleGrabber, Compositor };

// One setting on a settings page: a number in a range, a switch (0 or 1), or a choice of a
// menu whose entries stand for minimum, minimum + 1, ...
struct DeviceControl {
    enum class Type { Integer, Boolean, Menu };
    QString name;
    Type type = Type::Integer;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    QStringList items;
};

// The settings pages of a device, an encoder or a stream format: a change takes effect at
// once.
class PropertyPages {
public:
    virtual ~PropertyPages() = default;
    virtual HResult controls(std::vector<DeviceControl>& list) = 0;
    virtual HResult setControl(const QString& name, int value) = 0;
};

class Filter;
class Pin;
using FilterPtr = std::shared_ptr<Filter>;
using PinPtr = std::shared_ptr<Pin>;

// Start and stop of one stream on a pin, while the graph runs.
class StreamControl {
public:
    virtual ~StreamControl() = default;
    virtual HResult startNow() = 0;
    virtual HResult stopNow(bool sendExtraSample) = 0;
};

class Pin {
public:
    virtual ~Pin() = default;
    virtual QString name() const = 0;
    virtual PinDirection direction() const = 0;
    virtual PinPtr connectedTo() const = 0;
    virtual FilterPtr filter() const = 0;
    // Null when the pin has no stream control.
    virtual StreamControl* streamControl() { return nullptr; }
};

// The stream format of one output: current format and capabilities.
class StreamConfig {
public:
    virtual ~StreamConfig() = default;
    virtual HResult getFormat(MediaFormat& format) = 0;
    virtual HResult setFormat(const MediaFormat& format) = 0;
    virtual HResult capabilityCount(int& count) = 0;
    virtual HResult capability(int index, MediaFormat& format, FrameIntervals& intervals) = 0;
};

class DroppedFrames {
public:
    virtual ~DroppedFrames() = default;
    virtual HResult dropped(long& count) = 0;
    virtual HResult notDropped(long& count) = 0;
};

// Display resolution of a DV decoder: 1000 full, 1001 half, 1002 quarter, 1003 DC.
class DVDecoderControl {
public:
    virtual ~DVDecoderControl() = default;
    virtual HResult resolution(int& value) = 0;
    virtual HResult setResolution(int value) = 0;
};

class FileSinkControl {
public:
    virtual ~FileSinkControl() = default;
    virtual HResult setFileName(const QString& fileName) = 0;
    virtual HResult setOverwriteMode(bool overwrite) = 0;
};

class MuxControl {
public:
    virtual ~MuxControl() = default;
    virtual HResult setMasterStream(int index) = 0;
};

// Called once per frame on the platform's streaming thread. Keeping the reference keeps the
// frame's bytes, so a frame is kept without a copy.
class SampleGrabberCallback {
public:
    virtual ~SampleGrabberCallback() = default;
    virtual HResult bufferCB(double sampleTime, const FrameRef& frame) = 0;
};

class SampleGrabberControl {
public:
    virtual ~SampleGrabberControl() = default;
    // The type the grabber accepts; null accepts any type.
    virtual HResult setMediaType(const MediaFormat* format) = 0;
    virtual HResult connectedMediaType(MediaFormat& format) = 0;
    virtual HResult setCallback(SampleGrabberCallback* callback) = 0;
};

// Two cameras in one picture: the first input's whole picture scaled into the upper strip,
// the second's into the lower, the newest frame of each composed at 25 frames a second.
class CompositorControl {
public:
    virtual ~CompositorControl() = default;
    // Camera A's time minus camera B's in the last composed picture, in milliseconds; a
    // failure until both have delivered.
    virtual HResult offset(double& ms) = 0;
};

class Filter : public std::enable_shared_from_this<Filter> {
public:
    virtual ~Filter() = default;
    // The name the graph knows the filter by (empty outside a graph).
    virtual QString name() const = 0;
    virtual std::vector<PinPtr> pins() = 0;
    // The filter's own interfaces; null where it has none.
    virtual DVDecoderControl* dvDecoder() { return nullptr; }
    virtual SampleGrabberControl* sampleGrabber() { return nullptr; }
    virtual FileSinkControl* fileSink() { return nullptr; }
    virtual MuxControl* mux() { return nullptr; }
    virtual CompositorControl* compositor() { return nullptr; }
    // Null for a filter without settings pages.
    virtual std::shared_ptr<PropertyPages> propertyPages() { return nullptr; }
};

// Receives the rendered preview frames. `presentFrame` runs on a streaming thread.
class VideoWindowOwner {
public:
    virtual ~VideoWindowOwner() = default;
    virtual void presentFrame(const QImage& frame) = 0;
};

class VideoWindow {
public:
    virtual ~VideoWindow() = default;
    // nullptr detaches the window from its owner.
    virtual HResult setOwner(VideoWindowOwner* owner) = 0;
    // A hidden window hands its owner no frames.
    virtual HResult setVisible(bool visible) = 0;
};

class MediaControl {
public:
    virtual ~MediaControl() = default;
    virtual HResult run() = 0;
    virtual HResult pause() = 0;
    virtual HResult stop() = 0;
};

class MediaEvents {
public:
    virtual ~MediaEvents() = default;
    // `notify` is called, from any thread, whenever an event is queued.
    virtual HResult setNotify(std::function<void()> notify) = 0;
    // Takes the next queued event without waiting; a failure when none is left.
    virtual HResult getEvent(long& code, long& param1, long& param2) = 0;
};

// The name a graph gives a filter added as `name`: a name already in the graph gets
// " 0001", " 0002", ... appended, as the graph reports (and "graph.txt" lists) it.
QString uniqueFilterName(const QString& name, const std::function<bool(const QString&)>& taken);

class FilterGraph {
public:
    virtual ~FilterGraph() = default;
    virtual HResult addFilter(const FilterPtr& filter, const QString& name) = 0;
    virtual HResult removeFilter(const FilterPtr& filter) = 0;
    virtual FilterPtr findFilterByName(const QString& name) = 0;
    virtual HResult disconnect(const PinPtr& pin) = 0;
    virtual std::vector<FilterPtr> filters() = 0;
    virtual HResult mediaControl(std::shared_ptr<MediaControl>& control) = 0;
    virtual HResult mediaEvents(std::shared_ptr<MediaEvents>& events) = 0;
    virtual HResult videoWindow(std::shared_ptr<VideoWindow>& window) = 0;
};
using FilterGraphPtr = std::shared_ptr<FilterGraph>;

class CaptureGraphBuilder {
public:
    virtual ~CaptureGraphBuilder() = default;
    virtual HResult setFilterGraph(const FilterGraphPtr& graph) = 0;
    virtual HResult findStreamConfig(PinCategory category, MediaKind media, const FilterPtr& filter,
                                     std::shared_ptr<StreamConfig>& config) = 0;
    virtual HResult findDroppedFrames(PinCategory category, MediaKind media,
                                      const FilterPtr& filter,
                                      std::shared_ptr<DroppedFrames>& counters) = 0;
    // Connects an output of `source` of that category and media, through `intermediate`
    // when given, into `sink`; a null sink is the default renderer of the media.
    virtual HResult renderStream(PinCategory category, MediaKind media, const FilterPtr& source,
                                 const FilterPtr& intermediate, const FilterPtr& sink) = 0;
    // Adds an AVI multiplexer writing into `fileName` and its file writer.
    virtual HResult setOutputFileName(const QString& fileName, FilterPtr& mux,
                                      FilterPtr& fileWriter) = 0;
    virtual HResult allocCapFile(const QString& fileName, std::int64_t bytes) = 0;
    virtual HResult copyCaptureFile(const QString& from, const QString& to, bool allowEscAbort) = 0;
};
using CaptureGraphBuilderPtr = std::shared_ptr<CaptureGraphBuilder>;

// A device as the enumerator lists it.
class Moniker {
public:
    virtual ~Moniker() = default;
    // The "FriendlyName" of its property bag.
    virtual HResult friendlyName(QString& name) = 0;
    virtual HResult bind(FilterPtr& filter) = 0;
};
using MonikerPtr = std::shared_ptr<Moniker>;

// An entry of a device list.
struct TCapDeviceInfo {
    QString FriendlyName; // as the platform reports it
    QString DisplayName;  // shown and stored: unique within its list
    MonikerPtr Moniker;
};

using DeviceList = std::vector<TCapDeviceInfo>;

class MediaPlatform {
public:
    virtual ~MediaPlatform() = default;
    virtual HResult enumerateDevices(DeviceCategory category,
                                     std::vector<MonikerPtr>& monikers) = 0;
    virtual HResult createGraphBuilder(CaptureGraphBuilderPtr& builder) = 0;
    virtual HResult createFilterGraph(FilterGraphPtr& graph) = 0;
    virtual HResult createStockFilter(StockFilter kind, FilterPtr& filter) = 0;
    // A millisecond clock.
    virtual std::uint32_t tickCount() = 0;

    // The devices of a category as last listed from this platform (DeviceLists.h fills
    // them), kept with it so that they never outlive it.
    DeviceList& deviceList(DeviceCategory category) { return deviceLists_[std::size_t(category)]; }

private:
    std::array<DeviceList, 4> deviceLists_;
};

} // namespace capture
