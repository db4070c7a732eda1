#pragma once
// One image's way through the run on the calling thread: load, resize when asked, write, release.

#include "ConversionPlan.h"

#include <cstdint>

namespace bildorax {

// A side scaled by a percentage, truncated toward zero; a result beyond 32 bits is clamped, which
// no image may have anyway.
std::int32_t ScaledSide(std::int32_t side, std::int32_t percent);

// True when the image was written. A file that does not load, a resize the layer refuses (a side
// of 0 or below, a size over its limit) and a failed write all leave it unwritten.
bool ConvertImage(const PlannedImage& image, const ConversionSettings& settings);

} // namespace bildorax
