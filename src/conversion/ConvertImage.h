#pragma once
// One image's way through the run on the calling thread: load, resize when asked, write, release.

#include "ConversionPlan.h"

namespace bildorax {

// True when the image was written. A file that does not load, a resize the layer refuses (a side
// of 0 or below, a size over its limit) and a failed write all leave it unwritten.
bool ConvertImage(const PlannedImage& image, const ConversionSettings& settings);

} // namespace bildorax
