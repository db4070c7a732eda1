// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels in an embedded ICC profile turned into sRGB with Little CMS: relative colorimetric
// with black-point compensation, the way colour-managed viewers show such files. A profile that
// is damaged, of another colour space than the pixels or sRGB itself is left alone: the pixels
// count as sRGB, as they would without it. Transforms are made once per distinct profile and
// shared by every thread.

#include "codec/layer/PixelBuffer.h"
#include "codec/metadata/ImageMetadata.h"

#include <cstdint>
#include <memory>

namespace bildorax {

// A larger profile counts as damaged: the largest real ones (printer profiles with fine tables)
// stay well below, and a bigger one would cost its size in memory for nothing.
inline constexpr std::size_t MaxColourProfileBytes = std::size_t{64} << 20;

// What the profile's pixels are, as the read path holds them.
enum class ProfiledPixels {
    Bgr,        // B,G,R; an RGB profile, or a gray one for pixels whose three channels are equal
    InvertedInk // C,M,Y,K stored inverted (255 no ink), as in Adobe's four-component JPEGs
};

// A ready transform from one profile to sRGB B,G,R.
class ColourTransform {
public:
    virtual ~ColourTransform() = default;
    // Converts `width` pixels; `to` may be `from` for B,G,R pixels.
    virtual void Apply(const std::uint8_t* from, std::uint8_t* to, std::int32_t width) const = 0;
};

// The transform for pixels of the kind given in the profile `icc`; nullptr when the profile is
// unusable for them or says sRGB, so nothing needs doing.
std::shared_ptr<const ColourTransform> TransformToSrgb(const MetadataBytes& icc,
                                                       ProfiledPixels pixels);

// True when `icc` is a profile Little CMS can read, of RGB pixels: one that a JPEG or PNG file of
// B,G,R pixels can carry.
bool IsRgbProfile(const MetadataBytes& icc);

// Converts B,G,R pixels in the profile `icc` to sRGB in place; leaves them as they are where
// TransformToSrgb finds nothing to do.
void ConvertToSrgb(PixelBuffer& pixels, const MetadataBytes& icc);

} // namespace bildorax
