#pragma once

#include "capture/MediaPlatform.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

// What every platform's filter graph does alike, on the platform's own filter and pin types:
// a filter type has `graphName_` and `freePin(direction, media, category)`.
namespace capture {

template <class Filter>
std::shared_ptr<Filter> filterNamed(const std::vector<std::shared_ptr<Filter>>& filters,
                                    const QString& name)
{
    for (const auto& f : filters) {
        if (f->graphName_ == name)
            return f;
    }
    return nullptr;
}

// Routes a stream as the capture graph builder does: from the source's free output of that
// media and category, through `intermediate` where there is one, into `sink`, or into the
// renderer `makeRenderer(out)` adds to the graph. `link(out, in)` connects two pins and says
// whether they took the connection.
template <class Graph, class Filter, class Link, class MakeRenderer>
HResult routeStream(const Graph& graph, PinCategory category, MediaKind media,
                    const std::shared_ptr<Filter>& source,
                    const std::shared_ptr<Filter>& intermediate, std::shared_ptr<Filter> sink,
                    Link link, MakeRenderer makeRenderer)
{
    if (!graph.contains(source) || (intermediate && !graph.contains(intermediate)) ||
        (sink && !graph.contains(sink)))
        return hr::notInGraph;
    auto out = source->freePin(PinDirection::Output, media, category);
    if (!out)
        return hr::cannotConnect;
    if (intermediate) {
        auto in = intermediate->freePin(PinDirection::Input, media, PinCategory::Any);
        auto next = intermediate->freePin(PinDirection::Output, MediaKind::Any, PinCategory::Any);
        if (!in || !next || !link(out, in))
            return hr::cannotConnect;
        out = next;
    }
    if (!sink) {
        sink = makeRenderer(out);
        if (!sink)
            return hr::fail;
    }
    auto in = sink->freePin(PinDirection::Input, media, PinCategory::Any);
    if (!in || !link(out, in))
        return hr::cannotConnect;
    return hr::ok;
}

// Takes the oldest queued graph event; the events carry no parameters.
inline HResult takeEvent(std::deque<long>& events, long& code, long& param1, long& param2)
{
    if (events.empty())
        return hr::noMoreEvents;
    code = events.front();
    param1 = param2 = 0;
    events.pop_front();
    return hr::ok;
}

} // namespace capture
