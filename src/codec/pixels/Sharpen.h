// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unsharp mask: each pixel pushed away from its blurred surroundings, which brings back the
// crispness a downscale averages away.

#include "codec/layer/PixelBuffer.h"

namespace bildorax {

// The blur's radius, as the Gaussian's standard deviation in pixels: edges a pixel or two wide,
// the detail a web-sized photo loses in the resize, not the coarser structure.
inline constexpr float SharpenSigma = 0.8F;

// pixel + amount * (pixel - blurred pixel), rounded and clamped, in place. Works row by row with
// a few rows of floats beside the picture; false, with the picture untouched, when those cannot
// be had.
bool SharpenPixels(PixelBuffer& pixels, float amount);

} // namespace bildorax
