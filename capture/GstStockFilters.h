#pragma once

#include "capture/GstFilter.h"

// The filters the engine creates by kind: tees, the DV splitter and decoder, the grabber.
namespace capture::gst {

std::shared_ptr<GstFilter> makeStockFilter(StockFilter kind);

} // namespace capture::gst
