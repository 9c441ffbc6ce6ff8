/*
 * Builds the capture sources and the encoders as GstFilter bins, plus the control objects they
 * hand out. A video source links its device element to a capsfilter carrying the chosen format. It
 * adds a videobalance when the camera has no colour balance and no format is MJPEG, and a jpegdec
 * that updateDecoder puts in or takes out behind the output ghost pad as the format moves to or
 * from MJPEG. An audio source links device, capsfilter and a volume element. Stream configs and
 * property pages hold a shared_ptr to their filter and refer to its elements, lists and current
 * format directly, so a format they set becomes the filter's own.
 */
#include "capture/GstSourceFilters.h"

#include <gst/video/colorbalance.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace capture::gst {

namespace {

// Stream format over a capsfilter, with the capabilities the device reported.
class CapsStreamConfig final : public StreamConfig {
public:
    // capabilities_ and current_ refer into the owning filter and stay valid because owner_ keeps
    // that filter alive.
    CapsStreamConfig(std::shared_ptr<Filter> owner, GstElement* capsFilter,
                     std::vector<Capability>& capabilities, MediaFormat& current)
        : owner_(std::move(owner)), capsFilter_(capsFilter), capabilities_(capabilities),
          current_(current)
    {
    }

    HResult getFormat(MediaFormat& format) override
    {
        // A device that reported no formats has no current format to give.
        if (capabilities_.empty())
            return hr::fail;
        format = current_;
        return hr::ok;
    }
    HResult setFormat(const MediaFormat& format) override
    {
        for (const Capability& cap : capabilities_) {
            const MediaFormat& f = cap.format;
            // Heights compare by magnitude, so a request with height -576 matches a capability of
            // 576. The frame interval is checked separately below.
            const bool same =
                f.majorType == format.majorType && f.subType == format.subType &&
                f.width == format.width && std::abs(f.height) == std::abs(format.height) &&
                f.bitCount == format.bitCount && f.channels == format.channels &&
                f.samplesPerSec == format.samplesPerSec && f.bitsPerSample == format.bitsPerSample;
            if (!same)
                continue;
            // An interval is checked only when both the request and the capability give one. For
            // example, a capability from 400000 to 1000000 rejects 200000 but accepts 400000.
            const std::int64_t avg = format.avgTimePerFrame;
            if (avg > 0 && cap.intervals.minFrameInterval > 0 &&
                (avg < cap.intervals.minFrameInterval || avg > cap.intervals.maxFrameInterval))
                return hr::invalidMediaType;
            // A format that capsOf cannot turn into caps is refused before the capsfilter is
            // touched.
            CapsPtr caps = capsOf(format, &cap);
            if (!caps)
                return hr::invalidMediaType;
            g_object_set(capsFilter_, "caps", caps.get(), nullptr);
            current_ = format;
            // When the request gives no frame interval, the capability's own interval is recorded,
            // so getFormat afterwards reports a real rate.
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
        // An index outside 0 to count - 1 is refused without touching the outputs.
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

// A device's picture controls through its colour balance interface (the camera's own, or a
// videobalance element behind a source that has none).
class ColorBalancePages final : public PropertyPages {
public:
    // defaults_ refers to the video filter's map, which owner_ keeps alive.
    ColorBalancePages(std::shared_ptr<Filter> owner, GstElement* balance,
                      const std::map<QString, int>& defaults)
        : owner_(std::move(owner)), balance_(GST_COLOR_BALANCE(balance)), defaults_(defaults)
    {
    }

    HResult controls(std::vector<DeviceControl>& list) override
    {
        list.clear();
        // The channel list belongs to the balance object, so it is walked but not freed.
        for (const GList* c = gst_color_balance_list_channels(balance_); c; c = c->next) {
            auto* channel = GST_COLOR_BALANCE_CHANNEL(c->data);
            DeviceControl control;
            control.name = QString::fromUtf8(channel->label);
            control.minimum = channel->min_value;
            control.maximum = channel->max_value;
            control.value = gst_color_balance_get_value(balance_, channel);
            const auto d = defaults_.find(control.name);
            // A channel with no recorded default reports its present value as its default.
            control.defaultValue = d != defaults_.end() ? d->second : control.value;
            list.push_back(control);
        }
        return hr::ok;
    }

    // Channels are matched by label. An unknown name, or a value outside the channel's range, is
    // an invalid argument.
    HResult setControl(const QString& name, int value) override
    {
        for (const GList* c = gst_color_balance_list_channels(balance_); c; c = c->next) {
            auto* channel = GST_COLOR_BALANCE_CHANNEL(c->data);
            if (QString::fromUtf8(channel->label) != name)
                continue;
            if (value < channel->min_value || value > channel->max_value)
                return hr::invalidArg;
            gst_color_balance_set_value(balance_, channel, value);
            // A driver that refuses a value keeps its own.
            return gst_color_balance_get_value(balance_, channel) == value ? hr::ok : hr::fail;
        }
        return hr::invalidArg;
    }

private:
    std::shared_ptr<Filter> owner_; // keeps the element alive
    GstColorBalance* balance_;
    const std::map<QString, int>& defaults_;
};

// An element's own settings: its readable and writable properties that are switches,
// whole numbers, fractions (shown in hundredths) or choices. `only` narrows them down.
class ElementPropertyPages final : public PropertyPages {
public:
    // An empty `only` keeps every settable property.
    ElementPropertyPages(std::shared_ptr<Filter> owner, GstElement* element,
                         std::vector<const char*> only = {})
        : owner_(std::move(owner)), element_(element), only_(std::move(only))
    {
    }

    HResult controls(std::vector<DeviceControl>& list) override
    {
        list.clear();
        // Properties of types describe cannot show are left out of the list.
        for (GParamSpec* param : settings()) {
            DeviceControl control;
            if (describe(param, control))
                list.push_back(control);
        }
        return hr::ok;
    }

    HResult setControl(const QString& name, int value) override
    {
        for (GParamSpec* param : settings()) {
            DeviceControl control;
            // Properties are matched by name. A name that is not listed, or whose type describe
            // cannot show, ends as an invalid argument.
            if (QString::fromUtf8(param->name) != name || !describe(param, control))
                continue;
            // The range is checked in the control's units. For a double property from 0.0 to 2.0,
            // the range is 0 to 200, and 150 sets 1.5.
            if (value < control.minimum || value > control.maximum)
                return hr::invalidArg;
            GValue v = G_VALUE_INIT;
            g_value_init(&v, param->value_type);
            const GType type = G_TYPE_FUNDAMENTAL(param->value_type);
            // For an enum, the control's value is a position in the enum's value table rather than
            // the enum value itself. The range check above keeps it below n_values.
            if (type == G_TYPE_BOOLEAN)
                g_value_set_boolean(&v, value != 0);
            else if (type == G_TYPE_INT)
                g_value_set_int(&v, value);
            else if (type == G_TYPE_UINT)
                g_value_set_uint(&v, guint(value));
            else if (type == G_TYPE_DOUBLE)
                g_value_set_double(&v, value / 100.0);
            else if (type == G_TYPE_FLOAT)
                g_value_set_float(&v, float(value / 100.0));
            else if (type == G_TYPE_ENUM)
                g_value_set_enum(&v, G_PARAM_SPEC_ENUM(param)->enum_class->values[value].value);
            g_object_set_property(G_OBJECT(element_), param->name, &v);
            g_value_unset(&v);
            // Reading back through describe converts what the element now holds into the same
            // units as the request.
            describe(param, control);
            // An element that refuses a value keeps its own.
            return control.value == value ? hr::ok : hr::fail;
        }
        return hr::invalidArg;
    }

private:
    // Keeps the properties that can be both read and written after construction, leaving out
    // `name`.
    std::vector<GParamSpec*> settings() const
    {
        guint count = 0;
        GParamSpec** params = g_object_class_list_properties(G_OBJECT_GET_CLASS(element_), &count);
        std::vector<GParamSpec*> result;
        for (guint i = 0; i < count; ++i) {
            GParamSpec* param = params[i];
            const bool settable =
                (param->flags & G_PARAM_READABLE) && (param->flags & G_PARAM_WRITABLE) &&
                !(param->flags & G_PARAM_CONSTRUCT_ONLY) && std::strcmp(param->name, "name") != 0;
            const bool wanted =
                only_.empty() || std::any_of(only_.begin(), only_.end(), [param](const char* n) {
                    return std::strcmp(n, param->name) == 0;
                });
            if (settable && wanted)
                result.push_back(param);
        }
        // g_object_class_list_properties returns a new array of borrowed specs, so only the array
        // is freed.
        g_free(params);
        return result;
    }

    // The value is pinned to the int range before conversion, so a guint maximum of 4294967295
    // shows as 2147483647 instead of wrapping.
    static int clamped(double value)
    {
        return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
    }

    // Returns false for types other than boolean, int, uint, double, float and enum. The control's
    // name is set either way.
    bool describe(GParamSpec* param, DeviceControl& control) const
    {
        control.name = QString::fromUtf8(param->name);
        GValue v = G_VALUE_INIT;
        g_value_init(&v, param->value_type);
        g_object_get_property(G_OBJECT(element_), param->name, &v);
        bool known = true;
        // Only booleans and enums set a type here; the other cases keep DeviceControl's default
        // type.
        switch (G_TYPE_FUNDAMENTAL(param->value_type)) {
        case G_TYPE_BOOLEAN:
            control.type = DeviceControl::Type::Boolean;
            control.maximum = 1;
            control.defaultValue = G_PARAM_SPEC_BOOLEAN(param)->default_value ? 1 : 0;
            control.value = g_value_get_boolean(&v) ? 1 : 0;
            break;
        case G_TYPE_INT:
            control.minimum = G_PARAM_SPEC_INT(param)->minimum;
            control.maximum = G_PARAM_SPEC_INT(param)->maximum;
            control.defaultValue = G_PARAM_SPEC_INT(param)->default_value;
            control.value = g_value_get_int(&v);
            break;
        case G_TYPE_UINT:
            control.minimum = clamped(G_PARAM_SPEC_UINT(param)->minimum);
            control.maximum = clamped(G_PARAM_SPEC_UINT(param)->maximum);
            control.defaultValue = clamped(G_PARAM_SPEC_UINT(param)->default_value);
            control.value = clamped(g_value_get_uint(&v));
            break;
        // Fractions are scaled by 100. The current value is rounded, while the limits and default
        // are truncated: a current 1.234 shows as 123, and a maximum of 2.345 as 234.
        case G_TYPE_DOUBLE:
            control.minimum = clamped(G_PARAM_SPEC_DOUBLE(param)->minimum * 100);
            control.maximum = clamped(G_PARAM_SPEC_DOUBLE(param)->maximum * 100);
            control.defaultValue = clamped(G_PARAM_SPEC_DOUBLE(param)->default_value * 100);
            control.value = clamped(std::round(g_value_get_double(&v) * 100));
            break;
        case G_TYPE_FLOAT:
            control.minimum = clamped(G_PARAM_SPEC_FLOAT(param)->minimum * 100.0);
            control.maximum = clamped(G_PARAM_SPEC_FLOAT(param)->maximum * 100.0);
            control.defaultValue = clamped(G_PARAM_SPEC_FLOAT(param)->default_value * 100.0);
            control.value = clamped(std::round(g_value_get_float(&v) * 100.0));
            break;
        case G_TYPE_ENUM: {
            GEnumClass* enums = G_PARAM_SPEC_ENUM(param)->enum_class;
            control.type = DeviceControl::Type::Menu;
            // Menu positions run from 0 to n_values - 1; for example, three values give a maximum
            // of 2.
            control.maximum = int(enums->n_values) - 1;
            const int current = g_value_get_enum(&v);
            for (guint i = 0; i < enums->n_values; ++i) {
                control.items << QString::fromUtf8(enums->values[i].value_nick);
                // A current value missing from the table leaves control.value untouched.
                if (enums->values[i].value == current)
                    control.value = int(i);
                if (enums->values[i].value == G_PARAM_SPEC_ENUM(param)->default_value)
                    control.defaultValue = int(i);
            }
            break;
        }
        default:
            known = false;
        }
        g_value_unset(&v);
        return known;
    }

    std::shared_ptr<Filter> owner_; // keeps the element alive
    GstElement* element_;
    std::vector<const char*> only_;
};

// A video capture device: its element, a capsfilter with the chosen format and, for
// MJPEG formats, a decoder.
class VideoSourceFilter final : public GstFilter, public DroppedFrames {
public:
    // caps_ is made in the initializer list, before the body links it behind the device element.
    VideoSourceFilter(QString name, GstElement* source, std::vector<Capability> capabilities)
        : GstFilter(std::move(name)), source_(source), caps_(makeElement("capsfilter")),
          capabilities_(std::move(capabilities))
    {
        add({source_, caps_});
        gst_element_link(source_, caps_);
        // The first reported capability is the starting format. With none, the capsfilter is left
        // without caps.
        if (!capabilities_.empty())
            setCurrent(capabilities_.front());
        GstPad* pad = staticPad(caps_, "src");
        // The probe is on the capsfilter's source pad, so the counts cover frames before any
        // balance or decoder.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &VideoSourceFilter::countFrame, this,
                          nullptr);
        gst_object_unref(pad);
        // Picture controls: the camera's own, else a balance on its raw pictures.
        const bool compressed =
            std::any_of(capabilities_.begin(), capabilities_.end(),
                        [](const Capability& c) { return c.format.subType == subtype::mjpg; });
        // When a format is MJPEG and the camera has no balance of its own, no balance is made, and
        // propertyPages returns null.
        if (GST_IS_COLOR_BALANCE(source_)) {
            balance_ = source_;
        } else if (!compressed) {
            balance_ = makeElement("videobalance");
            add({balance_});
            // The balance then sits between the capsfilter and the output, and tail_ moves to it
            // so the output and any decoder take pictures after it.
            gst_element_link(caps_, balance_);
            tail_ = balance_;
        }
    }

    void createPins()
    {
        // addPin gets the tail's source pad. updateDecoder later retargets the resulting output
        // ghost pad between that pad and the decoder's.
        GstPad* pad = staticPad(tail_, "src");
        output_ = addPin(pad, QStringLiteral("Capture"), PinDirection::Output, MediaKind::Any,
                         PinCategory::Capture);
        gst_object_unref(pad);
        // Called after output_ is set, because updateDecoder does nothing without it. A starting
        // MJPEG format gets its decoder here.
        updateDecoder();
    }

    bool isDeviceSource() const override { return true; }

    std::shared_ptr<PropertyPages> propertyPages() override
    {
        if (!balance_)
            return nullptr;
        // A camera lists its controls once it is open.
        if (balance_ == source_ && GST_STATE(source_) < GST_STATE_READY)
            gst_element_set_state(source_, GST_STATE_READY);
        // Defaults are captured the first time pages are made, from the values the controls hold
        // then, and kept in the filter for every later set of pages.
        auto pages = std::make_shared<ColorBalancePages>(shared_from_this(), balance_, defaults_);
        if (defaults_.empty()) {
            std::vector<DeviceControl> controls;
            pages->controls(controls);
            for (const DeviceControl& c : controls)
                defaults_[c.name] = c.value;
        }
        return pages;
    }

    std::shared_ptr<StreamConfig> streamConfig(MediaKind media) override
    {
        // Answers to Any or to the kind the current format gives; an interleaved format answers
        // only to Interleaved.
        if (media != MediaKind::Any && media != outputMedia())
            return nullptr;
        auto self = shared_from_this();
        // The config keeps the filter alive through its pointer and works on the filter's
        // capsfilter, capability list and current format.
        return std::make_shared<DecoderAwareConfig>(
            std::static_pointer_cast<VideoSourceFilter>(self));
    }
    std::shared_ptr<DroppedFrames> droppedFrames(MediaKind media) override
    {
        if (media != outputMedia())
            return nullptr;
        // Aliasing constructor: points at the DroppedFrames base while sharing ownership of the
        // whole filter.
        return std::shared_ptr<DroppedFrames>(shared_from_this(),
                                              static_cast<DroppedFrames*>(this));
    }
    HResult dropped(long& count) override
    {
        // Gives the frames the buffer offsets show as lost; notDropped gives every buffer that
        // passed the probe.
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
            // Only a successful change can move to or from MJPEG, so only then is the decoder
            // revisited.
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
        // Returns early when the decoder is already in the wanted state, or before createPins has
        // made the output.
        if (wantDecoder == (decoder_ != nullptr) || !output_)
            return;
        GstPad* target = nullptr;
        if (wantDecoder) {
            // The decoder links after tail_, behind the balance when there is one.
            decoder_ = makeElement("jpegdec");
            add({decoder_});
            gst_element_link(tail_, decoder_);
            target = staticPad(decoder_, "src");
        } else {
            // The decoder is stopped before it leaves the bin, and removal drops the bin's
            // reference to it.
            gst_element_set_state(decoder_, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(bin_), decoder_);
            decoder_ = nullptr;
            target = staticPad(tail_, "src");
        }
        // Retargeting the ghost pad keeps whatever is linked downstream linked across the change.
        gst_ghost_pad_set_target(GST_GHOST_PAD(output_->pad_), target);
        // Drops the reference staticPad returned; the ghost pad keeps its own reference to its
        // target.
        gst_object_unref(target);
    }

    static GstPadProbeReturn countFrame(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<VideoSourceFilter*>(self);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const guint64 offset = GST_BUFFER_OFFSET(buffer);
        if (offset != GST_BUFFER_OFFSET_NONE) {
            // Offsets 10 then 13 give 13 > 11, which adds 2 dropped frames. The first numbered
            // buffer only records its offset.
            const guint64 last = filter->lastOffset_.exchange(offset);
            // A source numbers its frames; a gap is frames it lost.
            if (last != GST_BUFFER_OFFSET_NONE && offset > last + 1)
                filter->dropped_ += long(offset - last - 1);
        }
        // Every buffer counts as delivered, whether it is numbered or not.
        ++filter->delivered_;
        return GST_PAD_PROBE_OK;
    }

    GstElement* source_;
    GstElement* caps_;
    GstElement* decoder_ = nullptr;
    GstElement* balance_ = nullptr; // the source itself, a videobalance, or none
    // This default relies on caps_ being declared, and so initialised, before this member.
    GstElement* tail_ = caps_;      // where the output (or the decoder) takes the pictures
    std::map<QString, int> defaults_;
    std::shared_ptr<GstPin> output_;
    std::vector<Capability> capabilities_;
    MediaFormat current_;
    std::atomic<long> dropped_{0};
    std::atomic<long> delivered_{0};
    // Starts at none, so the first frame is not read as a gap.
    std::atomic<guint64> lastOffset_{GST_BUFFER_OFFSET_NONE};
};

class AudioSourceFilter final : public GstFilter {
public:
    // Device, capsfilter and volume are linked in that order, and the volume element backs the
    // property pages.
    AudioSourceFilter(QString name, GstElement* source, std::vector<Capability> capabilities)
        : GstFilter(std::move(name)), source_(source), caps_(makeElement("capsfilter")),
          capabilities_(std::move(capabilities))
    {
        volume_ = makeElement("volume");
        add({source_, caps_, volume_});
        gst_element_link_many(source_, caps_, volume_, nullptr);
        // The first capability becomes the current format. capsOf gets no capability here, unlike
        // the video path.
        if (!capabilities_.empty()) {
            current_ = capabilities_.front().format;
            if (CapsPtr caps = capsOf(current_, nullptr))
                g_object_set(caps_, "caps", caps.get(), nullptr);
        }
    }
    void createPins()
    {
        GstPad* pad = staticPad(volume_, "src");
        addPin(pad, QStringLiteral("Capture"), PinDirection::Output, MediaKind::Audio,
               PinCategory::Capture);
        gst_object_unref(pad);
    }
    bool isDeviceSource() const override { return true; }
    std::shared_ptr<StreamConfig> streamConfig(MediaKind media) override
    {
        if (media != MediaKind::Any && media != MediaKind::Audio)
            return nullptr;
        // Audio uses CapsStreamConfig directly, since there is no decoder to follow a format
        // change.
        return std::make_shared<CapsStreamConfig>(shared_from_this(), caps_, capabilities_,
                                                  current_);
    }
    std::shared_ptr<PropertyPages> propertyPages() override
    {
        // Only the volume element's volume and mute properties are offered.
        return std::make_shared<ElementPropertyPages>(shared_from_this(), volume_,
                                                      std::vector<const char*>{"volume", "mute"});
    }

private:
    GstElement* source_;
    GstElement* caps_;
    GstElement* volume_;
    std::vector<Capability> capabilities_;
    MediaFormat current_;
};

// An encoder behind the converter its input needs.
class CompressorFilter final : public GstFilter {
public:
    // Audio encoders get audioconvert and audioresample in front, and video encoders videoconvert,
    // so input of another sample format, rate or pixel layout is converted to what the encoder
    // takes.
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
        // Both pins carry the same media kind, chosen by `audio`.
        const MediaKind media = audio_ ? MediaKind::Audio : MediaKind::Video;
        GstPad* in = staticPad(convert_, "sink");
        GstPad* out = staticPad(encoder_, "src");
        addPin(in, QStringLiteral("Input"), PinDirection::Input, media);
        addPin(out, QStringLiteral("Output"), PinDirection::Output, media);
        gst_object_unref(in);
        gst_object_unref(out);
    }

    std::shared_ptr<PropertyPages> propertyPages() override
    {
        // Every settable property of the encoder is offered, since no `only` list is given.
        return std::make_shared<ElementPropertyPages>(shared_from_this(), encoder_);
    }

private:
    GstElement* encoder_;
    GstElement* convert_ = nullptr;
    bool audio_;
};

} // namespace

std::shared_ptr<GstFilter> makeVideoSourceFilter(QString name, GstElement* source,
                                                 std::vector<Capability> capabilities)
{
    return makeFilter<VideoSourceFilter>(std::move(name), source, std::move(capabilities));
}

std::shared_ptr<GstFilter> makeAudioSourceFilter(QString name, GstElement* source,
                                                 std::vector<Capability> capabilities)
{
    return makeFilter<AudioSourceFilter>(std::move(name), source, std::move(capabilities));
}

std::shared_ptr<GstFilter> makeCompressorFilter(QString name, GstElement* encoder, bool audio)
{
    return makeFilter<CompressorFilter>(std::move(name), encoder, audio);
}

} // namespace capture::gst
