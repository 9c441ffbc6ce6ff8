#include "capture/GstStockFilters.h"

#include "capture/PictureStrips.h"

#include <array>
#include <atomic>

namespace capture::gst {

namespace {

// A camera that has delivered nothing for this long while the other goes on is lost.
constexpr gint64 kSilence_us = 2 * G_USEC_PER_SEC;
// The composed pictures: packed 4:2:2, as cameras deliver by default, and without vertical
// subsampling, so the border between the strips stays sharp on its odd row.
constexpr const char* kComposedFormat = "YUY2";
constexpr int kComposedRate = 25;

// One camera's branch: converted and scaled on the camera's own streaming thread, so the
// compositor only puts the strips together.
struct Branch {
    GstElement* convert = nullptr;
    GstElement* scale = nullptr;
    GstElement* caps = nullptr;
    std::shared_ptr<GstPin> pin;
    std::atomic<gint64> lastPts{-1};    // running time the newest picture arrived at
    std::atomic<gint64> lastArrival{0}; // monotonic clock, microseconds
    std::atomic<bool> delivered{false}; // since the stream started
    std::atomic<bool> reported{false};  // lost, told once per start
};

class CompositorFilter final : public GstFilter, public CompositorControl {
public:
    CompositorFilter() : GstFilter(QStringLiteral("Compositor")) {}

    void createPins()
    {
        GstElement* compositor = makeElement("compositor");
        GstElement* output = makeElement("capsfilter");
        g_object_set(compositor, "background", 1 /* black */, "start-time-selection", 1 /* first */,
                     nullptr);
        CapsPtr composed(gst_caps_new_simple(
            "video/x-raw", "format", G_TYPE_STRING, kComposedFormat, "width", G_TYPE_INT,
            kPictureWidth, "height", G_TYPE_INT, kPictureHeight, "framerate", GST_TYPE_FRACTION,
            kComposedRate, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
        g_object_set(output, "caps", composed.get(), nullptr);
        add({compositor, output});
        gst_element_link(compositor, output);

        const struct {
            const char* pin;
            int top;
            int height;
        } strips[2] = {{"Upper", 0, kUpperStripHeight},
                       {"Lower", kUpperStripHeight, kLowerStripHeight}};
        for (int i = 0; i < 2; ++i) {
            Branch& b = branches_[std::size_t(i)];
            b.convert = makeElement("videoconvert");
            b.scale = makeElement("videoscale");
            b.caps = makeElement("capsfilter");
            // The whole picture into the strip, stretched: the columns are what is measured.
            g_object_set(b.scale, "add-borders", FALSE, nullptr);
            CapsPtr strip(gst_caps_new_simple(
                "video/x-raw", "format", G_TYPE_STRING, kComposedFormat, "width", G_TYPE_INT,
                kPictureWidth, "height", G_TYPE_INT, strips[i].height, "pixel-aspect-ratio",
                GST_TYPE_FRACTION, 1, 1, nullptr));
            g_object_set(b.caps, "caps", strip.get(), nullptr);
            add({b.convert, b.scale, b.caps});
            gst_element_link_many(b.convert, b.scale, b.caps, nullptr);
            GstPad* sink = gst_element_request_pad_simple(compositor, "sink_%u");
            g_object_set(sink, "xpos", 0, "ypos", strips[i].top, nullptr);
            GstPad* out = staticPad(b.caps, "src");
            gst_pad_link(out, sink);
            gst_object_unref(out);
            gst_object_unref(sink);

            GstPad* in = staticPad(b.convert, "sink");
            gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, &CompositorFilter::arrived, &b,
                              nullptr);
            b.pin = addPin(in, QString::fromLatin1(strips[i].pin), PinDirection::Input,
                           MediaKind::Video);
            gst_object_unref(in);
        }
        GstPad* out = staticPad(output, "src");
        gst_pad_add_probe(
            out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
            &CompositorFilter::composed, this, nullptr);
        addPin(out, QStringLiteral("Output"), PinDirection::Output, MediaKind::Video);
        gst_object_unref(out);
    }

    CompositorControl* compositor() override { return this; }

    HResult offset(double& ms) override
    {
        const gint64 a = branches_[0].lastPts.load();
        const gint64 b = branches_[1].lastPts.load();
        if (a < 0 || b < 0)
            return hr::fail;
        ms = double(a - b) / double(GST_MSECOND);
        return hr::ok;
    }

private:
    // Each picture is stamped with its arrival on the pipeline's clock: cameras keep time by
    // clocks of their own (a PipeWire camera by its node's, some by none), so their own
    // stamps cannot be paired.
    static GstPadProbeReturn arrived(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        auto* branch = static_cast<Branch*>(data);
        if (GstClock* clock = gst_element_get_clock(branch->convert)) {
            const GstClockTime now =
                gst_clock_get_time(clock) - gst_element_get_base_time(branch->convert);
            gst_object_unref(clock);
            // A new buffer head over the same picture: no frame is copied.
            GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
            GST_PAD_PROBE_INFO_DATA(info) = buffer;
            GST_BUFFER_PTS(buffer) = now;
            GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
            branch->lastPts = gint64(now);
        }
        branch->lastArrival = g_get_monotonic_time();
        branch->delivered = true;
        return GST_PAD_PROBE_OK;
    }

    // Runs for every composed picture: a camera silent for too long is reported as lost
    // (the compositor would repeat its last picture for ever).
    static GstPadProbeReturn composed(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<CompositorFilter*>(self);
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START)
                filter->restart();
            return GST_PAD_PROBE_OK;
        }
        const gint64 now = g_get_monotonic_time();
        gint64 expected = 0;
        filter->started_.compare_exchange_strong(expected, now);
        for (Branch& b : filter->branches_) {
            const gint64 since = b.delivered ? b.lastArrival.load() : filter->started_.load();
            if (now - since > kSilence_us && !b.reported.exchange(true))
                filter->reportLost(b);
        }
        return GST_PAD_PROBE_OK;
    }

    void restart()
    {
        started_ = 0;
        for (Branch& b : branches_) {
            b.lastPts = -1;
            b.delivered = false;
            b.reported = false;
        }
    }

    // As the camera's own failure to read, so the graph reports the device as lost.
    void reportLost(const Branch& branch)
    {
        GstPad* peer = gst_pad_get_peer(branch.pin->pad_);
        GstElement* camera = peer ? gst_pad_get_parent_element(peer) : nullptr;
        if (!camera)
            camera = GST_ELEMENT(gst_object_ref(branch.convert));
        GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ,
                                            "The camera delivers no pictures.");
        gst_element_post_message(camera, gst_message_new_error(GST_OBJECT(camera), error, nullptr));
        g_error_free(error);
        gst_object_unref(camera);
        if (peer)
            gst_object_unref(peer);
    }

    std::array<Branch, 2> branches_;
    std::atomic<gint64> started_{0}; // the first composed picture since the stream started
};

} // namespace

std::shared_ptr<GstFilter> makeCompositorFilter()
{
    return makeFilter<CompositorFilter>();
}

} // namespace capture::gst
