// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stretches a whole picture of top-down 24-bit B,G,R rows onto another of any size: area
// averaging along an axis that shrinks, linear interpolation along one that grows (the filter
// choice is explained in ResampleTaps.h). Pure: it knows nothing of the image registry.

#include <cstddef>
#include <cstdint>

namespace bildorax {

struct ConstPixelRows {
    const std::uint8_t* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
};

struct PixelRows {
    std::uint8_t* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
};

// Fills every pixel of `target` from all of `source`. Returns false, with `target` untouched,
// when a size is not positive or the working memory (a row and the filter tables) cannot be had.
bool Resample(const ConstPixelRows& source, const PixelRows& target);

} // namespace bildorax
