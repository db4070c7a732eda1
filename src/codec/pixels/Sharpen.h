// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unsharp mask: each pixel pushed away from its blurred surroundings, which brings back the
// crispness a downscale averages away.

#include "codec/layer/PixelBuffer.h"

namespace bildorax {

// The blur's radius, as the Gaussian's standard deviation in pixels: edges a pixel or two wide,
// the detail a web-sized photo loses in the resize, not the coarser structure. Chosen together
// with the command line's default amount by bench/sharpen-default.sh: of the deviations from 0.5
// to 2, this one brings photos shrunk 2 to 4 times closest to an ideal shrink once their lost
// edge contrast is restored.
inline constexpr float SharpenSigma = 1.0F;
// The blur reaches three deviations to either side, where the Gaussian has fallen below 1 %.
inline constexpr int SharpenRadius = [] {
    const float reach = 3 * SharpenSigma;
    const int whole = static_cast<int>(reach);
    return whole < reach ? whole + 1 : whole;
}();

// pixel + amount * (pixel - blurred pixel), rounded and clamped, in place, for an amount above 0
// and at most 10. Works row by row with a few rows of 16-bit samples beside the picture; false,
// with the picture untouched, when those cannot be had.
bool SharpenPixels(PixelBuffer& pixels, float amount);

} // namespace bildorax
