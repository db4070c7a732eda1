// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry for the colour profile path: every input is taken as an embedded profile for
// both kinds of pixels, and where it makes a transform, a row of every level goes through it.

#include "codec/pixels/ColourProfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bildorax;
    constexpr std::int32_t width = 256;
    const MetadataBytes icc(data, data + size);
    // Four bytes a pixel is enough for inks; B,G,R pixels use the first three quarters.
    std::vector<std::uint8_t> from(4 * width);
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> to(3 * width);
    for (const ProfiledPixels pixels : {ProfiledPixels::Bgr, ProfiledPixels::InvertedInk})
        if (const auto transform = TransformToSrgb(icc, pixels))
            transform->Apply(from.data(), to.data(), width);
    return 0;
}
