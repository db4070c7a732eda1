// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happens to a picture between reading and writing, in this order: the crop of the upright
// source, the resize, the sharpening, the frame that makes it exactly the asked size, the
// watermark.

#include "ConversionRun.h"
#include "WatermarkCache.h"
#include "codec/layer/ImageLayer.h"

#include <optional>
#include <string>

namespace bildorax {

// True when a reader may deliver the picture smaller than it is stored (shrink-on-load).
bool ShrinksOnLoad(const ConversionSettings& settings);

// The smallest size a reader may shrink a picture of `shown` size to while decoding, with the
// resize target noted in `target`: the target itself for area averaging, twice it for Lanczos3.
PictureSize LoadSize(const ConversionSettings& settings, PictureSize shown,
                     std::optional<PictureSize>& target);

// The size the steps make of a picture of `shown` size, as read with the `target` worked out by
// a reader that shrinks on loading; nullopt when the crop misses the picture.
std::optional<PictureSize> ShapedSize(const ConversionSettings& settings, PictureSize shown,
                                      std::optional<PictureSize> target);

// True when the steps make the same picture of one read for both settings, so that outputs
// differing only in how they are written may share it.
bool ShapedAlike(const ConversionSettings& a, const ConversionSettings& b);

// Empty when every step the settings ask for was done, else why not. A picture shrunk on loading
// arrives smaller than it is shown, so its `target` is the one ShrinkOnLoad worked out.
// The steps change `image` in place; a `shared` one (which other outputs still read) stays as
// it is, and `image` names the new picture the first step makes. It must be the current one.
std::string ShapePicture(Image& image, bool shared, const ConversionSettings& settings,
                         std::optional<PictureSize> target, WatermarkCache& watermarks);

} // namespace bildorax
