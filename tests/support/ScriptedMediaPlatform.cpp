/*
 * Implements the capture platform's interfaces entirely in memory, so capture code can be driven
 * against scripted devices, filters and graphs. Devices are registered on the platform with their
 * capabilities. enumerateDevices hands out monikers that bind to ScriptedFilters, and a
 * ScriptedGraph holds those filters, whose ScriptedPins link to each other through weak peer
 * pointers. The ScriptedBuilder routes streams between filters and adds renderers, a multiplexer
 * and a file writer. Nearly every operation first asks check(), which returns any failure scripted
 * with fail() under the operation's name. The platform keeps the device lists and a weak link to
 * the last graph created, which runState, filterNames, deliverFrame and raiseEvent read, so
 * createFilterGraph must come before them.
 */
#include "tests/support/ScriptedMediaPlatform.h"

#include "capture/FilterGraphs.h"

#include <QFile>

#include <cstdlib>
#include <tuple>

namespace capture {

namespace {
// Gives the text that findStreamConfig appends as the failure detail, so
// fail("findStreamConfig:Video", ...) hits only video requests. Any falls out of the switch to the
// same "Any" text.
const char* mediaName(MediaKind media)
{
    switch (media) {
    case MediaKind::Interleaved:
        return "Interleaved";
    case MediaKind::Video:
        return "Video";
    case MediaKind::Audio:
        return "Audio";
    case MediaKind::Any:
        break;
    }
    return "Any";
}
} // namespace

class ScriptedFilter;
class ScriptedGraph;

// A weak link, so the platform never keeps a graph alive. Once the last owner drops the graph, the
// queries report Stopped, no names or nothing delivered.
struct ScriptedMediaPlatform::State {
    std::weak_ptr<ScriptedGraph> graph; // the one created last
};

// A single pin that is also its own stream control. Each control call is logged in the platform's
// streamControlCalls_, as "start Capture" or "stop+1 Capture", before check() runs with the pin
// name as detail. That lets a failure be scripted for one pin, as in "stopNow:Capture".
class ScriptedPin final : public Pin, public StreamControl {
public:
    ScriptedPin(ScriptedMediaPlatform& platform, QString name, PinDirection direction,
                MediaKind media, PinCategory category, bool streamControl)
        : platform_(platform), name_(std::move(name)), direction_(direction), media_(media),
          category_(category), hasStreamControl_(streamControl)
    {
    }

    QString name() const override { return name_; }
    PinDirection direction() const override { return direction_; }
    PinPtr connectedTo() const override { return peer_.lock(); }
    FilterPtr filter() const override;
    // Only pins created with streamControl set expose it: the smart tee's Capture pin and the
    // inputs a multiplexer grows.
    StreamControl* streamControl() override { return hasStreamControl_ ? this : nullptr; }

    HResult startNow() override
    {
        platform_.streamControlCalls_ << QStringLiteral("start ") + name_;
        return platform_.check(QStringLiteral("startNow"), name_);
    }
    HResult stopNow(bool sendExtraSample) override
    {
        platform_.streamControlCalls_
            << QStringLiteral("stop%1 ").arg(sendExtraSample ? "+1" : "") + name_;
        return platform_.check(QStringLiteral("stopNow"), name_);
    }

    // Any on either side matches the media or category, but the pin must also be unconnected. For
    // example, a Video request matches a pin of kind Any, while an Audio request does not match a
    // Video pin.
    bool accepts(MediaKind media, PinCategory category) const
    {
        const bool mediaOk = media == MediaKind::Any || media_ == MediaKind::Any || media == media_;
        const bool categoryOk =
            category == PinCategory::Any || category_ == PinCategory::Any || category == category_;
        return mediaOk && categoryOk && !peer_.lock();
    }

    ScriptedMediaPlatform& platform_;
    QString name_;
    PinDirection direction_;
    MediaKind media_;
    PinCategory category_;
    bool hasStreamControl_;
    // Peers point at each other weakly; connect sets both sides and disconnect clears both. The
    // owning filter holds its pins strongly through pins_, while owner_ points back weakly, so no
    // ownership cycle forms.
    std::weak_ptr<ScriptedPin> peer_;
    std::weak_ptr<ScriptedFilter> owner_;
};

// Chooses both the pin layout built by createPins and which control interfaces the filter answers
// to.
enum class FilterKind {
    VideoDevice,
    AudioDevice,
    Compressor,
    SmartTee,
    InfiniteTee,
    DVDecoder,
    DVSplitter,
    Grabber,
    VideoRenderer,
    AudioRenderer,
    Mux,
    FileWriter,
    Compositor
};

// One object implements every control interface. The accessors return this only for the matching
// kind, so for example dvDecoder() is null on a Grabber.
class ScriptedFilter final : public Filter,
                             public DVDecoderControl,
                             public SampleGrabberControl,
                             public FileSinkControl,
                             public MuxControl {
public:
    ScriptedFilter(ScriptedMediaPlatform& platform, FilterKind kind, QString defaultName)
        : platform_(platform), kind_(kind), defaultName_(std::move(defaultName))
    {
    }

    // Pins are made in a second step because addPin takes the filter's shared pointer through
    // shared_from_this(), which needs the filter already owned by a shared_ptr.
    static std::shared_ptr<ScriptedFilter> make(ScriptedMediaPlatform& platform, FilterKind kind,
                                                const QString& defaultName)
    {
        auto filter = std::make_shared<ScriptedFilter>(platform, kind, defaultName);
        filter->createPins();
        return filter;
    }

    // Empty until addFilter assigns the unique name, and cleared again by removeFilter.
    QString name() const override { return graphName_; }
    std::vector<PinPtr> pins() override { return {pins_.begin(), pins_.end()}; }
    DVDecoderControl* dvDecoder() override
    {
        return kind_ == FilterKind::DVDecoder ? this : nullptr;
    }
    SampleGrabberControl* sampleGrabber() override
    {
        return kind_ == FilterKind::Grabber ? this : nullptr;
    }
    FileSinkControl* fileSink() override
    {
        return kind_ == FilterKind::FileWriter ? this : nullptr;
    }
    MuxControl* mux() override { return kind_ == FilterKind::Mux ? this : nullptr; }

    // DV decoder
    HResult resolution(int& value) override
    {
        // The value is written before check(), so the caller sees the current resolution even when
        // a failure is scripted.
        value = dvResolution_;
        return platform_.check(QStringLiteral("resolution"));
    }
    HResult setResolution(int value) override
    {
        // The new resolution is kept only when check() succeeds; connectedMediaType derives the DV
        // frame size from it.
        const HResult result = platform_.check(QStringLiteral("setResolution"));
        if (succeeded(result))
            dvResolution_ = value;
        return result;
    }
    // Sample grabber
    HResult setMediaType(const MediaFormat* format) override
    {
        // A null format clears the accepted type, and connectedMediaType then falls back to the
        // upstream device format.
        accepted_ = format ? std::optional<MediaFormat>(*format) : std::nullopt;
        return platform_.check(QStringLiteral("setMediaType"));
    }
    HResult connectedMediaType(MediaFormat& format) override;
    HResult setCallback(SampleGrabberCallback* callback) override
    {
        // Not owned. deliverFrame calls through this pointer while the graph is running.
        callback_ = callback;
        return hr::ok;
    }
    // File writer
    HResult setFileName(const QString& fileName) override
    {
        fileName_ = fileName;
        return hr::ok;
    }
    // Accepted and ignored; always succeeds.
    HResult setOverwriteMode(bool) override { return hr::ok; }
    // Multiplexer
    HResult setMasterStream(int) override
    {
        return platform_.check(QStringLiteral("setMasterStream"));
    }

    std::shared_ptr<ScriptedPin> addPin(const QString& name, PinDirection direction,
                                        MediaKind media, PinCategory category = PinCategory::Any,
                                        bool streamControl = false)
    {
        auto pin = std::make_shared<ScriptedPin>(platform_, name, direction, media, category,
                                                 streamControl);
        pin->owner_ = std::static_pointer_cast<ScriptedFilter>(shared_from_this());
        pins_.push_back(pin);
        return pin;
    }

    // A free pin taking that stream; tees and multiplexers grow one on demand.
    std::shared_ptr<ScriptedPin> freePin(PinDirection direction, MediaKind media,
                                         PinCategory category)
    {
        // The first free pin in creation order that has the right direction and accepts the stream
        // wins.
        for (const auto& pin : pins_) {
            if (pin->direction_ == direction && pin->accepts(media, category))
                return pin;
        }
        // An infinite tee grows an output named by its current pin count. With Input and one
        // output already present, the next one is "Output2".
        if (kind_ == FilterKind::InfiniteTee && direction == PinDirection::Output)
            return addPin(QStringLiteral("Output%1").arg(pins_.size()), direction, MediaKind::Any);
        if (kind_ == FilterKind::Mux && direction == PinDirection::Input) {
            // The count includes the "AVI Out" pin, so the first grown input is "Input 01", then
            // "Input 02", zero-padded to two digits. Grown inputs carry stream control.
            const int inputs = int(pins_.size());
            return addPin(QStringLiteral("Input %1").arg(inputs, 2, 10, QLatin1Char('0')),
                          direction, MediaKind::Any, PinCategory::Any, true);
        }
        return nullptr;
    }

    void createPins()
    {
        using D = PinDirection;
        switch (kind_) {
        case FilterKind::VideoDevice:
        case FilterKind::AudioDevice:
            // The capture pin takes deviceMedia_, which ScriptedMoniker::bind sets before calling
            // createPins. Through make() it stays Video.
            addPin(QStringLiteral("Capture"), D::Output, deviceMedia_, PinCategory::Capture);
            break;
        case FilterKind::Compressor:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Any);
            addPin(QStringLiteral("Output"), D::Output, MediaKind::Any);
            break;
        // Only the Capture output gets stream control; Preview has none.
        case FilterKind::SmartTee:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Video);
            addPin(QStringLiteral("Capture"), D::Output, MediaKind::Video, PinCategory::Capture,
                   true);
            addPin(QStringLiteral("Preview"), D::Output, MediaKind::Video, PinCategory::Preview);
            break;
        case FilterKind::InfiniteTee:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Any);
            break;
        case FilterKind::DVDecoder:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Any);
            addPin(QStringLiteral("XForm Out"), D::Output, MediaKind::Video);
            break;
        // The splitter takes only interleaved input and splits it into one video output and one
        // audio output.
        case FilterKind::DVSplitter:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Interleaved);
            addPin(QStringLiteral("DVVidOut0"), D::Output, MediaKind::Video);
            addPin(QStringLiteral("AudOut00"), D::Output, MediaKind::Audio);
            break;
        case FilterKind::Grabber:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Video);
            addPin(QStringLiteral("Output"), D::Output, MediaKind::Video);
            break;
        case FilterKind::VideoRenderer:
        case FilterKind::AudioRenderer:
            addPin(QStringLiteral("Input"), D::Input, MediaKind::Any);
            break;
        case FilterKind::Mux:
            addPin(QStringLiteral("AVI Out"), D::Output, MediaKind::Any);
            break;
        case FilterKind::FileWriter:
            addPin(QStringLiteral("in"), D::Input, MediaKind::Any);
            break;
        case FilterKind::Compositor:
            addPin(QStringLiteral("Upper"), D::Input, MediaKind::Video);
            addPin(QStringLiteral("Lower"), D::Input, MediaKind::Video);
            addPin(QStringLiteral("Output"), D::Output, MediaKind::Video);
            break;
        }
    }

    ScriptedMediaPlatform& platform_;
    FilterKind kind_;
    QString defaultName_;
    QString graphName_;
    std::weak_ptr<ScriptedGraph> graph_;
    std::vector<std::shared_ptr<ScriptedPin>> pins_;
    // Devices and compressors: where their device sits in the platform's lists.
    DeviceCategory category_ = DeviceCategory::VideoInput;
    // The position of this filter's device in the platform's list for category_.
    // ScriptedStreamConfig and connectedMediaType look the device up by it on every call.
    std::size_t deviceIndex_ = 0;
    MediaKind deviceMedia_ = MediaKind::Video;
    // connectedMediaType subtracts 1000 to pick a row of its size table, so 1000 gives 720x576 and
    // 1001 gives 360x288.
    int dvResolution_ = 1000;
    std::optional<MediaFormat> accepted_;
    SampleGrabberCallback* callback_ = nullptr;
    QString fileName_;
};

// Defined here because turning owner_ into a FilterPtr needs the complete ScriptedFilter type.
FilterPtr ScriptedPin::filter() const
{
    return owner_.lock();
}

namespace {

// Reads the device by category and index on every call, so a format set with setFormat shows up in
// later getFormat and connectedMediaType calls.
class ScriptedStreamConfig final : public StreamConfig {
public:
    ScriptedStreamConfig(ScriptedMediaPlatform& platform, DeviceCategory category,
                         std::size_t index)
        : platform_(platform), category_(category), index_(index)
    {
    }
    // Looked up each time rather than cached, so devices added to the same list later do not leave
    // this config holding a stale element.
    ScriptedMediaPlatform::Device& device() { return platform_.devices(category_)[index_]; }

    HResult getFormat(MediaFormat& format) override
    {
        // The format is copied out only when check() succeeds.
        const HResult result = platform_.check(QStringLiteral("getFormat"));
        if (succeeded(result))
            format = device().currentFormat;
        return result;
    }
    HResult setFormat(const MediaFormat& format) override
    {
        const HResult result = platform_.check(QStringLiteral("setFormat"));
        if (failed(result))
            return result;
        // The first capability whose subtype, size, bit count, channels and sample rate all match
        // decides; the major type is not compared. If a frame interval is given and the capability
        // has a minimum, the interval must lie in range. With the default video limits of 200000
        // and 10000000, a request of 333333 is accepted, while 100000 returns invalidMediaType.
        for (const auto& cap : device().capabilities) {
            const MediaFormat& f = cap.format;
            if (f.subType == format.subType && f.width == format.width &&
                f.height == format.height && f.bitCount == format.bitCount &&
                f.channels == format.channels && f.samplesPerSec == format.samplesPerSec) {
                const auto& iv = cap.intervals;
                if (format.avgTimePerFrame != 0 && iv.minFrameInterval != 0 &&
                    (format.avgTimePerFrame < iv.minFrameInterval ||
                     format.avgTimePerFrame > iv.maxFrameInterval))
                    return hr::invalidMediaType;
                device().currentFormat = format;
                return hr::ok;
            }
        }
        return hr::invalidMediaType;
    }
    HResult capabilityCount(int& count) override
    {
        // The count is written before check(), so it is set even when a failure is scripted.
        count = int(device().capabilities.size());
        return platform_.check(QStringLiteral("capabilityCount"));
    }
    HResult capability(int index, MediaFormat& format, FrameIntervals& intervals) override
    {
        const HResult result = platform_.check(QStringLiteral("capability"));
        if (failed(result))
            return result;
        // The range test comes after check(), so a scripted failure is reported ahead of a bad
        // index.
        if (index < 0 || index >= int(device().capabilities.size()))
            return hr::invalidArg;
        format = device().capabilities[std::size_t(index)].format;
        intervals = device().capabilities[std::size_t(index)].intervals;
        return hr::ok;
    }

private:
    ScriptedMediaPlatform& platform_;
    DeviceCategory category_;
    std::size_t index_;
};

// Holds references to the platform's dropped_ and notDropped_ counters, so values changed on the
// platform after creation show up in later reads.
class ScriptedDroppedFrames final : public DroppedFrames {
public:
    ScriptedDroppedFrames(ScriptedMediaPlatform& platform, long& dropped, long& notDropped)
        : platform_(platform), dropped_(dropped), notDropped_(notDropped)
    {
    }
    HResult dropped(long& count) override
    {
        count = dropped_;
        return platform_.check(QStringLiteral("dropped"));
    }
    HResult notDropped(long& count) override
    {
        count = notDropped_;
        return platform_.check(QStringLiteral("notDropped"));
    }

private:
    ScriptedMediaPlatform& platform_;
    long& dropped_;
    long& notDropped_;
};

} // namespace

// One object serves as the graph and as its control, event and window interfaces. These are handed
// out as aliasing shared pointers that share the graph's ownership.
class ScriptedGraph final : public FilterGraph,
                            public MediaControl,
                            public MediaEvents,
                            public VideoWindow,
                            public std::enable_shared_from_this<ScriptedGraph> {
public:
    explicit ScriptedGraph(ScriptedMediaPlatform& platform) : platform_(platform) {}

    HResult addFilter(const FilterPtr& filter, const QString& name) override
    {
        // A filter not made here is refused with hr::pointer. A filter already in some graph is
        // refused with hr::unexpected, and both checks run before check() is consulted.
        auto f = std::dynamic_pointer_cast<ScriptedFilter>(filter);
        if (!f)
            return hr::pointer;
        if (f->graph_.lock())
            return hr::unexpected;
        // The failure detail is the name as passed in, not the unique name derived below.
        const HResult result = platform_.check(QStringLiteral("addFilter"), name);
        if (failed(result))
            return result;
        // The requested name, or the filter's default when none is given, goes through
        // uniqueFilterName. Its predicate reports names already taken in this graph.
        const QString unique =
            uniqueFilterName(name.isEmpty() ? f->defaultName_ : name,
                             [this](const QString& n) { return findFilterByName(n) != nullptr; });
        f->graphName_ = unique;
        f->graph_ = shared_from_this();
        filters_.push_back(f);
        return hr::ok;
    }
    HResult removeFilter(const FilterPtr& filter) override
    {
        for (auto it = filters_.begin(); it != filters_.end(); ++it) {
            // The back link and name are cleared so the filter can be added again. Its pin links
            // are left as they are.
            if (*it == filter) {
                (*it)->graph_.reset();
                (*it)->graphName_.clear();
                filters_.erase(it);
                return hr::ok;
            }
        }
        return hr::notInGraph;
    }
    FilterPtr findFilterByName(const QString& name) override { return filterNamed(filters_, name); }
    // Clears both ends of the link. A pin without a peer still returns hr::ok.
    HResult disconnect(const PinPtr& pin) override
    {
        auto p = std::dynamic_pointer_cast<ScriptedPin>(pin);
        if (!p)
            return hr::pointer;
        if (const auto peer = p->peer_.lock())
            peer->peer_.reset();
        p->peer_.reset();
        return hr::ok;
    }
    std::vector<FilterPtr> filters() override { return {filters_.begin(), filters_.end()}; }
    HResult mediaControl(std::shared_ptr<MediaControl>& control) override
    {
        const HResult result = platform_.check(QStringLiteral("mediaControl"));
        // The aliasing constructor makes the control share the graph's ownership, so it keeps the
        // graph alive while it is held.
        if (succeeded(result))
            control = std::shared_ptr<MediaControl>(shared_from_this(), this);
        return result;
    }
    HResult mediaEvents(std::shared_ptr<MediaEvents>& events) override
    {
        const HResult result = platform_.check(QStringLiteral("mediaEvents"));
        if (succeeded(result))
            events = std::shared_ptr<MediaEvents>(shared_from_this(), this);
        return result;
    }
    HResult videoWindow(std::shared_ptr<VideoWindow>& window) override
    {
        HResult result = platform_.check(QStringLiteral("videoWindow"));
        // A passed check still gives noInterface until a video renderer is in the graph. A
        // scripted failure is returned first.
        if (succeeded(result) && !hasKind(FilterKind::VideoRenderer))
            result = hr::noInterface;
        if (succeeded(result))
            window = std::shared_ptr<VideoWindow>(shared_from_this(), this);
        return result;
    }

    // The run state changes only when check() passes under the operation's name. runState() and
    // deliverFrame read that state.
    HResult run() override { return setState(QStringLiteral("run"), RunState::Running); }
    HResult pause() override { return setState(QStringLiteral("pause"), RunState::Paused); }
    HResult stop() override { return setState(QStringLiteral("stop"), RunState::Stopped); }

    HResult setNotify(std::function<void()> notify) override
    {
        notify_ = std::move(notify);
        return hr::ok;
    }
    HResult getEvent(long& code, long& param1, long& param2) override
    {
        // events_ is filled by ScriptedMediaPlatform::raiseEvent.
        return takeEvent(events_, code, param1, param2);
    }

    HResult setOwner(VideoWindowOwner* owner) override
    {
        // The owner is stored even when check() then reports a scripted failure.
        owner_ = owner;
        return platform_.check(QStringLiteral("setOwner"));
    }
    HResult setVisible(bool) override { return platform_.check(QStringLiteral("setVisible")); }

    bool hasKind(FilterKind kind) const
    {
        for (const auto& f : filters_) {
            if (f->kind_ == kind)
                return true;
        }
        return false;
    }
    bool contains(const FilterPtr& filter) const
    {
        for (const auto& f : filters_) {
            if (f == filter)
                return true;
        }
        return false;
    }
    // Returns the first filter of that kind in the order the filters were added, or null if there
    // is none.
    std::shared_ptr<ScriptedFilter> firstOf(FilterKind kind) const
    {
        for (const auto& f : filters_) {
            if (f->kind_ == kind)
                return f;
        }
        return nullptr;
    }

    using RunState = ScriptedMediaPlatform::RunState;
    HResult setState(const QString& operation, RunState state)
    {
        const HResult result = platform_.check(operation);
        if (succeeded(result))
            state_ = state;
        return result;
    }

    ScriptedMediaPlatform& platform_;
    std::vector<std::shared_ptr<ScriptedFilter>> filters_;
    RunState state_ = RunState::Stopped;
    std::function<void()> notify_;
    std::deque<long> events_;
    VideoWindowOwner* owner_ = nullptr;
};

// Works in this order: check(), then the platform's connectedOverride_, then a connected first
// pin, then a video device in the graph. The result starts from the accepted type, or the device's
// current format when none is set. It always gets the VideoInfo block and the upstream size with a
// positive height. For interleaved DV input, the size comes from the decoder's resolution instead.
// For example, setResolution(1001) with no accepted type gives 360x288 RGB24.
HResult ScriptedFilter::connectedMediaType(MediaFormat& format)
{
    const HResult result = platform_.check(QStringLiteral("connectedMediaType"));
    if (failed(result))
        return result;
    if (platform_.connectedOverride_) {
        format = *platform_.connectedOverride_;
        return hr::ok;
    }
    if (pins_.empty() || !pins_.front()->peer_.lock())
        return hr::notConnected;
    const auto graph = graph_.lock();
    const auto device = graph ? graph->firstOf(FilterKind::VideoDevice) : nullptr;
    if (!device)
        return hr::notConnected;
    const MediaFormat upstream =
        platform_.devices(DeviceCategory::VideoInput)[device->deviceIndex_].currentFormat;
    format = accepted_ ? *accepted_ : upstream;
    format.block = FormatBlock::VideoInfo;
    format.width = upstream.width;
    format.height = std::abs(upstream.height);
    if (upstream.majorType == mediatype::interleaved) {
        const auto decoder = graph->firstOf(FilterKind::DVDecoder);
        // With no decoder in the graph, row 0 is used, giving 720x576.
        const int row = decoder ? decoder->dvResolution_ - 1000 : 0;
        static const int sizes[4][2] = {{720, 576}, {360, 288}, {180, 144}, {88, 72}};
        format.width = sizes[row][0];
        format.height = sizes[row][1];
        // Without an accepted type, DV is reported as 24-bit RGB. An accepted type keeps its own
        // subtype and bit count.
        if (!accepted_) {
            format.subType = subtype::rgb24;
            format.bitCount = 24;
        }
    }
    return hr::ok;
}

// Holds the graph weakly from setFilterGraph on. A graph not made here is stored as empty, so
// later routing and output calls return hr::pointer.
class ScriptedBuilder final : public CaptureGraphBuilder {
public:
    explicit ScriptedBuilder(ScriptedMediaPlatform& platform) : platform_(platform) {}

    HResult setFilterGraph(const FilterGraphPtr& graph) override
    {
        const HResult result = platform_.check(QStringLiteral("setFilterGraph"));
        if (succeeded(result))
            graph_ = std::dynamic_pointer_cast<ScriptedGraph>(graph);
        return result;
    }

    HResult findStreamConfig(PinCategory category, MediaKind media, const FilterPtr& filter,
                             std::shared_ptr<StreamConfig>& config) override
    {
        auto f = std::dynamic_pointer_cast<ScriptedFilter>(filter);
        if (!f)
            return hr::pointer;
        // Preview configs are refused before check() is consulted.
        if (category == PinCategory::Preview)
            return hr::noInterface;
        const HResult result = platform_.check(QStringLiteral("findStreamConfig"),
                                               QString::fromLatin1(mediaName(media)));
        if (failed(result))
            return result;
        // Only device and compressor filters have a config, and only for their own media or Any. A
        // DV device's media is Interleaved, so asking it for Video gives noInterface.
        const bool device = f->kind_ == FilterKind::VideoDevice ||
                            f->kind_ == FilterKind::AudioDevice ||
                            f->kind_ == FilterKind::Compressor;
        if (!device || (media != MediaKind::Any && media != f->deviceMedia_))
            return hr::noInterface;
        config = std::make_shared<ScriptedStreamConfig>(platform_, f->category_, f->deviceIndex_);
        return hr::ok;
    }

    HResult findDroppedFrames(PinCategory, MediaKind media, const FilterPtr& filter,
                              std::shared_ptr<DroppedFrames>& counters) override
    {
        auto f = std::dynamic_pointer_cast<ScriptedFilter>(filter);
        if (!f)
            return hr::pointer;
        const HResult result = platform_.check(QStringLiteral("findDroppedFrames"));
        if (failed(result))
            return result;
        // Only a video device has counters, and the media must equal its own exactly; Any does not
        // match here, unlike in findStreamConfig.
        if (f->kind_ != FilterKind::VideoDevice || media != f->deviceMedia_)
            return hr::noInterface;
        counters = std::make_shared<ScriptedDroppedFrames>(platform_, platform_.dropped_,
                                                           platform_.notDropped_);
        return hr::ok;
    }

    HResult renderStream(PinCategory category, MediaKind media, const FilterPtr& source,
                         const FilterPtr& intermediate, const FilterPtr& sink) override
    {
        auto graph = graph_.lock();
        auto src = std::dynamic_pointer_cast<ScriptedFilter>(source);
        auto mid = std::dynamic_pointer_cast<ScriptedFilter>(intermediate);
        auto dst = std::dynamic_pointer_cast<ScriptedFilter>(sink);
        if (!graph || !src)
            return hr::pointer;
        // The detail is "renderer" when there is no sink, "mux" for a multiplexer, and otherwise
        // the sink's graph name. So fail("renderStream:mux", ...) fails only routes into the
        // multiplexer.
        const QString detail = !dst                            ? QStringLiteral("renderer")
                               : dst->kind_ == FilterKind::Mux ? QStringLiteral("mux")
                                                               : dst->graphName_;
        const HResult result = platform_.check(QStringLiteral("renderStream"), detail);
        if (failed(result))
            return result;
        // The routing itself is done by routeStream, using this class's connect. The lambda is
        // used for a missing sink: it ignores the pin it is given, builds an audio or video
        // renderer by the requested media, and adds it to the graph without checking the addFilter
        // result.
        return routeStream(
            *graph, category, media, src, mid, dst, &ScriptedBuilder::connect,
            [&](const std::shared_ptr<ScriptedPin>&) {
                const bool audio = media == MediaKind::Audio;
                auto renderer = ScriptedFilter::make(
                    platform_, audio ? FilterKind::AudioRenderer : FilterKind::VideoRenderer,
                    audio ? QStringLiteral("Audio Renderer") : QStringLiteral("Video Renderer"));
                graph->addFilter(renderer, QString());
                return renderer;
            });
    }

    HResult setOutputFileName(const QString& fileName, FilterPtr& mux, FilterPtr& writer) override
    {
        auto graph = graph_.lock();
        if (!graph)
            return hr::pointer;
        const HResult result = platform_.check(QStringLiteral("setOutputFileName"));
        if (failed(result))
            return result;
        // Both new filters go through addFilter, so their names are made unique. The mux's "AVI
        // Out" is wired to the writer's "in", and the file name is kept on the writer.
        auto m = ScriptedFilter::make(platform_, FilterKind::Mux, QStringLiteral("AVI Mux"));
        auto w =
            ScriptedFilter::make(platform_, FilterKind::FileWriter, QStringLiteral("File Writer"));
        w->fileName_ = fileName;
        graph->addFilter(m, QString());
        graph->addFilter(w, QString());
        connect(m->pins_.front(), w->pins_.front());
        mux = m;
        writer = w;
        return hr::ok;
    }

    HResult allocCapFile(const QString&, std::int64_t bytes) override
    {
        const HResult result = platform_.check(QStringLiteral("allocCapFile"));
        // The byte count is recorded only on success; the path is ignored.
        if (succeeded(result))
            platform_.lastPreallocBytes_ = bytes;
        return result;
    }

    HResult copyCaptureFile(const QString& from, const QString& to, bool) override
    {
        const HResult result = platform_.check(QStringLiteral("copyCaptureFile"));
        if (failed(result))
            return result;
        // The destination is removed first, because QFile::copy does not overwrite an existing
        // file. The overwrite flag is ignored.
        QFile::remove(to);
        return QFile::copy(from, to) ? hr::ok : hr::fail;
    }

private:
    // Always succeeds and does not look at existing peers; any earlier link on either pin is
    // overwritten on that side only.
    static bool connect(const std::shared_ptr<ScriptedPin>& out,
                        const std::shared_ptr<ScriptedPin>& in)
    {
        out->peer_ = in;
        in->peer_ = out;
        return true;
    }

    ScriptedMediaPlatform& platform_;
    std::weak_ptr<ScriptedGraph> graph_;
};

namespace {

// Looks up its device by category and index on each call. friendlyName sets the name even when it
// returns the device's scripted nameResult failure.
class ScriptedMoniker final : public Moniker {
public:
    ScriptedMoniker(ScriptedMediaPlatform& platform, DeviceCategory category, std::size_t index)
        : platform_(platform), category_(category), index_(index)
    {
    }
    HResult friendlyName(QString& name) override
    {
        const auto& device = platform_.devices(category_)[index_];
        name = device.friendlyName;
        return device.nameResult;
    }
    // VideoInput binds to a video device and AudioInput to an audio device, while every other
    // category becomes a Compressor. The filter is built directly, not through make(), so its
    // category, index and media are set before createPins, and the capture pin gets the device's
    // media.
    HResult bind(FilterPtr& filter) override
    {
        const auto& device = platform_.devices(category_)[index_];
        if (failed(device.bindResult))
            return device.bindResult;
        const FilterKind kind = category_ == DeviceCategory::VideoInput   ? FilterKind::VideoDevice
                                : category_ == DeviceCategory::AudioInput ? FilterKind::AudioDevice
                                                                          : FilterKind::Compressor;
        auto f = std::make_shared<ScriptedFilter>(platform_, kind, device.friendlyName);
        f->category_ = category_;
        f->deviceIndex_ = index_;
        f->deviceMedia_ = device.output;
        f->createPins();
        filter = f;
        return hr::ok;
    }

private:
    ScriptedMediaPlatform& platform_;
    DeviceCategory category_;
    std::size_t index_;
};

} // namespace

ScriptedMediaPlatform::ScriptedMediaPlatform() : state_(std::make_unique<State>()) {}

ScriptedMediaPlatform::~ScriptedMediaPlatform() = default;

// The lists are indexed by the category's enum value.
std::vector<ScriptedMediaPlatform::Device>& ScriptedMediaPlatform::devices(DeviceCategory category)
{
    return devices_[std::size_t(category)];
}

// Output is Audio for audio inputs and audio compressors and Video otherwise. The returned
// reference points into the category's vector, so adjust the device before another device is added
// to that category.
ScriptedMediaPlatform::Device& ScriptedMediaPlatform::addDevice(DeviceCategory category,
                                                                const QString& name)
{
    Device device;
    device.friendlyName = name;
    device.output =
        category == DeviceCategory::AudioInput || category == DeviceCategory::AudioCompressor
            ? MediaKind::Audio
            : MediaKind::Video;
    devices(category).push_back(device);
    return devices(category).back();
}

// The current format starts as the first capability; with none it keeps the default format.
ScriptedMediaPlatform::Device&
ScriptedMediaPlatform::addVideoDevice(const QString& name, const std::vector<Capability>& caps)
{
    Device& device = addDevice(DeviceCategory::VideoInput, name);
    device.capabilities = caps;
    if (!caps.empty())
        device.currentFormat = caps.front().format;
    return device;
}

// A single interleaved dvsd capability at 720x576 is registered. Output is set to Interleaved so
// the bound filter's capture pin carries interleaved media.
ScriptedMediaPlatform::Device& ScriptedMediaPlatform::addDVDevice(const QString& name)
{
    Capability dv;
    dv.format.majorType = mediatype::interleaved;
    dv.format.subType = subtype::dvsd;
    dv.format.block = FormatBlock::Other;
    dv.format.width = 720;
    dv.format.height = 576;
    Device& device = addVideoDevice(name, {dv});
    device.output = MediaKind::Interleaved;
    return device;
}

ScriptedMediaPlatform::Device&
ScriptedMediaPlatform::addAudioDevice(const QString& name, const std::vector<Capability>& caps)
{
    Device& device = addDevice(DeviceCategory::AudioInput, name);
    device.capabilities = caps;
    if (!caps.empty())
        device.currentFormat = caps.front().format;
    return device;
}

// Frame times are in ten-millionths of a second: 25 fps gives 400000, and a rate of 0 or less
// leaves 0. The allowed range runs from 200000 (50 fps) to 10000000 (1 fps).
ScriptedMediaPlatform::Capability ScriptedMediaPlatform::videoCapability(const Guid& subType,
                                                                         int width, int height,
                                                                         int bitCount,
                                                                         double frameRate)
{
    Capability cap;
    cap.format.majorType = mediatype::video;
    cap.format.subType = subType;
    cap.format.block = FormatBlock::VideoInfo;
    cap.format.width = width;
    cap.format.height = height;
    cap.format.bitCount = bitCount;
    cap.format.avgTimePerFrame = frameRate > 0 ? std::int64_t(10000000.0 / frameRate) : 0;
    cap.intervals.minFrameInterval = 10000000 / 50;
    cap.intervals.maxFrameInterval = 10000000;
    return cap;
}

// No frame intervals are set, and avgBytesPerSec is stored as given rather than derived from the
// other values.
ScriptedMediaPlatform::Capability ScriptedMediaPlatform::audioCapability(const Guid& subType,
                                                                         int sampleRate, int bits,
                                                                         int channels,
                                                                         int avgBytesPerSec)
{
    Capability cap;
    cap.format.majorType = mediatype::audio;
    cap.format.subType = subType;
    cap.format.block = FormatBlock::WaveFormat;
    cap.format.samplesPerSec = std::uint32_t(sampleRate);
    cap.format.bitsPerSample = std::uint16_t(bits);
    cap.format.channels = std::uint16_t(channels);
    cap.format.avgBytesPerSec = std::uint32_t(avgBytesPerSec);
    return cap;
}

// Replaces any earlier entry for the same key, which may be "operation" or "operation:detail". A
// positive times counts how many calls fail: fail("run", code, 2) fails two runs and lets the
// third pass. Zero or less fails every call.
void ScriptedMediaPlatform::fail(const QString& operation, HResult code, int times)
{
    failures_[operation] = {code, times};
}

// The detailed key is tried before the plain one. fail("stopNow:Capture", ...) therefore hits only
// that pin, while fail("stopNow", ...) hits every pin. An entry is erased when its count reaches
// zero.
HResult ScriptedMediaPlatform::check(const QString& operation, const QString& detail)
{
    for (const QString& key : {operation + QLatin1Char(':') + detail, operation}) {
        auto it = failures_.find(key);
        if (it == failures_.end())
            continue;
        const HResult code = it->second.code;
        if (it->second.times > 0 && --it->second.times == 0)
            failures_.erase(it);
        return code;
    }
    return hr::ok;
}

HResult ScriptedMediaPlatform::enumerateDevices(DeviceCategory category,
                                                std::vector<MonikerPtr>& monikers)
{
    const HResult result = check(QStringLiteral("enumerateDevices"));
    if (failed(result))
        return result;
    // The output list is cleared only on success, and then gets one moniker per registered device
    // in list order.
    monikers.clear();
    for (std::size_t i = 0; i < devices(category).size(); ++i)
        monikers.push_back(std::make_shared<ScriptedMoniker>(*this, category, i));
    return hr::ok;
}

HResult ScriptedMediaPlatform::createGraphBuilder(CaptureGraphBuilderPtr& builder)
{
    const HResult result = check(QStringLiteral("createGraphBuilder"));
    if (succeeded(result))
        builder = std::make_shared<ScriptedBuilder>(*this);
    return result;
}

HResult ScriptedMediaPlatform::createFilterGraph(FilterGraphPtr& graph)
{
    const HResult result = check(QStringLiteral("createFilterGraph"));
    if (failed(result))
        return result;
    // Remembered weakly as the latest graph; earlier graphs are no longer seen by the platform's
    // queries.
    auto g = std::make_shared<ScriptedGraph>(*this);
    state_->graph = g;
    graph = g;
    return hr::ok;
}

HResult ScriptedMediaPlatform::createStockFilter(StockFilter kind, FilterPtr& filter)
{
    // The kind as failures name it, and the filter's own name.
    static const std::tuple<FilterKind, const char*, const char*> kinds[] = {
        {FilterKind::SmartTee, "SmartTee", "Smart Tee"},
        {FilterKind::InfiniteTee, "InfiniteTee", "Infinite Pin Tee"},
        {FilterKind::DVDecoder, "DVDecoder", "DV Video Decoder"},
        {FilterKind::DVSplitter, "DVSplitter", "DV Splitter"},
        {FilterKind::Grabber, "SampleGrabber", "SampleGrabber"},
        {FilterKind::Compositor, "Compositor", "Compositor"},
    };
    // The table is indexed by the StockFilter value, so its rows must follow the enum's order. The
    // key becomes the createStockFilter failure detail, and the name becomes the filter's default
    // name.
    const auto& [filterKind, key, name] = kinds[std::size_t(kind)];
    const HResult result = check(QStringLiteral("createStockFilter"), QString::fromLatin1(key));
    if (succeeded(result))
        filter = ScriptedFilter::make(*this, filterKind, QString::fromLatin1(name));
    return result;
}

ScriptedMediaPlatform::RunState ScriptedMediaPlatform::runState() const
{
    const auto graph = state_->graph.lock();
    // Reports Stopped when no graph is alive.
    return graph ? graph->state_ : RunState::Stopped;
}

QStringList ScriptedMediaPlatform::filterNames() const
{
    QStringList names;
    if (const auto graph = state_->graph.lock()) {
        // Names come in the order the filters were added, as made unique by addFilter.
        for (const auto& f : graph->filters_)
            names << f->graphName_;
    }
    return names;
}

int ScriptedMediaPlatform::lastDVResolution() const
{
    const auto graph = state_->graph.lock();
    const auto decoder = graph ? graph->firstOf(FilterKind::DVDecoder) : nullptr;
    // Gives 0 when there is no graph or no DV decoder in it.
    return decoder ? decoder->dvResolution_ : 0;
}

bool ScriptedMediaPlatform::deliverFrame(const QByteArray& frame)
{
    const auto graph = state_->graph.lock();
    // A frame goes through only while running, with a grabber that has a callback and a connected
    // input; otherwise false is returned and nothing is called.
    if (!graph || graph->state_ != RunState::Running)
        return false;
    const auto grabber = graph->firstOf(FilterKind::Grabber);
    if (!grabber || !grabber->callback_ || grabber->pins_.empty() ||
        !grabber->pins_.front()->peer_.lock())
        return false;
    // The frame is lent as the platform lends its buffers: the bytes stay while it is kept.
    struct Lent final : FrameBlock {
        QByteArray held;
    };
    auto lent = std::make_shared<Lent>();
    lent->held = frame;
    lent->data = reinterpret_cast<const std::uint8_t*>(lent->held.constData());
    lent->size = long(lent->held.size());
    // The sample time is always 0.
    grabber->callback_->bufferCB(0, lent);
    return true;
}

QByteArray ScriptedMediaPlatform::frameOfConnectedType(std::uint8_t value) const
{
    const auto graph = state_->graph.lock();
    const auto grabber = graph ? graph->firstOf(FilterKind::Grabber) : nullptr;
    MediaFormat format;
    if (!grabber || failed(grabber->connectedMediaType(format)))
        return {};
    // Rows are padded to whole 4-byte words. For 360x288 at 24 bits: (360*24+31)/32*4 = 1080 bytes
    // per row, and 1080*288 = 311040 bytes, all set to value. Returns empty when there is no
    // grabber or its connected type fails.
    const qsizetype stride = ((qsizetype(format.width) * format.bitCount + 31) / 32) * 4;
    return QByteArray(stride * std::abs(format.height), char(value));
}

void ScriptedMediaPlatform::raiseEvent(long code)
{
    const auto graph = state_->graph.lock();
    if (!graph)
        return;
    // The event is queued, then the notify callback runs at once on the caller's thread. With no
    // live graph the event is dropped.
    graph->events_.push_back(code);
    if (graph->notify_)
        graph->notify_();
}

} // namespace capture
