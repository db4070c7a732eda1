// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resampler's two filters worked out the plain way, in double precision and without the
// fixed-point tables, for the tests to compare against.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bildorax::test {

// The exact share of source pixel i in target pixel t along an axis of `source` pixels
// stretched to `target` pixels: the covered fraction of the target's span when the axis shrinks
// or keeps its size, the linear interpolation weight around the target's centre when it grows.
inline double ExactWeight(std::int32_t source, std::int32_t target, std::int32_t t,
                          std::int32_t i) {
    if (target > source && source > 1) {
        const double centre = std::clamp((t + 0.5) * source / target - 0.5, 0.0, source - 1.0);
        return std::max(0.0, 1.0 - std::abs(centre - i));
    }
    const double scale = static_cast<double>(source) / target;
    const double overlap = std::min((t + 1) * scale, i + 1.0) - std::max(t * scale, 1.0 * i);
    return std::max(0.0, overlap) / scale;
}

// One channel plane stretched exactly, row-major, width x height samples.
struct ExactPlane {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<double> samples;
};

// Stretches a plane along both axes with the exact weights.
inline ExactPlane ExactResample(const ExactPlane& source, std::int32_t width, std::int32_t height) {
    ExactPlane across{width, source.height,
                      std::vector<double>(static_cast<std::size_t>(width) * source.height)};
    for (std::int32_t y = 0; y < source.height; ++y)
        for (std::int32_t t = 0; t < width; ++t)
            for (std::int32_t i = 0; i < source.width; ++i)
                across.samples[y * width + t] +=
                    ExactWeight(source.width, width, t, i) * source.samples[y * source.width + i];
    ExactPlane result{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
    for (std::int32_t t = 0; t < height; ++t)
        for (std::int32_t j = 0; j < source.height; ++j)
            for (std::int32_t x = 0; x < width; ++x)
                result.samples[t * width + x] +=
                    ExactWeight(source.height, height, t, j) * across.samples[j * width + x];
    return result;
}

} // namespace bildorax::test
