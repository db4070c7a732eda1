// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter of one axis of the resampler: for each target pixel along the axis, the run of
// source pixels it is made of and their weights in fixed point.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bildorax {

// Weights are fractions of WeightOne. Those of one target pixel add up to exactly WeightOne, so
// a uniform colour passes through the fixed-point arithmetic without drift.
inline constexpr int WeightBits = 15;
inline constexpr std::uint32_t WeightOne = std::uint32_t{1} << WeightBits;

// Every target pixel gets the same number of weights, `span`: the most any of them needs, zero
// weights padding the others. The passes then run loops of one fixed length.
struct AxisTaps {
    std::size_t span = 0;
    std::vector<std::int32_t> first;    // per target pixel: the source pixel of its first weight
    std::vector<std::uint16_t> weights; // `span` per target pixel

    std::int32_t size() const { return static_cast<std::int32_t>(first.size()); }
    const std::uint16_t* weightsOf(std::int32_t target) const {
        return weights.data() + static_cast<std::size_t>(target) * span;
    }
    std::uint16_t* weightsOf(std::int32_t target) {
        return weights.data() + static_cast<std::size_t>(target) * span;
    }
};

// The taps that stretch `sourceSize` pixels onto `targetSize` pixels; both must be positive.
// Throws std::bad_alloc when the tables cannot be had.
//
// A shrinking (or same-size) axis averages areas: each target pixel is the mean of the source
// span it covers, partly covered pixels counting with the exact fraction covered, so every
// source pixel contributes and fine detail turns into its average instead of aliasing. A
// growing axis interpolates linearly between the two nearest source pixel centres: area
// averaging there would only repeat each source pixel as a block with one blended seam, the
// staircase look users dislike in enlarged photos, while the triangle filter gives the smooth
// gradients they expect.
AxisTaps BuildAxisTaps(std::int32_t sourceSize, std::int32_t targetSize);

} // namespace bildorax
