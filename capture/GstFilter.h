#pragma once

#include "capture/GstFormats.h"
#include "capture/MediaPlatform.h"

#include <QString>

#include <gst/gst.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The pieces every GStreamer filter is made of: a bin in the pipeline, its ghost pads as
// pins, and the helpers the filters, the graph and the devices share.
namespace capture::gst {

using namespace gstformat;

void ensureInitialised();

inline GstElement* makeElement(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

inline GstPad* staticPad(GstElement* element, const char* name)
{
    return gst_element_get_static_pad(element, name); // a new reference
}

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

template <typename Filter, typename... Args> std::shared_ptr<Filter> makeFilter(Args&&... args)
{
    auto filter = std::make_shared<Filter>(std::forward<Args>(args)...);
    filter->createPins();
    return filter;
}

} // namespace capture::gst
