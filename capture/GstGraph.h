#pragma once

#include "capture/GstFilter.h"

// The filter graph on a pipeline and the builder that connects filters in it.
namespace capture::gst {

// `audioSink`: the element description audio previews play through.
FilterGraphPtr makeFilterGraph(QString audioSink);
CaptureGraphBuilderPtr makeGraphBuilder();
// The pipeline behind a graph made here (a borrowed reference), or null.
GstElement* pipelineOfGraph(FilterGraph* graph);

} // namespace capture::gst
