// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laying pixels with transparency onto a background colour, the one way every reader with alpha
// turns them into the layer's B,G,R pixels when a background is asked for.

#include "codec/layer/ImageLayer.h"

#include <cstddef>
#include <cstdint>

namespace bildorax {

// How a reader's four-channel pixels lie in memory, and whether their colours are already
// multiplied by their alpha (libtiff's raster) or straight (PNG, WebP, HEIF).
enum class AlphaPixels { StraightBgra, StraightRgba, PremultipliedRgba };

// Each of `count` pixels at `from` over `background`, to B,G,R at `to`, rounded to the nearest
// level: an opaque pixel keeps its colour exactly, a clear one becomes the background.
void BlendOntoBackground(const std::uint8_t* from, AlphaPixels layout, std::size_t count,
                         Colour background, std::uint8_t* to);

} // namespace bildorax
