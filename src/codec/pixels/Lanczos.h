// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resampling with the Lanczos3 filter, for pictures that should stay crisp when shrunk: a
// windowed sinc three lobes wide, separable, in single-precision floating point with loops the
// compiler turns into vector code. Pure, like the area resampler beside it.

#include "codec/pixels/Resampler.h"

#include <cstdint>
#include <vector>

namespace bildorax {

// The filter of one axis: for each target pixel, `span` weights from source pixel `first`,
// adding up to 1; taps beyond the picture's edge are left out and the rest scaled up to make
// up for them, so a uniform colour stays uniform up to the edges.
struct LanczosTaps {
    std::size_t span = 0;
    std::vector<std::int32_t> first;
    std::vector<float> weights; // `span` per target pixel, zero-padded
};

// Throws std::bad_alloc when the tables cannot be had. Both sizes must be positive.
LanczosTaps BuildLanczosTaps(std::int32_t sourceSize, std::int32_t targetSize);

// The Lanczos3 kernel at x (in the filter's own units, zero beyond 3).
double Lanczos3(double x);

// Fills every pixel of `target` from all of `source`, samples rounded to the nearest level and
// clamped where the filter's negative lobes overshoot. Returns false, with `target` untouched,
// when a size is not positive or the working memory cannot be had.
bool ResampleLanczos3(const ConstPixelRows& source, const PixelRows& target);

} // namespace bildorax
