#pragma once

#include "capture/MediaPlatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace capture {

// A media platform for tests: devices with scripted names and capabilities, a graph that
// connects what the engine asks for, and failures with chosen codes at any operation.
// Frames and graph events are delivered when the test says so.
class ScriptedMediaPlatform final : public MediaPlatform {
public:
    struct Capability {
        MediaFormat format;
        FrameIntervals intervals;
    };
    struct Device {
        QString friendlyName;
        MediaKind output = MediaKind::Video; // Interleaved for a DV camera
        std::vector<Capability> capabilities;
        MediaFormat currentFormat;   // the first capability's until set
        HResult nameResult = hr::ok; // reading the property bag
        HResult bindResult = hr::ok;
    };

    ScriptedMediaPlatform();
    ~ScriptedMediaPlatform() override;

    // Devices; each returns the device so a test can adjust it.
    Device& addDevice(DeviceCategory category, const QString& name);
    Device& addVideoDevice(const QString& name, const std::vector<Capability>& capabilities);
    Device& addDVDevice(const QString& name);
    Device& addAudioDevice(const QString& name, const std::vector<Capability>& capabilities);
    std::vector<Device>& devices(DeviceCategory category);

    static Capability videoCapability(const Guid& subType, int width, int height, int bitCount,
                                      double frameRate);
    static Capability audioCapability(const Guid& subType, int sampleRate, int bits, int channels,
                                      int avgBytesPerSec);

    // Makes the operation fail with `code`: "run", "stop", "addFilter", "renderStream"...;
    // a detail narrows it to one target: "addFilter:MySmartTee", "renderStream:mux",
    // "renderStream:MyBitmapGrabber", "renderStream:renderer", "createStockFilter:DVDecoder",
    // "findStreamConfig:Video". `times` < 0 fails for good.
    void fail(const QString& operation, HResult code, int times = -1);
    void clearFailures() { failures_.clear(); }

    // The grabber's connected type reported in place of the real one.
    void overrideConnectedType(const MediaFormat& format) { connectedOverride_ = format; }

    // Streams one frame through the running graph's grabber, as a streaming thread would.
    // Returns false when no grabber is connected or the graph is not running.
    bool deliverFrame(const QByteArray& frame);
    // A frame of the current grabber type filled with `value`.
    QByteArray frameOfConnectedType(std::uint8_t value) const;
    // Queues a graph event and notifies, as the platform's event thread would.
    void raiseEvent(long code);

    void setTickCount(std::uint32_t ms) { clock_ = ms; }
    void setDroppedCounts(long dropped, long notDropped)
    {
        dropped_ = dropped;
        notDropped_ = notDropped;
    }

    // What happened.
    enum class RunState { Stopped, Paused, Running };
    RunState runState() const;
    QStringList filterNames() const; // of the current graph
    QStringList streamControlCalls() const { return streamControlCalls_; }
    std::int64_t lastPreallocBytes() const { return lastPreallocBytes_; }
    int lastDVResolution() const;

    HResult enumerateDevices(DeviceCategory category, std::vector<MonikerPtr>& monikers) override;
    HResult createGraphBuilder(CaptureGraphBuilderPtr& builder) override;
    HResult createFilterGraph(FilterGraphPtr& graph) override;
    HResult createStockFilter(StockFilter kind, FilterPtr& filter) override;
    std::uint32_t tickCount() override { return clock_; }

    // Used by the scripted objects.
    HResult check(const QString& operation, const QString& detail = QString());
    struct State;
    State& state() { return *state_; }

private:
    struct Failure {
        HResult code;
        int times;
    };
    std::map<QString, Failure> failures_;
    std::vector<Device> devices_[4];
    std::uint32_t clock_ = 0;
    long dropped_ = 0;
    long notDropped_ = 0;
    std::optional<MediaFormat> connectedOverride_;
    QStringList streamControlCalls_;
    std::int64_t lastPreallocBytes_ = -1;
    std::unique_ptr<State> state_;

    friend class ScriptedGraph;
    friend class ScriptedBuilder;
    friend class ScriptedFilter;
    friend class ScriptedPin;
};

} // namespace capture
