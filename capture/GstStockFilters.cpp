/*
 * Builds the stock filters the engine asks for by kind, each wrapping a small chain of GStreamer
 * elements behind named input and output pins. Every class builds its elements and pins in
 * createPins: the smart tee splits one stream into a controlled capture branch and a lossy preview
 * branch, the infinite tee adds an output whenever one is requested, and the DV splitter binds its
 * outputs to demuxer pads as they appear. The DV decoder scales to one of four sizes. The grabber
 * converts to a chosen format and passes each frame to a callback on the streaming thread, either
 * in place or repacked.
 */
#include "capture/GstStockFilters.h"

#include "capture/FramePool.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace capture::gst {

namespace {

// The smart tee: a capture output behind a valve (its stream control) and a preview output
// that drops frames rather than hold the capture back, only after a second of them: the
// grabber behind it stores the frames of a recording, and a busy machine must not lose one.
class SmartTeeFilter final : public GstFilter {
public:
    SmartTeeFilter() : GstFilter(QStringLiteral("Smart Tee")) {}
    void createPins()
    {
        GstElement* tee = makeElement("tee");
        GstElement* valve = makeElement("valve");
        GstElement* captureQueue = makeElement("queue");
        GstElement* previewQueue = makeElement("queue");
        // The valve is handed to the Capture pin below as its stream control, so stopping capture
        // closes only this branch while the preview keeps flowing.
        g_object_set(valve, "drop-mode", 1 /* forward sticky events */, nullptr);
        // Only the buffer count limits either queue; zero turns off the byte and time limits. The
        // capture queue blocks when full, so the tee, and with it the preview, waits rather than
        // lose a captured frame.
        g_object_set(captureQueue, "max-size-buffers", 50u, "max-size-bytes", 0u, "max-size-time",
                     guint64(0), nullptr);
        // Leaky downstream drops the oldest queued buffer once 25 are waiting, so a slow preview
        // never blocks the tee.
        g_object_set(previewQueue, "max-size-buffers", 25u, "max-size-bytes", 0u, "max-size-time",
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
        // The pad references taken by staticPad above are released once the pins exist.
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
        // An unconnected existing output is reused first, so a new branch is grown only when every
        // output is already in use.
        if (auto pin = GstFilter::freePin(direction, media, category))
            return pin;
        if (direction != PinDirection::Output)
            return nullptr;
        GstElement* queue = makeElement("queue");
        add({queue});
        // The new queue is brought to the running pipeline's state; without this it would stay
        // stopped when added while playing.
        gst_element_sync_state_with_parent(queue);
        gst_element_link(tee_, queue);
        GstPad* out = staticPad(queue, "src");
        // The name counts the pins that exist before this one; with only the input present, the
        // first grown output is "Output1".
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
        // Both outputs exist before any stream runs but have no pad yet; padAdded points them at
        // the demuxer's pads once the DV stream reveals them.
        video_ =
            addPin(nullptr, QStringLiteral("DVVidOut0"), PinDirection::Output, MediaKind::Video);
        audio_ =
            addPin(nullptr, QStringLiteral("AudOut00"), PinDirection::Output, MediaKind::Audio);
        g_signal_connect(demux, "pad-added", G_CALLBACK(&DVSplitterFilter::padAdded), this);
    }

private:
    // A pad whose name starts with "video" feeds the video pin; any other pad feeds the audio pin.
    // The pin's pad is retargeted as a ghost pad, so links made before the demuxer pad appeared
    // carry data afterwards.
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
        // Applies the default value 1000, that is 720 x 576, to the capsfilter, so the output is
        // scaled from the start.
        setResolution(resolution_);
    }
    DVDecoderControl* dvDecoder() override { return this; }
    HResult resolution(int& value) override
    {
        value = resolution_;
        return hr::ok;
    }
    // Only values 1000 to 1003 are accepted, and each is an index into sizes after subtracting
    // 1000; for example 1002 selects 180 x 144. A value outside that range returns invalidArg and
    // leaves the current size and caps unchanged.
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

// A frame the grabber lends: its buffer stays mapped (and referenced) until the last
// reference is gone.
struct LentFrame final : FrameBlock {
    // Unmaps only a frame whose mapping succeeded; the mapping holds the buffer, so the data stays
    // readable for as long as any consumer keeps a reference to this block.
    ~LentFrame() override
    {
        if (mapped)
            gst_video_frame_unmap(&frame);
    }
    GstVideoFrame frame{};
    bool mapped = false;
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
        // This pad reference is kept for the filter's lifetime: the buffer probe sits on it and
        // connectedMediaType reads its current caps. The destructor releases it.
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

    // A null format clears the capsfilter so any format passes. RGB8 is requested as 8-bit gray. A
    // subtype with no raw format still returns ok, but marks the filter unsupported, so its input
    // is refused in freePin.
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
    // Reports the format actually flowing on the output. Until caps have been negotiated it
    // returns notConnected. When RGB8 was requested, the gray stream is reported back as RGB8 with
    // 8 bits per pixel.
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
    HResult setCallback(SampleGrabberCallback* callback) override
    {
        std::lock_guard guard(lock_);
        callback_ = callback;
        return hr::ok;
    }

private:
    // The lock is held through the whole callback, so setCallback blocks until any delivery in
    // progress returns. The time is the PTS in seconds: for example 1,500,000,000 ns gives 1.5. A
    // buffer without a PTS gives 0.0. A frame that cannot be mapped reaches no callback. The frame
    // always continues downstream.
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
        auto lent = std::make_shared<LentFrame>();
        lent->mapped = caps && gst_video_info_from_caps(&videoInfo, caps.get()) &&
                       gst_video_frame_map(&lent->frame, &videoInfo, buffer, GST_MAP_READ);
        if (lent->mapped)
            filter->deliver(lent, videoInfo, time);
        return GST_PAD_PROBE_OK;
    }

    // Hands the frame over as one block with the packed row layout its type implies: the
    // buffer itself where its rows are packed, else a copy.
    void deliver(const std::shared_ptr<LentFrame>& lent, const GstVideoInfo& packed, double time)
    {
        const GstVideoFrame& frame = lent->frame;
        bool isPacked = true;
        // The info built from the caps has the packed layout. The frame counts as packed only if
        // every plane has that stride and sits at that offset from plane 0.
        for (guint p = 0; p < GST_VIDEO_FRAME_N_PLANES(&frame); ++p) {
            isPacked = isPacked &&
                       GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p) ==
                           GST_VIDEO_INFO_PLANE_STRIDE(&packed, p) &&
                       static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p)) ==
                           static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                               GST_VIDEO_INFO_PLANE_OFFSET(&packed, p);
        }
        // The packed case is zero-copy: the block points into the mapped buffer, and the shared
        // LentFrame keeps it mapped until the callback's last reference is gone.
        if (isPacked) {
            lent->data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
            lent->size = long(GST_VIDEO_INFO_SIZE(&packed));
            callback_->bufferCB(time, lent);
            return;
        }
        // Padded rows (some cameras): repack into a block of the pool.
        const FrameRef block = pool_->take(long(GST_VIDEO_INFO_SIZE(&packed)));
        for (guint p = 0; p < GST_VIDEO_FRAME_N_PLANES(&frame); ++p) {
            const auto* src =
                static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
            const int srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
            const int dstStride = GST_VIDEO_INFO_PLANE_STRIDE(&packed, p);
            const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p);
            std::uint8_t* dst = block->bytes.data() + GST_VIDEO_INFO_PLANE_OFFSET(&packed, p);
            for (int r = 0; r < rows; ++r)
                std::memcpy(dst + r * dstStride, src + r * srcStride,
                            std::size_t(std::min(srcStride, dstStride)));
        }
        callback_->bufferCB(time, block);
    }

    GstElement* accept_ = nullptr;
    GstPad* output_ = nullptr;
    std::optional<MediaFormat> accepted_;
    bool unsupported_ = false;
    std::mutex lock_;
    SampleGrabberCallback* callback_ = nullptr;
    std::shared_ptr<FramePool> pool_ = std::make_shared<FramePool>();
};

} // namespace

// Returns null for a kind not handled by the switch.
std::shared_ptr<GstFilter> makeStockFilter(StockFilter kind)
{
    switch (kind) {
    case StockFilter::SmartTee:
        return makeFilter<SmartTeeFilter>();
    case StockFilter::InfiniteTee:
        return makeFilter<InfiniteTeeFilter>();
    case StockFilter::DVDecoder:
        return makeFilter<DVDecoderFilter>();
    case StockFilter::DVSplitter:
        return makeFilter<DVSplitterFilter>();
    case StockFilter::SampleGrabber:
        return makeFilter<GrabberFilter>();
    case StockFilter::Compositor:
        return makeCompositorFilter();
    }
    return nullptr;
}

} // namespace capture::gst
