#pragma once

#include "capture/MediaPlatform.h"

#include <QString>

namespace capture {

// The filter's name as the graph reports it.
QString FilterDisplayName(const FilterPtr& filter);
// "filter name.pin name".
QString PinDisplayName(const PinPtr& pin);
// A listing of every filter of the graph with its pins and their connections (the replay
// tools write it as "graph.txt"); empty without a graph.
QString GraphToText(FilterGraph* graph);

} // namespace capture
