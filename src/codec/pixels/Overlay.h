// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture with its transparency, to lay over others: a watermark. The layer's pictures have
// no alpha, so an overlay is read twice, over black and over white; the first is its colour
// already multiplied by its alpha, and the difference of the two is, per channel, how much of
// what lies under it shows through. Both stay exact under resampling, which is linear.

#include "codec/layer/PixelBuffer.h"

namespace bildorax {

struct OverlayPixels {
    PixelBuffer overBlack;
    PixelBuffer overWhite;
};

// Lays `overlay` onto `target` with its top left corner at `at` (parts outside are cut off), at
// `opacity` (0 to 1) of its own alpha.
void LayOverlay(const OverlayPixels& overlay, PicturePoint at, float opacity, PixelBuffer& target);

} // namespace bildorax
