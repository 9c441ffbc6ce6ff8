/*
 * Lists capture devices or AVI-compatible encoders for a category as monikers whose bind creates
 * the matching filter. Real cameras and microphones come from a GStreamer device monitor, encoders
 * from the element registry filtered by what avimux accepts. The video list always ends with a
 * live test pattern and the caller's drawn cameras. A drawn camera is a black videotestsrc whose
 * BGRx frames the caller's FramePainter paints in place before conversion. startDevice then picks
 * which listed video device to open first.
 */
#include "capture/GstDevices.h"

#include "capture/GstMediaPlatform.h"
#include "capture/GstSourceFilters.h"

#include <algorithm>
#include <cstring>

namespace capture::gst {

namespace {

// The caps of the built-in test pattern: two sizes, YUY2 and RGB 24, 25 frames per second
// by default, 1 to 50 on request.
constexpr const char* kTestPatternCaps =
    "video/x-raw,format={YUY2,BGR},width=720,height=576,framerate=[1/1,50/1];"
    "video/x-raw,format={YUY2,BGR},width=352,height=288,framerate=[1/1,50/1]";
// A drawn camera: one size at 25 frames per second.
constexpr const char* kDrawnCaps =
    "video/x-raw,format={YUY2,BGR},width=720,height=576,framerate=25/1";
constexpr int kDrawnWidth = 720;
constexpr int kDrawnHeight = 576;

// Parses a fixed caps description into capabilities and sets each to the 25/1 rate with
// avgTimePerFrame 400000, whatever rate range the caps allow.
std::vector<Capability> builtInCapabilities(const char* description)
{
    CapsPtr caps(gst_caps_from_string(description));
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
        // is-live makes the source deliver at the pipeline clock's pace, like a real camera,
        // instead of as fast as downstream takes frames.
        g_object_set(source, "is-live", TRUE, nullptr);
        filter = makeVideoSourceFilter(QString::fromLatin1(kTestPatternName), source,
                                       builtInCapabilities(kTestPatternCaps));
        return hr::ok;
    }
};

// Paints into the test pattern's own buffers, so the camera keeps its live pace and frame
// numbers and allocates nothing per frame.
GstPadProbeReturn paintFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    // make_writable may return a copy; storing it back in the probe info makes downstream receive
    // the painted buffer, not the original.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    // Painting needs a whole 720 by 576 BGRx picture, 720 × 4 × 576 = 1,658,880 bytes; a smaller
    // buffer passes on unpainted.
    if (map.size >= gsize(kDrawnWidth) * 4 * kDrawnHeight) {
        // The buffer offset serves as the frame number, 0 when the buffer has none; rows go to the
        // painter with a stride of 720 × 4 = 2880 bytes.
        const guint64 offset = GST_BUFFER_OFFSET(buffer);
        (*static_cast<FramePainter*>(data))(
            offset == GST_BUFFER_OFFSET_NONE ? 0 : std::int64_t(offset), map.data, kDrawnWidth * 4);
    }
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

class DrawnCameraMoniker final : public Moniker {
public:
    explicit DrawnCameraMoniker(const DrawnCamera& camera) : camera_(camera) {}
    HResult friendlyName(QString& name) override
    {
        name = camera_.name;
        return hr::ok;
    }
    HResult bind(FilterPtr& filter) override
    {
        GstElement* pattern = makeElement("videotestsrc");
        GstElement* format = makeElement("capsfilter");
        GstElement* convert = makeElement("videoconvert");
        // If any element is missing, those created are released and no filter is returned.
        if (!pattern || !format || !convert) {
            for (GstElement* e : {pattern, format, convert}) {
                if (e)
                    gst_object_unref(e);
            }
            return hr::fail;
        }
        g_object_set(pattern, "is-live", TRUE, "pattern", 2 /* black */, nullptr);
        CapsPtr caps(gst_caps_new_simple(
            "video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, kDrawnWidth,
            "height", G_TYPE_INT, kDrawnHeight, "framerate", GST_TYPE_FRACTION, 25, 1, nullptr));
        g_object_set(format, "caps", caps.get(), nullptr);
        // The bin hides the three elements behind one ghost "src" pad, so the filter sees a single
        // source element.
        GstElement* source = gst_bin_new(nullptr);
        gst_bin_add_many(GST_BIN(source), pattern, format, convert, nullptr);
        gst_element_link_many(pattern, format, convert, nullptr);
        GstPad* drawn = staticPad(format, "src");
        // The probe sits after the capsfilter, so the painter always sees BGRx at the fixed size
        // before videoconvert turns it into whatever format downstream negotiates; the probe owns
        // a painter copy, deleted by the destroy callback when the probe goes.
        gst_pad_add_probe(drawn, GST_PAD_PROBE_TYPE_BUFFER, paintFrame,
                          new FramePainter(camera_.paint),
                          [](gpointer data) { delete static_cast<FramePainter*>(data); });
        gst_object_unref(drawn);
        GstPad* out = staticPad(convert, "src");
        gst_element_add_pad(source, gst_ghost_pad_new("src", out));
        gst_object_unref(out);
        filter = makeVideoSourceFilter(camera_.name, source, builtInCapabilities(kDrawnCaps));
        return hr::ok;
    }

private:
    // Held by value, so the moniker does not depend on the caller's list.
    DrawnCamera camera_;
};

class DeviceMoniker final : public Moniker {
public:
    DeviceMoniker(GstDevice* device, bool audio) : device_(device), audio_(audio) {}
    HResult friendlyName(QString& name) override
    {
        // The display name is allocated by GStreamer and freed after copying.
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
        // A device that yields no element is reported as hr::noDevice, distinct from the hr::fail
        // of the other monikers.
        if (!source)
            return hr::noDevice;
        QString name;
        // A failed lookup leaves the name empty; binding still goes on.
        friendlyName(name);
        CapsPtr caps(gst_device_get_caps(device_.get()));
        if (audio_)
            filter = makeAudioSourceFilter(name, source, audioCapabilities(caps.get()));
        else
            filter = makeVideoSourceFilter(name, source, videoCapabilities(caps.get()));
        return hr::ok;
    }

private:
    // Holds the reference taken over from the device monitor's list.
    ObjectPtr<GstDevice> device_;
    bool audio_;
};

class EncoderMoniker final : public Moniker {
public:
    EncoderMoniker(GstElementFactory* factory, bool audio) : factory_(factory), audio_(audio)
    {
        // The factory list in addEncoders is freed with its references, so each moniker takes its
        // own.
        gst_object_ref(factory_.get());
    }
    HResult friendlyName(QString& name) override
    {
        // The metadata string belongs to the factory, so unlike the device name it is not freed.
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
        filter = makeCompressorFilter(name, encoder, audio_);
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
    // Each listed device carries a reference that its DeviceMoniker takes over; only the list
    // cells are freed.
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    for (GList* d = devices; d; d = d->next)
        monikers.push_back(std::make_shared<DeviceMoniker>(GST_DEVICE(d->data), audio));
    g_list_free(devices); // the monikers own the references
}

// Encoders whose output the AVI multiplexer takes, in name order.
void addEncoders(bool audio, std::vector<MonikerPtr>& monikers)
{
    // Without avimux no encoder is listed.
    ObjectPtr<GstElementFactory> muxFactory(gst_element_factory_find("avimux"));
    if (!muxFactory)
        return;
    CapsPtr accepted;
    for (const GList* t = gst_element_factory_get_static_pad_templates(muxFactory.get()); t;
         t = t->next) {
        auto* tmpl = static_cast<GstStaticPadTemplate*>(t->data);
        // Sink templates named for the media kind give the accepted caps; if several match, the
        // last one wins.
        if (tmpl->direction == GST_PAD_SINK &&
            g_str_has_prefix(tmpl->name_template, audio ? "audio" : "video"))
            accepted.reset(gst_static_pad_template_get_caps(tmpl));
    }
    if (!accepted)
        return;
    // GST_RANK_NONE as the minimum keeps encoders of every rank.
    GList* factories = gst_element_factory_list_get_elements(
        audio ? GST_ELEMENT_FACTORY_TYPE_AUDIO_ENCODER : GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER,
        GST_RANK_NONE);
    std::vector<GstElementFactory*> usable;
    for (GList* f = factories; f; f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        // An encoder is kept when any caps it can produce intersect what avimux accepts.
        if (gst_element_factory_can_src_any_caps(factory, accepted.get()))
            usable.push_back(factory);
    }
    // strcmp orders by bytes, so upper-case names come before lower-case ones.
    std::sort(usable.begin(), usable.end(), [](GstElementFactory* a, GstElementFactory* b) {
        return std::strcmp(gst_element_factory_get_metadata(a, GST_ELEMENT_METADATA_LONGNAME),
                           gst_element_factory_get_metadata(b, GST_ELEMENT_METADATA_LONGNAME)) < 0;
    });
    for (GstElementFactory* factory : usable)
        monikers.push_back(std::make_shared<EncoderMoniker>(factory, audio));
    gst_plugin_feature_list_free(factories);
}

} // namespace

void enumerateDevices(DeviceCategory category, const std::vector<DrawnCamera>& drawnCameras,
                      std::vector<MonikerPtr>& monikers)
{
    // The list is replaced, not appended to.
    monikers.clear();
    switch (category) {
    case DeviceCategory::VideoInput:
        addDevices("Video/Source", false, monikers);
        // Always there, after the real cameras.
        monikers.push_back(std::make_shared<TestPatternMoniker>());
        // Drawn cameras follow in the caller's order.
        for (const DrawnCamera& camera : drawnCameras)
            monikers.push_back(std::make_shared<DrawnCameraMoniker>(camera));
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
}

} // namespace capture::gst

namespace capture {

// Example: a list starting with a real camera gives that camera; one starting with the test
// pattern and holding builtIn gives builtIn; an empty list gives an empty string.
QString startDevice(const QStringList& videoDevices, const QString& builtIn)
{
    if (videoDevices.isEmpty())
        return QString();
    // Real cameras are listed before the test pattern.
    const bool noCamera = videoDevices.first() == QLatin1String(kTestPatternName);
    return noCamera && videoDevices.contains(builtIn) ? builtIn : videoDevices.first();
}

} // namespace capture
