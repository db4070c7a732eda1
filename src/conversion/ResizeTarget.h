// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The size each image of a run is resized to: one rule for the conversion itself and for anything
// that wants to know the size before the pixels are there (a reader that can decode smaller).

#include "ConversionRun.h"
#include "codec/layer/ImageLayer.h"

#include <cstdint>

namespace bildorax {

// The size `settings` give a picture of size `own` (as shown, so after any turning). `own` itself
// when no resize is asked for, or when ShrinkOnly is set and the rule would make either side
// larger: such an image is not resampled at all. Pixels and Percent may give sides of 0 or below,
// which the layer refuses; the proportional rules give sides of at least 1, clamped to 32 bits.
PictureSize ResizeTarget(const ConversionSettings& settings, PictureSize own);

// A side scaled by a percentage, truncated toward zero; a result beyond 32 bits is clamped, which
// no image may have anyway.
std::int32_t ScaledSide(std::int32_t side, std::int32_t percent);

} // namespace bildorax
