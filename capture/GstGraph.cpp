/*
 * Runs capture graphs on a GStreamer pipeline. GstGraphImpl adds each filter's bin to the pipeline
 * and links pins through their ghost pads. Before a state change it ends every open output in a
 * discarding sink. When it stops, it first lets any multiplexer holding data finish its file, then
 * removes those sinks. Errors arrive on the bus sync handler and are turned into queued events
 * that wake a notify callback. GstBuilder connects pins, routes streams with renderers created on
 * demand, and sets up multiplexer and file writer pairs.
 */
#include "capture/GstGraph.h"

#include "capture/FilterGraphs.h"
#include "capture/GstSinkFilters.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include <fcntl.h>

namespace capture::gst {

// The filter graph: a pipeline, with its run control, graph events and video window.
class GstGraphImpl final : public FilterGraph,
                           public MediaControl,
                           public MediaEvents,
                           public std::enable_shared_from_this<GstGraphImpl> {
public:
    // ref_sink takes ownership of the pipeline's floating reference.
    explicit GstGraphImpl(QString audioSink)
        : pipeline_(gst_pipeline_new(nullptr)), audioSink_(std::move(audioSink))
    {
        gst_object_ref_sink(pipeline_);
        GstBus* bus = gst_element_get_bus(pipeline_);
        // The sync handler runs on whichever thread posts the message, often a streaming thread,
        // and it holds a raw this pointer that the destructor clears before releasing the
        // pipeline.
        gst_bus_set_sync_handler(bus, &GstGraphImpl::busMessage, this, nullptr);
        gst_object_unref(bus);
    }
    ~GstGraphImpl() override
    {
        // Stopping comes first, so a recording gets finished while the filters are still in place.
        stopPipeline();
        GstBus* bus = gst_element_get_bus(pipeline_);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        // Each filter keeps its own reference to its bin, so the bins outlive the pipeline.
        // Clearing graph_ lets a filter be added to another graph.
        for (const auto& filter : filters_) {
            gst_bin_remove(GST_BIN(pipeline_), filter->bin_);
            filter->graph_ = nullptr;
        }
        gst_object_unref(pipeline_);
    }

    // Rejects filters that are not GstFilters, or that already belong to a graph. The visible name
    // is made unique among this graph's filters.
    HResult addFilter(const FilterPtr& filter, const QString& name) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return hr::pointer;
        if (f->graph_)
            return hr::unexpected;
        const QString unique =
            uniqueFilterName(name.isEmpty() ? f->defaultName_ : name,
                             [this](const QString& n) { return findFilterByName(n) != nullptr; });
        // The bin names come from a counter that only grows, so no two bins in the pipeline share
        // a name, even after removals.
        const std::string binName = "filter" + std::to_string(++filterCount_);
        gst_object_set_name(GST_OBJECT(f->bin_), binName.c_str());
        // If the bin cannot be added, the filter stays unregistered and keeps no graph name.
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
            return hr::notInGraph;
        // The bin is set to NULL before removal, so its elements stop before leaving the pipeline.
        gst_element_set_state((*it)->bin_, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline_), (*it)->bin_);
        (*it)->graph_ = nullptr;
        (*it)->graphName_.clear();
        filters_.erase(it);
        return hr::ok;
    }
    FilterPtr findFilterByName(const QString& name) override { return filterNamed(filters_, name); }
    // gst_pad_unlink takes the source pad first, so the output side is chosen by direction. A pin
    // with no peer still returns ok.
    HResult disconnect(const PinPtr& pin) override
    {
        auto p = std::dynamic_pointer_cast<GstPin>(pin);
        if (!p)
            return hr::pointer;
        if (auto peer = p->peer_.lock()) {
            const bool out = p->direction_ == PinDirection::Output;
            gst_pad_unlink(out ? p->pad_ : peer->pad_, out ? peer->pad_ : p->pad_);
            peer->peer_.reset();
        }
        p->peer_.reset();
        return hr::ok;
    }
    std::vector<FilterPtr> filters() override { return {filters_.begin(), filters_.end()}; }
    // The aliasing constructor shares ownership of the graph, so a held control keeps the graph
    // alive.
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
    // Returns the first filter that offers a window. The window pointer shares ownership of that
    // filter.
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

    // The callback may run on a streaming thread and is called without the lock held.
    HResult setNotify(std::function<void()> notify) override
    {
        std::lock_guard guard(eventLock_);
        notify_ = std::move(notify);
        return hr::ok;
    }
    // Takes the event under the same lock that queueEvent uses to push.
    HResult getEvent(long& code, long& param1, long& param2) override
    {
        std::lock_guard guard(eventLock_);
        return takeEvent(events_, code, param1, param2);
    }

    GstElement* pipeline() const { return pipeline_; }
    const QString& audioSink() const { return audioSink_; }
    bool contains(const FilterPtr& filter) const
    {
        return std::find(filters_.begin(), filters_.end(), filter) != filters_.end();
    }
    // Returns null when addFilter fails, so callers can check the result in one step.
    std::shared_ptr<GstFilter> add(const std::shared_ptr<GstFilter>& filter)
    {
        return succeeded(addFilter(filter, QString())) ? filter : nullptr;
    }

private:
    HResult setState(GstState state)
    {
        // Open outputs are terminated before every run or pause. Pads that are already linked are
        // skipped, so repeated calls add no second sink.
        terminateOpenOutputs();
        for (const auto& f : filters_) {
            // A multiplexer's data is reset only when starting from below PAUSED. Resuming from a
            // pause keeps what it already holds.
            if (auto* mux = dynamic_cast<MuxFilter*>(f.get());
                mux && state == GST_STATE_PLAYING && GST_STATE(pipeline_) < GST_STATE_PAUSED)
                mux->resetData();
        }
        // While this flag is set, bus errors raised by the state change are not queued. Failure is
        // reported through the return value instead.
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
        // Below PAUSED no data can have flowed, so there is nothing to finish.
        if (GST_STATE(pipeline_) >= GST_STATE_PAUSED) {
            for (const auto& f : filters_) {
                auto* mux = dynamic_cast<MuxFilter*>(f.get());
                if (!mux || !mux->hasData())
                    continue;
                // Every writer is told to expect the end before endStreams, so an end that arrives
                // quickly is not missed. Each one is then awaited.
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
        // After the pipeline reaches NULL, each terminating sink is unlinked from its output and
        // removed. Removal drops the pipeline's reference to it.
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
                // Outputs with a peer pin, or whose pad is already linked (for example, to a
                // terminator from an earlier call), are left alone.
                if (pin->direction_ != PinDirection::Output || pin->peer_.lock() ||
                    gst_pad_is_linked(pin->pad_))
                    continue;
                GstElement* sink = makeElement("fakesink");
                // Without sync or async, the sink neither waits on the clock nor holds up
                // prerolling.
                g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
                gst_bin_add(GST_BIN(pipeline_), sink);
                // The pipeline may already be running, so the sink joins it in the pipeline's
                // current state.
                gst_element_sync_state_with_parent(sink);
                GstPad* in = staticPad(sink, "sink");
                gst_pad_link(pin->pad_, in);
                gst_object_unref(in);
                terminators_.push_back(sink);
            }
        }
    }

    // Every message is dropped after inspection, so nothing reaches an asynchronous bus watch.
    // Only errors become events.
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
        // Only resource errors that mean a missing or unreadable source count as a device that has
        // gone.
        const bool resourceGone = error && error->domain == GST_RESOURCE_ERROR &&
                                  (error->code == GST_RESOURCE_ERROR_NOT_FOUND ||
                                   error->code == GST_RESOURCE_ERROR_READ ||
                                   error->code == GST_RESOURCE_ERROR_OPEN_READ ||
                                   error->code == GST_RESOURCE_ERROR_OPEN_READ_WRITE);
        if (error)
            g_error_free(error);
        if (!resourceGone)
            return event::errorAbort;
        // Walks from the element that posted the error up through its parents. An error inside a
        // device source's bin becomes deviceLost.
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
        // The callback is copied under the lock and called after the lock is released, so it can
        // call getEvent without deadlocking on the non-recursive mutex.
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
    // Atomic because the bus handler reads it on streaming threads.
    std::atomic<bool> changingState_{false};
    std::mutex eventLock_;
    std::deque<long> events_;
    std::function<void()> notify_;
};

namespace {

// Holds the graph weakly, so the builder never keeps the graph alive.
class GstBuilder final : public CaptureGraphBuilder {
public:
    HResult setFilterGraph(const FilterGraphPtr& graph) override
    {
        graph_ = std::dynamic_pointer_cast<GstGraphImpl>(graph);
        // A graph of another kind leaves the builder with no graph and returns invalidArg.
        return graph_.lock() ? hr::ok : hr::invalidArg;
    }

    HResult findStreamConfig(PinCategory category, MediaKind media, const FilterPtr& filter,
                             std::shared_ptr<StreamConfig>& config) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return hr::pointer;
        // A source's one output is its capture output.
        if (category == PinCategory::Preview)
            return hr::noInterface;
        // The filter decides whether it has a stream configuration for this media kind.
        config = f->streamConfig(media);
        return config ? hr::ok : hr::noInterface;
    }

    // The category is ignored. Only the filter and the media kind select the counters.
    HResult findDroppedFrames(PinCategory, MediaKind media, const FilterPtr& filter,
                              std::shared_ptr<DroppedFrames>& counters) override
    {
        auto f = std::dynamic_pointer_cast<GstFilter>(filter);
        if (!f)
            return hr::pointer;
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
            return hr::pointer;
        // A renderer is created only when the route needs one. It is an audio renderer when either
        // the requested media or the output pin is audio, and it comes back null if the graph
        // rejects it.
        return routeStream(*graph, category, media, src, mid, dst, &GstBuilder::connect,
                           [&](const std::shared_ptr<GstPin>& out) {
                               const bool audio =
                                   media == MediaKind::Audio || out->media_ == MediaKind::Audio;
                               return graph->add(audio ? makeAudioRendererFilter(graph->audioSink())
                                                       : makeVideoRendererFilter());
                           });
    }

    HResult setOutputFileName(const QString& fileName, FilterPtr& mux, FilterPtr& writer) override
    {
        auto graph = graph_.lock();
        if (!graph)
            return hr::pointer;
        auto m = makeFilter<MuxFilter>();
        auto w = makeFilter<FileWriterFilter>(fileName);
        // The mux output is linked to the writer input through their free pins. The out parameters
        // are set only when both the additions and the link succeed.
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
        // ReadWrite creates the file when it does not exist.
        if (!file.open(QIODevice::ReadWrite))
            return hr::fail;
        // posix_fallocate returns 0 on success, reserving `bytes` from offset 0.
        return posix_fallocate(file.handle(), 0, bytes) == 0 ? hr::ok : hr::fail;
    }

    HResult copyCaptureFile(const QString& from, const QString& to, bool) override
    {
        if (!QFile::exists(from))
            return hr::fail;
        // QFile::copy does not overwrite, so an existing target is removed first. The third
        // argument is ignored.
        if (QFile::exists(to) && !QFile::remove(to))
            return hr::fail;
        return QFile::copy(from, to) ? hr::ok : hr::fail;
    }

private:
    static bool connect(const std::shared_ptr<GstPin>& out, const std::shared_ptr<GstPin>& in)
    {
        // Null pins fail, which covers freePin finding no pin. Peers are recorded on both sides
        // only after GStreamer accepts the link.
        if (!out || !in || gst_pad_link(out->pad_, in->pad_) != GST_PAD_LINK_OK)
            return false;
        out->peer_ = in;
        in->peer_ = out;
        return true;
    }

    std::weak_ptr<GstGraphImpl> graph_;
};

} // namespace

// The audio sink name is kept for the audio renderers the builder creates.
FilterGraphPtr makeFilterGraph(QString audioSink)
{
    return std::make_shared<GstGraphImpl>(std::move(audioSink));
}

CaptureGraphBuilderPtr makeGraphBuilder()
{
    return std::make_shared<GstBuilder>();
}

GstElement* pipelineOfGraph(FilterGraph* graph)
{
    // Returns null for a graph that is not a GstGraphImpl.
    auto* g = dynamic_cast<GstGraphImpl*>(graph);
    return g ? g->pipeline() : nullptr;
}

} // namespace capture::gst
