// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting a picture out of another and padding it: one step, so a crop along one axis and a pad
// along the other need no second copy.

#include "codec/layer/PixelBuffer.h"

namespace bildorax {

// The pixels of `source` whose top left corner lands at `at` in `target`, which is filled with
// `background` wherever the source does not reach.
void FramePixels(const PixelBuffer& source, PicturePoint at, Colour background,
                 PixelBuffer& target);

} // namespace bildorax
