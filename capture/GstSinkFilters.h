/*
 * Declares the renderer factories and the two filters a recording ends in. MuxFilter wraps avimux
 * and, for each video or audio input, puts a valve and a queue in front of a new request pad.
 * FileWriterFilter wraps filesink and watches its input for the end of the stream. For the wait to
 * mean anything, expectEnd has to clear the writer's flag before endStreams sends the end through
 * the mux, because the flag starts true and only the probe sets it again. waitForEnd then gives up
 * after kEosWait.
 */
#pragma once

#include "capture/GstFilter.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// The filters streams end in: the default renderers and the recording's multiplexer and
// file writer, which the graph finishes when it stops.
namespace capture::gst {

// This is how long waitForEnd waits for an end of stream to reach the file writer; when it runs
// out, waitForEnd returns false.
inline constexpr auto kEosWait = std::chrono::seconds(10);

std::shared_ptr<GstFilter> makeVideoRendererFilter();
// `sinkDescription`: the element description the audio plays through.
std::shared_ptr<GstFilter> makeAudioRendererFilter(const QString& sinkDescription);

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

    std::shared_ptr<GstPin> freePin(PinDirection direction, MediaKind media,
                                    PinCategory category) override
    {
        // A pin the base class finds comes first; only when it finds none is a new mux input made.
        if (auto pin = GstFilter::freePin(direction, media, category))
            return pin;
        // Only video or audio inputs can be made. Outputs and other kinds get null.
        if (direction != PinDirection::Input ||
            (media != MediaKind::Video && media != MediaKind::Audio))
            return nullptr;
        // avimux names its request pads video_%u and audio_%u. A refused request returns null
        // before any element is made.
        GstPad* muxPad = gst_element_request_pad_simple(
            mux_, media == MediaKind::Video ? "video_%u" : "audio_%u");
        if (!muxPad)
            return nullptr;
        GstElement* valve = makeElement("valve");
        GstElement* queue = makeElement("queue");
        // In this mode, sticky events such as caps and segment keep flowing while the valve drops
        // buffers, so the mux still learns each stream's format.
        g_object_set(valve, "drop-mode", 1 /* forward sticky events */, nullptr);
        add({valve, queue});
        // The queue gives each input its own streaming thread in front of the mux.
        gst_element_link(valve, queue);
        GstPad* queueOut = staticPad(queue, "src");
        gst_pad_link(queueOut, muxPad);
        gst_object_unref(queueOut);
        // The probe sits on the mux's own pad, so hasData counts only buffers the valve let
        // through. The filter is the user data, with no destroy notify.
        gst_pad_add_probe(muxPad, GST_PAD_PROBE_TYPE_BUFFER, &MuxFilter::sawData, this, nullptr);
        gst_object_unref(muxPad);
        GstPad* in = staticPad(valve, "sink");
        // Numbers follow the inputs made here, two digits wide: the first is Input 01, the tenth
        // Input 10.
        const int number = int(inputs_.size()) + 1;
        auto pin = addPin(in, QStringLiteral("Input %1").arg(number, 2, 10, QLatin1Char('0')),
                          PinDirection::Input, media, PinCategory::Any, valve);
        gst_object_unref(in);
        inputs_.push_back({valve, pin});
        return pin;
    }

    bool hasData() const { return hasData_.load(); }
    // The probe sets this again on the next buffer that reaches the mux.
    void resetData() { hasData_ = false; }

    // Closes every input and sends the end of the stream through it.
    void endStreams()
    {
        for (const auto& input : inputs_) {
            // Dropping first stops further buffers. Because EOS is sticky and the drop mode
            // forwards sticky events, the EOS sent next still passes the valve, so the mux sees
            // the end on every input.
            g_object_set(input.valve, "drop", TRUE, nullptr);
            GstPad* in = staticPad(input.valve, "sink");
            // gst_pad_send_event takes the event's reference.
            gst_pad_send_event(in, gst_event_new_eos());
            gst_object_unref(in);
        }
    }

private:
    static GstPadProbeReturn sawData(GstPad*, GstPadProbeInfo*, gpointer self)
    {
        // Stored from the streaming thread, which is why the flag is atomic.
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
        // The element is made here so that setFileName can set its location before createPins adds
        // it to the bin.
        sink_ = makeElement("filesink");
        FileWriterFilter::setFileName(fileName);
    }
    void createPins()
    {
        add({sink_});
        GstPad* in = staticPad(sink_, "sink");
        addPin(in, QStringLiteral("in"), PinDirection::Input, MediaKind::Any);
        // Downstream events on the writer's input are watched for EOS.
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &FileWriterFilter::event, this,
                          nullptr);
        gst_object_unref(in);
    }
    FileSinkControl* fileSink() override { return this; }
    HResult setFileName(const QString& fileName) override
    {
        // QFile::encodeName gives the path in the file system's 8-bit encoding, which is the form
        // filesink's location takes.
        g_object_set(sink_, "location", QFile::encodeName(fileName).constData(), nullptr);
        return hr::ok;
    }
    HResult setOverwriteMode(bool overwrite) override
    {
        // Overwrite turns append off, so the file is truncated; without overwrite, data is added
        // to its end.
        g_object_set(sink_, "append", overwrite ? FALSE : TRUE, nullptr);
        return hr::ok;
    }

    void expectEnd()
    {
        std::lock_guard guard(lock_);
        // This must come before the end of stream is sent. Otherwise ended_ may still be true from
        // start-up or a previous stop, and waitForEnd returns at once.
        ended_ = false;
    }
    bool waitForEnd()
    {
        std::unique_lock guard(lock_);
        // The predicate covers spurious wake-ups and an EOS that arrived before the wait began.
        // The result is true once EOS was seen and false after kEosWait.
        return ended_cv_.wait_for(guard, kEosWait, [this] { return ended_; });
    }

private:
    static GstPadProbeReturn event(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        auto* filter = static_cast<FileWriterFilter*>(self);
        // Runs on the streaming thread. Every other event passes without touching the flag.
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
    // True until expectEnd, so a wait with no recording under way does not block.
    bool ended_ = true;
};

} // namespace capture::gst
