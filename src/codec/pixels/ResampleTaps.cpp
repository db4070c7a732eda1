// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/ResampleTaps.h"

#include <algorithm>

namespace bildorax {
namespace {

// a / b rounded to nearest, for non-negative a and positive b.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t b) {
    return (2 * a + b) / (2 * b);
}

// Measured in 1 / target of a source pixel, which is 1 / source of a target pixel, source pixel
// i spans [i * target, (i + 1) * target) and target pixel t spans [t * source, (t + 1) * source):
// every overlap is an exact integer.
struct AreaSpan {
    std::int64_t low, high, first, end;
    AreaSpan(std::int64_t source, std::int64_t target, std::int64_t t)
        : low(t * source), high(low + source), first(low / target),
          end((high + target - 1) / target) {}
};

std::size_t WidestAreaSpan(std::int32_t source, std::int32_t target) {
    std::int64_t widest = 1;
    for (std::int32_t t = 0; t < target; ++t) {
        const AreaSpan span(source, target, t);
        widest = std::max(widest, span.end - span.first);
    }
    return static_cast<std::size_t>(widest);
}

// The weights are the running sum of overlaps rounded to WeightOne / source, differenced: each
// is within rounding of its exact share and together they make exactly WeightOne.
std::int64_t AreaWeights(std::int64_t source, std::int64_t target, std::int64_t t,
                         std::uint16_t* weights) {
    const AreaSpan span(source, target, t);
    std::int64_t covered = 0;
    std::int64_t previous = 0;
    for (std::int64_t i = span.first; i < span.end; ++i) {
        covered += std::min((i + 1) * target, span.high) - std::max(i * target, span.low);
        const std::int64_t running = RoundedQuotient(covered * WeightOne, source);
        weights[i - span.first] = static_cast<std::uint16_t>(running - previous);
        previous = running;
    }
    return span.first;
}

// The centre of target pixel t lies at ((2t + 1) * source - target) / (2 * target) in source
// pixel coordinates. It is blended from the two source pixels around it; beyond the outermost
// source centres the edge pixel is held.
std::int64_t TriangleWeights(std::int64_t source, std::int64_t target, std::int64_t t,
                             std::uint16_t* weights) {
    const std::int64_t centre = (2 * t + 1) * source - target;
    const std::int64_t scale = 2 * target;
    std::int64_t left = 0;
    std::int64_t right = 0;
    if (centre > 0) {
        left = centre / scale;
        right = RoundedQuotient((centre % scale) * WeightOne, scale);
    }
    if (left >= source - 1) {
        left = source - 2;
        right = WeightOne;
    }
    weights[0] = static_cast<std::uint16_t>(WeightOne - right);
    weights[1] = static_cast<std::uint16_t>(right);
    return left;
}

// A run that would reach past the last source pixel starts earlier, behind zero weights, so
// every target pixel reads exactly `span` source pixels.
void FillAreaTaps(AxisTaps& taps, std::int32_t source, std::int32_t target) {
    for (std::int32_t t = 0; t < target; ++t) {
        std::uint16_t* weights = taps.weightsOf(t);
        const std::int64_t first = AreaWeights(source, target, t, weights);
        const std::int64_t span = static_cast<std::int64_t>(taps.span);
        const std::int64_t shift = std::max<std::int64_t>(0, first + span - source);
        std::copy_backward(weights, weights + span - shift, weights + span);
        std::fill_n(weights, shift, std::uint16_t{0});
        taps.first[t] = static_cast<std::int32_t>(first - shift);
    }
}

void FillTriangleTaps(AxisTaps& taps, std::int32_t source, std::int32_t target) {
    for (std::int32_t t = 0; t < target; ++t) {
        std::uint16_t* weights = taps.weightsOf(t);
        taps.first[t] = static_cast<std::int32_t>(TriangleWeights(source, target, t, weights));
    }
}

} // namespace

AxisTaps BuildAxisTaps(std::int32_t sourceSize, std::int32_t targetSize) {
    // A single source pixel has nothing to interpolate between; covering it by area gives the
    // same uniform result.
    const bool interpolate = targetSize > sourceSize && sourceSize > 1;
    AxisTaps taps;
    taps.span = interpolate ? std::size_t{2} : WidestAreaSpan(sourceSize, targetSize);
    taps.first.resize(static_cast<std::size_t>(targetSize));
    taps.weights.resize(static_cast<std::size_t>(targetSize) * taps.span);
    if (interpolate)
        FillTriangleTaps(taps, sourceSize, targetSize);
    else
        FillAreaTaps(taps, sourceSize, targetSize);
    return taps;
}

} // namespace bildorax
