#include "capture/GstMediaPlatform.h"

#include "capture/GstFormats.h"

#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include <fcntl.h>

namespace capture {

using namespace gstformat;

namespace {

constexpr HResult kPointer = 0x80004003;
constexpr HResult kNotInGraph = 0x8004025F;
constexpr HResult kNoMoreEvents = 0x80004004;
constexpr auto kEosWait = std::chrono::seconds(10);

void ensureInitialised()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

GstElement* makeElement(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

GstPad* staticPad(GstElement* element, const char* name)
{
    return gst_element_get_static_pad(element, name); // a new reference
}

} // namespace

class GstFilter;
class GstGraphImpl;

// An input or output of a filter: a ghost pad on the filter's bin.
class GstPin final : public Pin, public StreamControl {
public:
    GstPin(GstPad* pad, QString name, PinDirection direction, MediaKind media, PinCategory category,
           GstElement* valve)
        : pad_(pad), name_(std::move(name)), direction_(direction), media_(media),
          category_(category), valve_(valve)
    {
    }

    QString name() const override { return name_; }
    PinDirection direction() const override { return direction_; }
    PinPtr connectedTo() const override { return peer_.lock(); }
    FilterPtr filter() const override;
    StreamControl* streamControl() override { return valve_ ? this : nullptr; }
    HResult startNow() override
    {
        g_object_set(valve_, "drop", FALSE, nullptr);
        return hr::ok;
    }
    HResult stopNow(bool) override
    {
        g_object_set(valve_, "drop", TRUE, nullptr);
        return hr::ok;
    }

    bool accepts(MediaKind media, PinCategory category) const
    {
        const bool mediaOk = media == MediaKind::Any || media_ == MediaKind::Any || media == media_;
        const bool categoryOk =
            category == PinCategory::Any || category_ == PinCategory::Any || category == category_;
        return mediaOk && categoryOk && !peer_.lock();
    }

    GstPad* pad_; // owned by the bin
    QString name_;
    PinDirection direction_;
    MediaKind media_;
    PinCategory category_;
    GstElement* valve_; // owned by the bin; null without stream control
    std::weak_ptr<GstPin> peer_;
    std::weak_ptr<GstFilter> owner_;
};

// A filter: one bin in the pipeline with ghost pads as its pins.
class GstFilter : public Filter {
public:
    explicit GstFilter(QString defaultName)
        : bin_(gst_bin_new(nullptr)), defaultName_(std::move(defaultName))
    {
        gst_object_ref_sink(bin_);
    }
    ~GstFilter() override
    {
        gst_element_set_state(bin_, GST_STATE_NULL);
        gst_object_unref(bin_);
    }

    QString name() const override { return graphName_; }
    std::vector<PinPtr> pins() override { return {pins_.begin(), pins_.end()}; }

    // A free pin for that stream; tees and multiplexers grow one on demand.
    virtual std::shared_ptr<GstPin> freePin(PinDirection direction, MediaKind media,
                                            PinCategory category)
    {
        for (const auto& pin : pins_) {
            if (pin->direction_ == direction && pin->accepts(media, category))
                return pin;
        }
        return nullptr;
    }
    virtual std::shared_ptr<StreamConfig> streamConfig(MediaKind) { return nullptr; }
    virtual std::shared_ptr<DroppedFrames> droppedFrames(MediaKind) { return nullptr; }
    virtual bool isDeviceSource() const { return false; }
    virtual VideoWindow* videoWindow() { return nullptr; }

    void add(std::initializer_list<GstElement*> elements)
    {
        for (GstElement* e : elements)
            gst_bin_add(GST_BIN(bin_), e);
    }

    // Makes `target` (an element's pad, or null for one set later) a pin of the filter.
    std::shared_ptr<GstPin> addPin(GstPad* target, const QString& name, PinDirection direction,
                                   MediaKind media, PinCategory category = PinCategory::Any,
                                   GstElement* valve = nullptr)
    {
        const std::string padName = "pin" + std::to_string(pins_.size());
        const GstPadDirection gstDirection =
            direction == PinDirection::Input ? GST_PAD_SINK : GST_PAD_SRC;
        GstPad* ghost = target ? gst_ghost_pad_new(padName.c_str(), target)
                               : gst_ghost_pad_new_no_target(padName.c_str(), gstDirection);
        gst_pad_set_active(ghost, TRUE);
        gst_element_add_pad(bin_, ghost);
        auto pin = std::make_shared<GstPin>(ghost, name, direction, media, category, valve);
        pin->owner_ = std::static_pointer_cast<GstFilter>(shared_from_this());
        pins_.push_back(pin);
        return pin;
    }

    GstElement* bin_;
    QString defaultName_;
    QString graphName_;
    GstGraphImpl* graph_ = nullptr;
    std::vector<std::shared_ptr<GstPin>> pins_;
};

FilterPtr GstPin::filter() const
{
    return owner_.lock();
}

namespace {

template <typename Filter, typename... Args> std::shared_ptr<Filter> makeFilter(Args&&... args)
{
    auto filter = std::make_shared<Filter>(std::forward<Args>(args)...);
    filter->createPins();
    return filter;
}

// Stream format over a capsfilter, with the capabilities the device reported.
class CapsStreamConfig final : public StreamConfig {
public:
    CapsStreamConfig(std::shared_ptr<Filter> owner, GstElement* capsFilter,
                     std::vector<Capability>& capabilities, MediaFormat& current)
        : owner_(std::move(owner)), capsFilter_(capsFilter), capabilities_(capabilities),
          current_(current)
    {
    }

    HResult getFormat(MediaFormat& format) override
    {
        if (capabilities_.empty())
            return hr::fail;
        format = current_;
        return hr::ok;
    }
    HResult setFormat(const MediaFormat& format) override
    {
        for (const Capability& cap : capabilities_) {
            const MediaFormat& f = cap.format;
            const bool same =
                f.majorType == format.majorType && f.subType == format.subType &&
                f.width == format.width && std::abs(f.height) == std::abs(format.height) &&
                f.bitCount == format.bitCount && f.channels == format.channels &&
                f.samplesPerSec == format.samplesPerSec && f.bitsPerSample == format.bitsPerSample;
            if (!same)
                continue;
            const std::int64_t avg = format.avgTimePerFrame;
            if (avg > 0 && cap.intervals.minFrameInterval > 0 &&
                (avg < cap.intervals.minFrameInterval || avg > cap.intervals.maxFrameInterval))
                return hr::invalidMediaType;
            CapsPtr caps = capsOf(format, &cap);
            if (!caps)
                return hr::invalidMediaType;
            g_object_set(capsFilter_, "caps", caps.get(), nullptr);
            current_ = format;
            if (current_.avgTimePerFrame <= 0)
                current_.avgTimePerFrame = f.avgTimePerFrame;
            return hr::ok;
        }
        return hr::invalidMediaType;
    }
    HResult capabilityCount(int& count) override
    {
        count = int(capabilities_.size());
        return hr::ok;
    }
    HResult capability(int index, MediaFormat& format, FrameIntervals& intervals) override
    {
        if (index < 0 || index >= int(capabilities_.size()))
            return hr::invalidArg;
        format = capabilities_[std::size_t(index)].format;
        intervals = capabilities_[std::size_t(index)].intervals;
        return hr::ok;
    }

private:
    std::shared_ptr<Filter> owner_; // keeps the capsfilter and the lists alive
    GstElement* capsFilter_;
    std::vector<Capability>& capabilities_;
    MediaFormat& current_;
};

// A video capture device: its element, a capsfilter with the chosen format and, for
// MJPEG formats, a decoder.
class VideoSourceFilter final : public GstFilter, public DroppedFrames {
public:
    VideoSourceFilter(QString name, GstElement* source, std::vector<Capability> capabilities)
        : GstFilter(std::move(name)), source_(source), caps_(makeElement("capsfilter")),
          capabilities_(std::move(capabilities))
    {
        add({source_, caps_});
        gst_element_link(source_, caps_);
        if (!capabilities_.empty())
            setCurrent(capabilities_.front());
        GstPad* pad = staticPad(caps_, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &VideoSourceFilter::countFrame, this,
                          nullptr);
        gst_object_unref(pad);
    }

    void createPins()
    {
        GstPad* pad = staticPad(caps_, "src");
        output_ = addPin(pad, QStringLiteral("Capture"), PinDirection::Output, MediaKind::Any,
                         PinCategory::Capture);
        gst_object_unref(pad);
        updateDecoder();
    }

    bool isDeviceSource() const override { return true; }

    std::shared_ptr<StreamConfig> streamConfig(MediaKind media) override
    {
        if (media != MediaKind::Any && media != outputMedia())
            return nullptr;
        auto self = shared_from_this();
        return std::make_shared<DecoderAwareConfig>(
            std::static_pointer_cast<VideoSourceFilter>(self));
    }
    std::shared_ptr<DroppedFrames> droppedFrames(MediaKind media) override
    {
        if (media != outputMedia())
            return nullptr;
        return std::shared_ptr<DroppedFrames>(shared_from_this(),
                                              static_cast<DroppedFrames*>(this));
    }
    HResult dropped(long& count) override
    {
        count = dropped_.load();
        return hr::ok;
    }
    HResult notDropped(long& count) override
    {
        count = delivered_.load();
        return hr::ok;
    }

private:
    // The stream format; changing it also puts in or takes out the MJPEG decoder.
    class DecoderAwareConfig final : public StreamConfig {
    public:
        explicit DecoderAwareConfig(std::shared_ptr<VideoSourceFilter> filter)
            : filter_(std::move(filter)),
              inner_(filter_, filter_->caps_, filter_->capabilities_, filter_->current_)
        {
        }
        HResult getFormat(MediaFormat& format) override { return inner_.getFormat(format); }
        HResult setFormat(const MediaFormat& format) override
        {
            const HResult result = inner_.setFormat(format);
            if (succeeded(result))
                filter_->updateDecoder();
            return result;
        }
        HResult capabilityCount(int& count) override { return inner_.capabilityCount(count); }
        HResult capability(int index, MediaFormat& format, FrameIntervals& intervals) override
        {
            return inner_.capability(index, format, intervals);
        }

    private:
        std::shared_ptr<VideoSourceFilter> filter_;
        CapsStreamConfig inner_;
    };

    MediaKind outputMedia() const
    {
        return current_.majorType == mediatype::interleaved ? MediaKind::Interleaved
                                                            : MediaKind::Video;
    }

    void setCurrent(const Capability& cap)
    {
        current_ = cap.format;
        if (CapsPtr caps = capsOf(cap.format, &cap))
            g_object_set(caps_, "caps", caps.get(), nullptr);
    }

    void updateDecoder()
    {
        const bool wantDecoder = current_.subType == subtype::mjpg;
        if (wantDecoder == (decoder_ != nullptr) || !output_)
            return;
        GstPad* target = nullptr;
        if (wantDecoder) {
            decoder_ = makeElement("jpegdec");
            add({decoder_});
            gst_element_link(caps_, decoder_);
            target = staticPad(decoder_, "src");
        } else {
            gst_element_set_state(decoder_, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(bin_), decoder_);
            decoder_ = nullptr;
            target = staticPad(caps_, "src");
        }
        gst_ghost_pad_set_target(GST_GHOST_PAD(output_->pad_), target);
        gst_object_unref(target);
    }

    static GstPadProbeReturn countFrame(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<VideoSourceFilter*>(self);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const guint64 offset = GST_BUFFER_OFFSET(buffer);
        if (offset != GST_BUFFER_OFFSET_NONE) {
            const guint64 last = filter->lastOffset_.exchange(offset);
            // A source numbers its frames; a gap is frames it lost.
            if (last != GST_BUFFER_OFFSET_NONE && offset > last + 1)
                filter->dropped_ += long(offset - last - 1);
        }
        ++filter->delivered_;
        return GST_PAD_PROBE_OK;
    }

    GstElement* source_;
    GstElement* caps_;
    GstElement* decoder_ = nullptr;
    std::shared_ptr<GstPin> output_;
    std::vector<Capability> capabilities_;
    MediaFormat current_;
    std::atomic<long> dropped_{0};
    std::atomic<long> delivered_{0};
    std::atomic<guint64> lastOffset_{GST_BUFFER_OFFSET_NONE};
};

class AudioSourceFilter final : public GstFilter {
public:
    AudioSourceFilter(QString name, GstElement* source, std::vector<Capability> capabilities)
        : GstFilter(std::move(name)), source_(source), caps_(makeElement("capsfilter")),
          capabilities_(std::move(capabilities))
    {
        add({source_, caps_});
        gst_element_link(source_, caps_);
        if (!capabilities_.empty()) {
            current_ = capabilities_.front().format;
            if (CapsPtr caps = capsOf(current_, nullptr))
                g_object_set(caps_, "caps", caps.get(), nullptr);
        }
    }
    void createPins()
    {
        GstPad* pad = staticPad(caps_, "src");
        addPin(pad, QStringLiteral("Capture"), PinDirection::Output, MediaKind::Audio,
               PinCategory::Capture);
        gst_object_unref(pad);
    }
    bool isDeviceSource() const override { return true; }
    std::shared_ptr<StreamConfig> streamConfig(MediaKind media) override
    {
        if (media != MediaKind::Any && media != MediaKind::Audio)
            return nullptr;
        return std::make_shared<CapsStreamConfig>(shared_from_this(), caps_, capabilities_,
                                                  current_);
    }

private:
    GstElement* source_;
    GstElement* caps_;
    std::vector<Capability> capabilities_;
    MediaFormat current_;
};

// An encoder behind the converter its input needs.
class CompressorFilter final : public GstFilter {
public:
    CompressorFilter(QString name, GstElement* encoder, bool audio)
        : GstFilter(std::move(name)), encoder_(encoder), audio_(audio)
    {
        if (audio) {
            convert_ = makeElement("audioconvert");
            GstElement* resample = makeElement("audioresample");
            add({convert_, resample, encoder_});
            gst_element_link_many(convert_, resample, encoder_, nullptr);
        } else {
            convert_ = makeElement("videoconvert");
            add({convert_, encoder_});
            gst_element_link(convert_, encoder_);
        }
    }
    void createPins()
    {
        const MediaKind media = audio_ ? MediaKind::Audio : MediaKind::Video;
        GstPad* in = staticPad(convert_, "sink");
        GstPad* out = staticPad(encoder_, "src");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, media);
        addPin(out, QStringLiteral("Output"), PinDirection::Output, media);
        gst_object_unref(in);
        gst_object_unref(out);
    }

private:
    GstElement* encoder_;
    GstElement* convert_ = nullptr;
    bool audio_;
};

// The smart tee: a capture output behind a valve (its stream control) and a preview output
// that drops frames rather than hold the capture back.
class SmartTeeFilter final : public GstFilter {
public:
    SmartTeeFilter() : GstFilter(QStringLiteral("Smart Tee")) {}
    void createPins()
    {
        GstElement* tee = makeElement("tee");
        GstElement* valve = makeElement("valve");
        GstElement* captureQueue = makeElement("queue");
        GstElement* previewQueue = makeElement("queue");
        g_object_set(valve, "drop-mode", 1 /* forward sticky events */, nullptr);
        g_object_set(captureQueue, "max-size-buffers", 50u, "max-size-bytes", 0u, "max-size-time",
                     guint64(0), nullptr);
        g_object_set(previewQueue, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time",
                     guint64(0), "leaky", 2 /* downstream */, nullptr);
        add({tee, valve, captureQueue, previewQueue});
        gst_element_link_many(tee, valve, captureQueue, nullptr);
        gst_element_link(tee, previewQueue);
        GstPad* in = staticPad(tee, "sink");
        GstPad* capture = staticPad(captureQueue, "src");
        GstPad* preview = staticPad(previewQueue, "src");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Video);
        addPin(capture, QStringLiteral("Capture"), PinDirection::Output, MediaKind::Video,
               PinCategory::Capture, valve);
        addPin(preview, QStringLiteral("Preview"), PinDirection::Output, MediaKind::Video,
               PinCategory::Preview);
        for (GstPad* pad : {in, capture, preview})
            gst_object_unref(pad);
    }
};

// A tee that grows an output for every stream rendered from it.
class InfiniteTeeFilter final : public GstFilter {
public:
    InfiniteTeeFilter() : GstFilter(QStringLiteral("Infinite Pin Tee")) {}
    void createPins()
    {
        tee_ = makeElement("tee");
        add({tee_});
        GstPad* in = staticPad(tee_, "sink");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Any);
        gst_object_unref(in);
    }
    std::shared_ptr<GstPin> freePin(PinDirection direction, MediaKind media,
                                    PinCategory category) override
    {
        if (auto pin = GstFilter::freePin(direction, media, category))
            return pin;
        if (direction != PinDirection::Output)
            return nullptr;
        GstElement* queue = makeElement("queue");
        add({queue});
        gst_element_sync_state_with_parent(queue);
        gst_element_link(tee_, queue);
        GstPad* out = staticPad(queue, "src");
        auto pin = addPin(out, QStringLiteral("Output%1").arg(pins_.size()), PinDirection::Output,
                          MediaKind::Any);
        gst_object_unref(out);
        return pin;
    }

private:
    GstElement* tee_ = nullptr;
};

// The DV splitter: its outputs appear once the stream shows them.
class DVSplitterFilter final : public GstFilter {
public:
    DVSplitterFilter() : GstFilter(QStringLiteral("DV Splitter")) {}
    void createPins()
    {
        GstElement* demux = makeElement("dvdemux");
        add({demux});
        GstPad* in = staticPad(demux, "sink");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Interleaved);
        gst_object_unref(in);
        video_ =
            addPin(nullptr, QStringLiteral("DVVidOut0"), PinDirection::Output, MediaKind::Video);
        audio_ =
            addPin(nullptr, QStringLiteral("AudOut00"), PinDirection::Output, MediaKind::Audio);
        g_signal_connect(demux, "pad-added", G_CALLBACK(&DVSplitterFilter::padAdded), this);
    }

private:
    static void padAdded(GstElement*, GstPad* pad, gpointer self)
    {
        auto* filter = static_cast<DVSplitterFilter*>(self);
        const bool video = g_str_has_prefix(GST_PAD_NAME(pad), "video");
        const auto& pin = video ? filter->video_ : filter->audio_;
        gst_ghost_pad_set_target(GST_GHOST_PAD(pin->pad_), pad);
    }
    std::shared_ptr<GstPin> video_;
    std::shared_ptr<GstPin> audio_;
};

// The DV decoder with its display size.
class DVDecoderFilter final : public GstFilter, public DVDecoderControl {
public:
    DVDecoderFilter() : GstFilter(QStringLiteral("DV Video Decoder")) {}
    void createPins()
    {
        GstElement* decoder = makeElement("dvdec");
        GstElement* scale = makeElement("videoscale");
        caps_ = makeElement("capsfilter");
        add({decoder, scale, caps_});
        gst_element_link_many(decoder, scale, caps_, nullptr);
        GstPad* in = staticPad(decoder, "sink");
        GstPad* out = staticPad(caps_, "src");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Any);
        addPin(out, QStringLiteral("XForm Out"), PinDirection::Output, MediaKind::Video);
        gst_object_unref(in);
        gst_object_unref(out);
        setResolution(resolution_);
    }
    DVDecoderControl* dvDecoder() override { return this; }
    HResult resolution(int& value) override
    {
        value = resolution_;
        return hr::ok;
    }
    HResult setResolution(int value) override
    {
        static const int sizes[4][2] = {{720, 576}, {360, 288}, {180, 144}, {88, 72}};
        if (value < 1000 || value > 1003)
            return hr::invalidArg;
        resolution_ = value;
        CapsPtr caps(gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, sizes[value - 1000][0],
                                         "height", G_TYPE_INT, sizes[value - 1000][1], nullptr));
        g_object_set(caps_, "caps", caps.get(), nullptr);
        return hr::ok;
    }

private:
    GstElement* caps_ = nullptr;
    int resolution_ = 1000;
};

// The frame grabber: converts to the accepted type and hands every frame to the callback
// on the streaming thread.
class GrabberFilter final : public GstFilter, public SampleGrabberControl {
public:
    GrabberFilter() : GstFilter(QStringLiteral("SampleGrabber")) {}
    void createPins()
    {
        GstElement* convert = makeElement("videoconvert");
        accept_ = makeElement("capsfilter");
        add({convert, accept_});
        gst_element_link(convert, accept_);
        GstPad* in = staticPad(convert, "sink");
        output_ = staticPad(accept_, "src");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Video);
        addPin(output_, QStringLiteral("Output"), PinDirection::Output, MediaKind::Video);
        gst_object_unref(in);
        gst_pad_add_probe(output_, GST_PAD_PROBE_TYPE_BUFFER, &GrabberFilter::frame, this, nullptr);
    }
    ~GrabberFilter() override
    {
        if (output_)
            gst_object_unref(output_);
    }
    SampleGrabberControl* sampleGrabber() override { return this; }

    std::shared_ptr<GstPin> freePin(PinDirection direction, MediaKind media,
                                    PinCategory category) override
    {
        // A type no converter produces cannot be connected.
        if (unsupported_ && direction == PinDirection::Input)
            return nullptr;
        return GstFilter::freePin(direction, media, category);
    }

    HResult setMediaType(const MediaFormat* format) override
    {
        accepted_.reset();
        unsupported_ = false;
        if (!format) {
            g_object_set(accept_, "caps", nullptr, nullptr);
            return hr::ok;
        }
        accepted_ = *format;
        const char* raw = format->subType == subtype::rgb8 ? "GRAY8" : rawFormatOf(format->subType);
        if (!raw) {
            unsupported_ = true;
            return hr::ok;
        }
        CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, raw, nullptr));
        g_object_set(accept_, "caps", caps.get(), nullptr);
        return hr::ok;
    }
    HResult connectedMediaType(MediaFormat& format) override
    {
        CapsPtr caps(gst_pad_get_current_caps(output_));
        if (!caps || gst_caps_get_size(caps.get()) == 0 ||
            !formatOfStructure(gst_caps_get_structure(caps.get(), 0), format, true))
            return hr::notConnected;
        if (accepted_ && accepted_->subType == subtype::rgb8) {
            format.subType = subtype::rgb8;
            format.bitCount = 8;
        }
        return hr::ok;
    }
    HResult setBufferSamples(bool) override { return hr::ok; }
    HResult setOneShot(bool) override { return hr::ok; }
    HResult setCallback(SampleGrabberCallback* callback) override
    {
        std::lock_guard guard(lock_);
        callback_ = callback;
        return hr::ok;
    }

private:
    static GstPadProbeReturn frame(GstPad* pad, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<GrabberFilter*>(self);
        std::lock_guard guard(filter->lock_);
        if (!filter->callback_)
            return GST_PAD_PROBE_OK;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const double time = GST_BUFFER_PTS_IS_VALID(buffer)
                                ? double(GST_BUFFER_PTS(buffer)) / double(GST_SECOND)
                                : 0.0;
        CapsPtr caps(gst_pad_get_current_caps(pad));
        GstVideoInfo videoInfo;
        GstVideoFrame frame;
        if (caps && gst_video_info_from_caps(&videoInfo, caps.get()) &&
            gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_READ)) {
            filter->deliver(frame, videoInfo, time);
            gst_video_frame_unmap(&frame);
        }
        return GST_PAD_PROBE_OK;
    }

    // Hands the frame over as one block with the packed row layout its type implies.
    void deliver(const GstVideoFrame& frame, const GstVideoInfo& packed, double time)
    {
        bool isPacked = true;
        for (guint p = 0; p < GST_VIDEO_FRAME_N_PLANES(&frame); ++p) {
            isPacked = isPacked &&
                       GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p) ==
                           GST_VIDEO_INFO_PLANE_STRIDE(&packed, p) &&
                       static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p)) ==
                           static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                               GST_VIDEO_INFO_PLANE_OFFSET(&packed, p);
        }
        if (isPacked) {
            callback_->bufferCB(
                time, static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                long(GST_VIDEO_INFO_SIZE(&packed)));
            return;
        }
        // Padded rows (some cameras): repack into the reused scratch block.
        scratch_.resize(GST_VIDEO_INFO_SIZE(&packed));
        for (guint p = 0; p < GST_VIDEO_FRAME_N_PLANES(&frame); ++p) {
            const auto* src =
                static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
            const int srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
            const int dstStride = GST_VIDEO_INFO_PLANE_STRIDE(&packed, p);
            const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p);
            std::uint8_t* dst = scratch_.data() + GST_VIDEO_INFO_PLANE_OFFSET(&packed, p);
            for (int r = 0; r < rows; ++r)
                std::memcpy(dst + r * dstStride, src + r * srcStride,
                            std::size_t(std::min(srcStride, dstStride)));
        }
        callback_->bufferCB(time, scratch_.data(), long(scratch_.size()));
    }

    GstElement* accept_ = nullptr;
    GstPad* output_ = nullptr;
    std::optional<MediaFormat> accepted_;
    bool unsupported_ = false;
    std::mutex lock_;
    SampleGrabberCallback* callback_ = nullptr;
    std::vector<std::uint8_t> scratch_;
};

// The default video renderer: hands converted frames to the video window's owner, which
// paints them itself.
class VideoRendererFilter final : public GstFilter, public VideoWindow {
public:
    VideoRendererFilter() : GstFilter(QStringLiteral("Video Renderer")) {}
    void createPins()
    {
        GstElement* convert = makeElement("videoconvert");
        GstElement* caps = makeElement("capsfilter");
        GstElement* sink = makeElement("appsink");
        CapsPtr rgb(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
        g_object_set(caps, "caps", rgb.get(), nullptr);
        g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "async", FALSE,
                     "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &VideoRendererFilter::newSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        add({convert, caps, sink});
        gst_element_link_many(convert, caps, sink, nullptr);
        GstPad* in = staticPad(convert, "sink");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, MediaKind::Video);
        gst_object_unref(in);
    }
    VideoWindow* videoWindow() override { return this; }

    HResult setOwner(VideoWindowOwner* owner) override
    {
        std::lock_guard guard(lock_);
        owner_ = owner;
        return hr::ok;
    }
    HResult setPosition(const QRect&) override { return hr::ok; }
    HResult setVisible(bool) override { return hr::ok; }

private:
    struct MappedFrame {
        GstSample* sample;
        GstVideoFrame frame;
    };

    static void release(void* data)
    {
        auto* mapped = static_cast<MappedFrame*>(data);
        gst_video_frame_unmap(&mapped->frame);
        gst_sample_unref(mapped->sample);
        delete mapped;
    }

    static GstFlowReturn newSample(GstAppSink* sink, gpointer self)
    {
        auto* filter = static_cast<VideoRendererFilter*>(self);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        GstVideoInfo info;
        auto* mapped = new MappedFrame{sample, {}};
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
            !gst_video_frame_map(&mapped->frame, &info, gst_sample_get_buffer(sample),
                                 GST_MAP_READ)) {
            gst_sample_unref(sample);
            delete mapped;
            return GST_FLOW_OK;
        }
        // The picture maps the frame until the last copy of it is dropped.
        const QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                           GST_VIDEO_FRAME_WIDTH(&mapped->frame),
                           GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                           GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                           &VideoRendererFilter::release, mapped);
        std::lock_guard guard(filter->lock_);
        if (filter->owner_)
            filter->owner_->presentFrame(image);
        return GST_FLOW_OK;
    }

    std::mutex lock_;
    VideoWindowOwner* owner_ = nullptr;
};

class AudioRendererFilter final : public GstFilter {
public:
    explicit AudioRendererFilter(const QString& sinkDescription)
        : GstFilter(QStringLiteral("Audio Renderer")), description_(sinkDescription)
    {
    }
    void createPins()
    {
        GstElement* convert = makeElement("audioconvert");
        GstElement* resample = makeElement("audioresample");
        GError* error = nullptr;
        GstElement* sink =
            gst_parse_bin_from_description(description_.toUtf8().constData(), TRUE, &error);
        if (error)
            g_error_free(error);
        if (!sink)
            sink = makeElement("fakesink");
        add({convert, resample, sink});
        gst_element_link_many(convert, resample, sink, nullptr);
        GstPad* in = staticPad(convert, "sink");
        addPin(in, QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input,
               MediaKind::Audio);
        gst_object_unref(in);
    }

private:
    QString description_;
};

// The AVI multiplexer: every input sits behind a valve (its stream control); the data it
// has seen decides whether stopping must finish the file.
class MuxFilter final : public GstFilter, public MuxControl {
public:
    MuxFilter() : GstFilter(QStringLiteral("AVI Mux")) {}
    void createPins()
    {
        mux_ = makeElement("avimux");
        add({mux_});
        GstPad* out = staticPad(mux_, "src");
        addPin(out, QStringLiteral("AVI Out"), PinDirection::Output, MediaKind::Any);
        gst_object_unref(out);
    }
    MuxControl* mux() override { return this; }
    HResult setMasterStream(int index) override
    {
        masterStream_ = index;
        return hr::ok;
    }
    HResult setCompatibilityIndex(bool) override { return hr::ok; }

    std::shared_ptr<GstPin> freePin(PinDirection direction, MediaKind media,
                                    PinCategory category) override
    {
        if (auto pin = GstFilter::freePin(direction, media, category))
            return pin;
        if (direction != PinDirection::Input ||
            (media != MediaKind::Video && media != MediaKind::Audio))
            return nullptr;
        GstPad* muxPad = gst_element_request_pad_simple(
            mux_, media == MediaKind::Video ? "video_%u" : "audio_%u");
        if (!muxPad)
            return nullptr;
        GstElement* valve = makeElement("valve");
        GstElement* queue = makeElement("queue");
        g_object_set(valve, "drop-mode", 1 /* forward sticky events */, nullptr);
        add({valve, queue});
        gst_element_link(valve, queue);
        GstPad* queueOut = staticPad(queue, "src");
        gst_pad_link(queueOut, muxPad);
        gst_object_unref(queueOut);
        gst_pad_add_probe(muxPad, GST_PAD_PROBE_TYPE_BUFFER, &MuxFilter::sawData, this, nullptr);
        gst_object_unref(muxPad);
        GstPad* in = staticPad(valve, "sink");
        const int number = int(inputs_.size()) + 1;
        auto pin = addPin(in, QStringLiteral("Input %1").arg(number, 2, 10, QLatin1Char('0')),
                          PinDirection::Input, media, PinCategory::Any, valve);
        gst_object_unref(in);
        inputs_.push_back({valve, pin});
        return pin;
    }

    bool hasData() const { return hasData_.load(); }
    void resetData() { hasData_ = false; }

    // Closes every input and sends the end of the stream through it.
    void endStreams()
    {
        for (const auto& input : inputs_) {
            g_object_set(input.valve, "drop", TRUE, nullptr);
            GstPad* in = staticPad(input.valve, "sink");
            gst_pad_send_event(in, gst_event_new_eos());
            gst_object_unref(in);
        }
    }

private:
    static GstPadProbeReturn sawData(GstPad*, GstPadProbeInfo*, gpointer self)
    {
        static_cast<MuxFilter*>(self)->hasData_ = true;
        return GST_PAD_PROBE_OK;
    }

    struct Input {
        GstElement* valve;
        std::shared_ptr<GstPin> pin;
    };
    GstElement* mux_ = nullptr;
    std::vector<Input> inputs_;
    std::atomic<bool> hasData_{false};
    int masterStream_ = -1;
};

class FileWriterFilter final : public GstFilter, public FileSinkControl {
public:
    explicit FileWriterFilter(const QString& fileName) : GstFilter(QStringLiteral("File Writer"))
    {
        sink_ = makeElement("filesink");
        FileWriterFilter::setFileName(fileName);
    }
    void createPins()
    {
        add({sink_});
        GstPad* in = staticPad(sink_, "sink");
        addPin(in, QStringLiteral("in"), PinDirection::Input, MediaKind::Any);
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &FileWriterFilter::event, this,
                          nullptr);
        gst_object_unref(in);
    }
    FileSinkControl* fileSink() override { return this; }
    HResult setFileName(const QString& fileName) override
    {
        g_object_set(sink_, "location", QFile::encodeName(fileName).constData(), nullptr);
        return hr::ok;
    }
    HResult setOverwriteMode(bool) override { return hr::ok; }

    void expectEnd()
    {
        std::lock_guard guard(lock_);
        ended_ = false;
    }
    bool waitForEnd()
    {
        std::unique_lock guard(lock_);
        return ended_cv_.wait_for(guard, kEosWait, [this] { return ended_; });
    }

private:
    static GstPadProbeReturn event(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<FileWriterFilter*>(self);
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
            // Let the sink write the end first; the index is written while EOS passes the mux.
            std::lock_guard guard(filter->lock_);
            filter->ended_ = true;
            filter->ended_cv_.notify_all();
        }
        return GST_PAD_PROBE_OK;
    }

    GstElement* sink_;
    std::mutex lock_;
    std::condition_variable ended_cv_;
    bool ended_ = true;
};

} // namespace

// The filter graph: a pipeline, with its run control, graph events and video window.
class GstGraphImpl final : public FilterGraph,
                           public MediaControl,
                           public MediaEvents,
                           public std::enable_shared_from_this<GstGraphImpl> {
public:
    explicit GstGraphImpl(QString audioSink)
        : pipeline_(gst_pipeline_new(nullptr)), audioSink_(std::move(audioSink))
    {
        gst_object_ref_sink(pipeline_);
        GstBus* bus = gst_element_get_bus(pipeline_);
        gst_bus_set_sync_handler(bus, &GstGraphImpl::busMessage, this, nullptr);
        gst_object_unref(bus);
    }
    ~GstGraphImpl() override
    {
        stopPipeline();
        GstBus* bus = gst_element_get_bus(pipeline_);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        for (const auto& filter : filters_) {
            gst_bin_remove(GST_BIN(pipeline_), filter->bin_);
            filter->graph_ = nullptr;
        }
        gst_object_unref(pipeline_);
    }

    HResult addFilter(const FilterPtr& filter, const QString& name) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return kPointer;
        if (f->graph_)
            return hr::unexpected;
        const QString base = name.isEmpty() ? f->defaultName_ : name;
        QString unique = base;
        for (int n = 1; findFilterByName(unique); ++n)
            unique = base + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
        const std::string binName = "filter" + std::to_string(++filterCount_);
        gst_object_set_name(GST_OBJECT(f->bin_), binName.c_str());
        if (!gst_bin_add(GST_BIN(pipeline_), f->bin_))
            return hr::fail;
        f->graphName_ = unique;
        f->graph_ = this;
        filters_.push_back(f);
        return hr::ok;
    }
    HResult removeFilter(const FilterPtr& filter) override
    {
        const auto it = std::find(filters_.begin(), filters_.end(), filter);
        if (it == filters_.end())
            return kNotInGraph;
        gst_element_set_state((*it)->bin_, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline_), (*it)->bin_);
        (*it)->graph_ = nullptr;
        (*it)->graphName_.clear();
        filters_.erase(it);
        return hr::ok;
    }
    FilterPtr findFilterByName(const QString& name) override
    {
        for (const auto& f : filters_) {
            if (f->graphName_ == name)
                return f;
        }
        return nullptr;
    }
    HResult disconnect(const PinPtr& pin) override
    {
        auto p = std::dynamic_pointer_cast<GstPin>(pin);
        if (!p)
            return kPointer;
        if (auto peer = p->peer_.lock()) {
            const bool out = p->direction_ == PinDirection::Output;
            gst_pad_unlink(out ? p->pad_ : peer->pad_, out ? peer->pad_ : p->pad_);
            peer->peer_.reset();
        }
        p->peer_.reset();
        return hr::ok;
    }
    std::vector<FilterPtr> filters() override { return {filters_.begin(), filters_.end()}; }
    HResult mediaControl(std::shared_ptr<MediaControl>& control) override
    {
        control = std::shared_ptr<MediaControl>(shared_from_this(), this);
        return hr::ok;
    }
    HResult mediaEvents(std::shared_ptr<MediaEvents>& events) override
    {
        events = std::shared_ptr<MediaEvents>(shared_from_this(), this);
        return hr::ok;
    }
    HResult videoWindow(std::shared_ptr<VideoWindow>& window) override
    {
        for (const auto& f : filters_) {
            if (VideoWindow* w = f->videoWindow()) {
                window = std::shared_ptr<VideoWindow>(f, w);
                return hr::ok;
            }
        }
        return hr::noInterface;
    }

    HResult run() override { return setState(GST_STATE_PLAYING); }
    HResult pause() override { return setState(GST_STATE_PAUSED); }
    HResult stop() override
    {
        stopPipeline();
        return hr::ok;
    }

    HResult setNotify(std::function<void()> notify) override
    {
        std::lock_guard guard(eventLock_);
        notify_ = std::move(notify);
        return hr::ok;
    }
    HResult getEvent(long& code, long& param1, long& param2) override
    {
        std::lock_guard guard(eventLock_);
        if (events_.empty())
            return kNoMoreEvents;
        code = events_.front();
        param1 = param2 = 0;
        events_.pop_front();
        return hr::ok;
    }
    HResult freeEventParams(long, long, long) override { return hr::ok; }

    GstElement* pipeline() const { return pipeline_; }
    const QString& audioSink() const { return audioSink_; }
    bool contains(const FilterPtr& filter) const
    {
        return std::find(filters_.begin(), filters_.end(), filter) != filters_.end();
    }
    std::shared_ptr<GstFilter> add(const std::shared_ptr<GstFilter>& filter)
    {
        return succeeded(addFilter(filter, QString())) ? filter : nullptr;
    }

private:
    HResult setState(GstState state)
    {
        terminateOpenOutputs();
        for (const auto& f : filters_) {
            if (auto* mux = dynamic_cast<MuxFilter*>(f.get());
                mux && state == GST_STATE_PLAYING && GST_STATE(pipeline_) < GST_STATE_PAUSED)
                mux->resetData();
        }
        changingState_ = true;
        const GstStateChangeReturn result = gst_element_set_state(pipeline_, state);
        changingState_ = false;
        if (result == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            return hr::fail;
        }
        return hr::ok;
    }

    // Stops the pipeline; a recording is finished first so the file gets its index.
    void stopPipeline()
    {
        if (GST_STATE(pipeline_) >= GST_STATE_PAUSED) {
            for (const auto& f : filters_) {
                auto* mux = dynamic_cast<MuxFilter*>(f.get());
                if (!mux || !mux->hasData())
                    continue;
                std::vector<FileWriterFilter*> writers;
                for (const auto& w : filters_) {
                    if (auto* writer = dynamic_cast<FileWriterFilter*>(w.get())) {
                        writer->expectEnd();
                        writers.push_back(writer);
                    }
                }
                mux->endStreams();
                for (FileWriterFilter* writer : writers)
                    writer->waitForEnd();
            }
        }
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        for (GstElement* sink : terminators_) {
            GstPad* in = staticPad(sink, "sink");
            if (GstPad* peer = gst_pad_get_peer(in)) {
                gst_pad_unlink(peer, in);
                gst_object_unref(peer);
            }
            gst_object_unref(in);
            gst_bin_remove(GST_BIN(pipeline_), sink);
        }
        terminators_.clear();
    }

    // An output left unconnected would stop the stream it branches from: while the graph
    // runs, each one ends in a sink that discards.
    void terminateOpenOutputs()
    {
        for (const auto& f : filters_) {
            for (const auto& pin : f->pins_) {
                if (pin->direction_ != PinDirection::Output || pin->peer_.lock() ||
                    gst_pad_is_linked(pin->pad_))
                    continue;
                GstElement* sink = makeElement("fakesink");
                g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
                gst_bin_add(GST_BIN(pipeline_), sink);
                gst_element_sync_state_with_parent(sink);
                GstPad* in = staticPad(sink, "sink");
                gst_pad_link(pin->pad_, in);
                gst_object_unref(in);
                terminators_.push_back(sink);
            }
        }
    }

    static GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer self)
    {
        auto* graph = static_cast<GstGraphImpl*>(self);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && !graph->changingState_)
            graph->queueEvent(graph->eventOfError(message));
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    // A device that fails to deliver has gone; every other failure aborts.
    long eventOfError(GstMessage* message) const
    {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const bool resourceGone = error && error->domain == GST_RESOURCE_ERROR &&
                                  (error->code == GST_RESOURCE_ERROR_NOT_FOUND ||
                                   error->code == GST_RESOURCE_ERROR_READ ||
                                   error->code == GST_RESOURCE_ERROR_OPEN_READ ||
                                   error->code == GST_RESOURCE_ERROR_OPEN_READ_WRITE);
        if (error)
            g_error_free(error);
        if (!resourceGone)
            return event::errorAbort;
        for (GstObject* o = GST_MESSAGE_SRC(message); o; o = GST_OBJECT_PARENT(o)) {
            for (const auto& f : filters_) {
                if (GST_OBJECT(f->bin_) == o && f->isDeviceSource())
                    return event::deviceLost;
            }
        }
        return event::errorAbort;
    }

    void queueEvent(long code)
    {
        std::function<void()> notify;
        {
            std::lock_guard guard(eventLock_);
            events_.push_back(code);
            notify = notify_;
        }
        if (notify)
            notify();
    }

    GstElement* pipeline_;
    QString audioSink_;
    std::vector<std::shared_ptr<GstFilter>> filters_;
    std::vector<GstElement*> terminators_; // owned by the pipeline
    int filterCount_ = 0;
    std::atomic<bool> changingState_{false};
    std::mutex eventLock_;
    std::deque<long> events_;
    std::function<void()> notify_;
};

namespace {

class GstBuilder final : public CaptureGraphBuilder {
public:
    HResult setFilterGraph(const FilterGraphPtr& graph) override
    {
        graph_ = std::dynamic_pointer_cast<GstGraphImpl>(graph);
        return graph_.lock() ? hr::ok : hr::invalidArg;
    }

    HResult findStreamConfig(PinCategory, MediaKind media, const FilterPtr& filter,
                             std::shared_ptr<StreamConfig>& config) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return kPointer;
        config = f->streamConfig(media);
        return config ? hr::ok : hr::noInterface;
    }

    HResult findDroppedFrames(PinCategory, MediaKind media, const FilterPtr& filter,
                              std::shared_ptr<DroppedFrames>& counters) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return kPointer;
        counters = f->droppedFrames(media);
        return counters ? hr::ok : hr::noInterface;
    }

    HResult renderStream(PinCategory category, MediaKind media, const FilterPtr& source,
                         const FilterPtr& intermediate, const FilterPtr& sink) override
    {
        auto graph = graph_.lock();
        auto src = std::dynamic_pointer_cast<GstFilter>(source);
        auto mid = std::dynamic_pointer_cast<GstFilter>(intermediate);
        auto dst = std::dynamic_pointer_cast<GstFilter>(sink);
        if (!graph || !src)
            return kPointer;
        if (!graph->contains(src) || (mid && !graph->contains(mid)) ||
            (dst && !graph->contains(dst)))
            return kNotInGraph;
        auto out = src->freePin(PinDirection::Output, media, category);
        if (!out)
            return hr::cannotConnect;
        if (mid) {
            auto in = mid->freePin(PinDirection::Input, media, PinCategory::Any);
            auto next = mid->freePin(PinDirection::Output, MediaKind::Any, PinCategory::Any);
            if (!in || !next || !connect(out, in))
                return hr::cannotConnect;
            out = next;
        }
        if (!dst) {
            const bool audio = media == MediaKind::Audio || out->media_ == MediaKind::Audio;
            std::shared_ptr<GstFilter> renderer;
            if (audio)
                renderer = makeFilter<AudioRendererFilter>(graph->audioSink());
            else
                renderer = makeFilter<VideoRendererFilter>();
            dst = graph->add(renderer);
            if (!dst)
                return hr::fail;
        }
        auto in = dst->freePin(PinDirection::Input, media, PinCategory::Any);
        if (!in || !connect(out, in))
            return hr::cannotConnect;
        return hr::ok;
    }

    HResult setOutputFileName(const QString& fileName, FilterPtr& mux, FilterPtr& writer) override
    {
        auto graph = graph_.lock();
        if (!graph)
            return kPointer;
        auto m = makeFilter<MuxFilter>();
        auto w = makeFilter<FileWriterFilter>(fileName);
        if (!graph->add(m) || !graph->add(w) ||
            !connect(m->freePin(PinDirection::Output, MediaKind::Any, PinCategory::Any),
                     w->freePin(PinDirection::Input, MediaKind::Any, PinCategory::Any)))
            return hr::fail;
        mux = m;
        writer = w;
        return hr::ok;
    }

    HResult allocCapFile(const QString& fileName, std::int64_t bytes) override
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite))
            return hr::fail;
        return posix_fallocate(file.handle(), 0, bytes) == 0 ? hr::ok : hr::fail;
    }

    HResult copyCaptureFile(const QString& from, const QString& to, bool) override
    {
        if (!QFile::exists(from))
            return hr::fail;
        if (QFile::exists(to) && !QFile::remove(to))
            return hr::fail;
        return QFile::copy(from, to) ? hr::ok : hr::fail;
    }

private:
    static bool connect(const std::shared_ptr<GstPin>& out, const std::shared_ptr<GstPin>& in)
    {
        if (!out || !in || gst_pad_link(out->pad_, in->pad_) != GST_PAD_LINK_OK)
            return false;
        out->peer_ = in;
        in->peer_ = out;
        return true;
    }

    std::weak_ptr<GstGraphImpl> graph_;
};

// The caps of the built-in test pattern: two sizes, YUY2 and RGB 24, 25 frames per second
// by default, 1 to 50 on request.
std::vector<Capability> testPatternCapabilities()
{
    CapsPtr caps(gst_caps_from_string(
        "video/x-raw,format={YUY2,BGR},width=720,height=576,framerate=[1/1,50/1];"
        "video/x-raw,format={YUY2,BGR},width=352,height=288,framerate=[1/1,50/1]"));
    std::vector<Capability> capabilities = videoCapabilities(caps.get());
    for (Capability& cap : capabilities) {
        cap.format.avgTimePerFrame = 400000;
        cap.rateNum = 25;
        cap.rateDen = 1;
    }
    return capabilities;
}

class TestPatternMoniker final : public Moniker {
public:
    HResult friendlyName(QString& name) override
    {
        name = QString::fromLatin1(kTestPatternName);
        return hr::ok;
    }
    HResult bind(FilterPtr& filter) override
    {
        GstElement* source = makeElement("videotestsrc");
        if (!source)
            return hr::fail;
        g_object_set(source, "is-live", TRUE, nullptr);
        filter = makeFilter<VideoSourceFilter>(QString::fromLatin1(kTestPatternName), source,
                                               testPatternCapabilities());
        return hr::ok;
    }
};

class DeviceMoniker final : public Moniker {
public:
    DeviceMoniker(GstDevice* device, bool audio) : device_(device), audio_(audio) {}
    HResult friendlyName(QString& name) override
    {
        gchar* text = gst_device_get_display_name(device_.get());
        if (!text)
            return hr::fail;
        name = QString::fromUtf8(text);
        g_free(text);
        return hr::ok;
    }
    HResult bind(FilterPtr& filter) override
    {
        GstElement* source = gst_device_create_element(device_.get(), nullptr);
        if (!source)
            return hr::noDevice;
        QString name;
        friendlyName(name);
        CapsPtr caps(gst_device_get_caps(device_.get()));
        if (audio_)
            filter = makeFilter<AudioSourceFilter>(name, source, audioCapabilities(caps.get()));
        else
            filter = makeFilter<VideoSourceFilter>(name, source, videoCapabilities(caps.get()));
        return hr::ok;
    }

private:
    ObjectPtr<GstDevice> device_;
    bool audio_;
};

class EncoderMoniker final : public Moniker {
public:
    EncoderMoniker(GstElementFactory* factory, bool audio) : factory_(factory), audio_(audio)
    {
        gst_object_ref(factory_.get());
    }
    HResult friendlyName(QString& name) override
    {
        const gchar* text =
            gst_element_factory_get_metadata(factory_.get(), GST_ELEMENT_METADATA_LONGNAME);
        if (!text)
            return hr::fail;
        name = QString::fromUtf8(text);
        return hr::ok;
    }
    HResult bind(FilterPtr& filter) override
    {
        GstElement* encoder = gst_element_factory_create(factory_.get(), nullptr);
        if (!encoder)
            return hr::fail;
        QString name;
        friendlyName(name);
        filter = makeFilter<CompressorFilter>(name, encoder, audio_);
        return hr::ok;
    }

private:
    ObjectPtr<GstElementFactory> factory_;
    bool audio_;
};

void addDevices(const char* classes, bool audio, std::vector<MonikerPtr>& monikers)
{
    ObjectPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), classes, nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    for (GList* d = devices; d; d = d->next)
        monikers.push_back(std::make_shared<DeviceMoniker>(GST_DEVICE(d->data), audio));
    g_list_free(devices); // the monikers own the references
}

// Encoders whose output the AVI multiplexer takes, in name order.
void addEncoders(bool audio, std::vector<MonikerPtr>& monikers)
{
    ObjectPtr<GstElementFactory> muxFactory(gst_element_factory_find("avimux"));
    if (!muxFactory)
        return;
    CapsPtr accepted;
    for (const GList* t = gst_element_factory_get_static_pad_templates(muxFactory.get()); t;
         t = t->next) {
        auto* tmpl = static_cast<GstStaticPadTemplate*>(t->data);
        if (tmpl->direction == GST_PAD_SINK &&
            g_str_has_prefix(tmpl->name_template, audio ? "audio" : "video"))
            accepted.reset(gst_static_pad_template_get_caps(tmpl));
    }
    if (!accepted)
        return;
    GList* factories = gst_element_factory_list_get_elements(
        audio ? GST_ELEMENT_FACTORY_TYPE_AUDIO_ENCODER : GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER,
        GST_RANK_NONE);
    std::vector<GstElementFactory*> usable;
    for (GList* f = factories; f; f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        if (gst_element_factory_can_src_any_caps(factory, accepted.get()))
            usable.push_back(factory);
    }
    std::sort(usable.begin(), usable.end(), [](GstElementFactory* a, GstElementFactory* b) {
        return std::strcmp(gst_element_factory_get_metadata(a, GST_ELEMENT_METADATA_LONGNAME),
                           gst_element_factory_get_metadata(b, GST_ELEMENT_METADATA_LONGNAME)) < 0;
    });
    for (GstElementFactory* factory : usable)
        monikers.push_back(std::make_shared<EncoderMoniker>(factory, audio));
    gst_plugin_feature_list_free(factories);
}

} // namespace

GstMediaPlatform::GstMediaPlatform(QString audioSink) : audioSink_(std::move(audioSink))
{
    ensureInitialised();
}

HResult GstMediaPlatform::enumerateDevices(DeviceCategory category,
                                           std::vector<MonikerPtr>& monikers)
{
    monikers.clear();
    switch (category) {
    case DeviceCategory::VideoInput:
        addDevices("Video/Source", false, monikers);
        // Always there, after the real cameras.
        monikers.push_back(std::make_shared<TestPatternMoniker>());
        break;
    case DeviceCategory::AudioInput:
        addDevices("Audio/Source", true, monikers);
        break;
    case DeviceCategory::VideoCompressor:
        addEncoders(false, monikers);
        break;
    case DeviceCategory::AudioCompressor:
        addEncoders(true, monikers);
        break;
    }
    return hr::ok;
}

HResult GstMediaPlatform::createGraphBuilder(CaptureGraphBuilderPtr& builder)
{
    builder = std::make_shared<GstBuilder>();
    return hr::ok;
}

HResult GstMediaPlatform::createFilterGraph(FilterGraphPtr& graph)
{
    graph = std::make_shared<GstGraphImpl>(audioSink_);
    return hr::ok;
}

HResult GstMediaPlatform::createStockFilter(StockFilter kind, FilterPtr& filter)
{
    switch (kind) {
    case StockFilter::SmartTee:
        filter = makeFilter<SmartTeeFilter>();
        break;
    case StockFilter::InfiniteTee:
        filter = makeFilter<InfiniteTeeFilter>();
        break;
    case StockFilter::DVDecoder:
        filter = makeFilter<DVDecoderFilter>();
        break;
    case StockFilter::DVSplitter:
        filter = makeFilter<DVSplitterFilter>();
        break;
    case StockFilter::SampleGrabber:
        filter = makeFilter<GrabberFilter>();
        break;
    }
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
    auto* g = dynamic_cast<GstGraphImpl*>(graph);
    return g ? g->pipeline() : nullptr;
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
