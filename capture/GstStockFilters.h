#pragma once

#include "capture/GstFilter.h"

// The filters the engine creates by kind: tees, the DV splitter and decoder, the grabber,
// the compositor of two cameras.
namespace capture::gst {

std::shared_ptr<GstFilter> makeStockFilter(StockFilter kind);
std::shared_ptr<GstFilter> makeCompositorFilter();

} // namespace capture::gst
