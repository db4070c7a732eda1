// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning and mirroring a picture by its EXIF/TIFF orientation, so that it stands upright.

#include "codec/layer/PixelBuffer.h"

namespace bildorax {

// True for the orientations 5 to 8, whose upright picture has width and height swapped.
constexpr bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// The upright picture of `stored`, whose rows lie as orientation 1 to 8 says. Mirrors and the
// half turn work in place; quarter turns need a second buffer, which replaces the first. False
// (and `stored` unchanged) only when that buffer cannot be had.
bool TurnUpright(PixelBuffer& stored, int orientation);

} // namespace bildorax
