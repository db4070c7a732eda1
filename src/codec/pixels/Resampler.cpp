// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Resampler.h"

#include "codec/pixels/ResampleTaps.h"

#include <algorithm>
#include <new>
#include <vector>

namespace bildorax {
namespace {

// Between the passes a sample keeps 8 bits below its integer part: the rounding there stays far
// below one level, and the one that shows happens at the end. Budget: (255 << 8) * WeightOne
// stays below 2^31.
constexpr int FractionBits = 8;
constexpr int VerticalShift = WeightBits - FractionBits;
// Sums for this many samples stay in the first-level cache while all source rows of a target
// row are added in.
constexpr std::size_t ChunkSamples = 2048;
// Source rows added in one sweep over the sums.
constexpr std::size_t RowsPerSweep = 4;

// Adds `Count` weighted source rows to the running sums of a chunk, sample by sample: the sums
// start at the rounding offset in the first sweep, and the last sweep writes the blended samples
// instead of sums. One fixed weight per row, contiguous and branch-free, so it becomes vector
// code.
template <std::size_t Count, bool First, bool Last>
void SweepRows(const std::uint8_t* const* rows, const std::uint16_t* weights, std::size_t length,
               std::uint32_t* sums, std::uint16_t* blended) {
    for (std::size_t i = 0; i < length; ++i) {
        std::uint32_t sum = First ? std::uint32_t{1} << (VerticalShift - 1) : sums[i];
        for (std::size_t k = 0; k < Count; ++k)
            sum += std::uint32_t{weights[k]} * rows[k][i];
        if (Last)
            blended[i] = static_cast<std::uint16_t>(sum >> VerticalShift);
        else
            sums[i] = sum;
    }
}

using SweepFunction = void (*)(const std::uint8_t* const*, const std::uint16_t*, std::size_t,
                               std::uint32_t*, std::uint16_t*);

template <bool First, bool Last>
constexpr SweepFunction sweeps[RowsPerSweep] = {
    SweepRows<1, First, Last>, SweepRows<2, First, Last>, SweepRows<3, First, Last>,
    SweepRows<4, First, Last>};

SweepFunction SweepFor(std::size_t count, bool first, bool last) {
    if (first)
        return last ? sweeps<true, true>[count - 1] : sweeps<true, false>[count - 1];
    return last ? sweeps<false, true>[count - 1] : sweeps<false, false>[count - 1];
}

// The vertical pass for one target row: the weighted sum of its source rows over the whole
// source width, a cache-sized chunk at a time, up to four rows per sweep.
void BlendRows(const ConstPixelRows& source, const AxisTaps& rows, std::int32_t targetRow,
               std::uint16_t* blended) {
    const std::size_t samples = 3 * static_cast<std::size_t>(source.width);
    const std::uint8_t* top =
        source.data + static_cast<std::size_t>(rows.first[targetRow]) * source.stride;
    const std::uint16_t* weights = rows.weightsOf(targetRow);
    std::uint32_t sums[ChunkSamples];
    const std::uint8_t* sweep[RowsPerSweep];
    for (std::size_t start = 0; start < samples; start += ChunkSamples) {
        const std::size_t length = std::min(ChunkSamples, samples - start);
        for (std::size_t k = 0; k < rows.span; k += RowsPerSweep) {
            const std::size_t count = std::min(RowsPerSweep, rows.span - k);
            for (std::size_t j = 0; j < count; ++j)
                sweep[j] = top + (k + j) * source.stride + start;
            SweepFor(count, k == 0, k + count == rows.span)(sweep, weights + k, length, sums,
                                                            blended + start);
        }
    }
}

// The horizontal pass: each target pixel from its run of pixels in a row, all three channels at
// once. The row is a blended one (16-bit samples with FractionBits below the integer part), or a
// source row itself when the vertical pass has nothing to do. `Span` fixes the run length at
// compile time for the common short runs (0: run time).
template <typename Sample, std::size_t Span>
void StretchRow(const Sample* row, const AxisTaps& columns, std::uint8_t* out) {
    constexpr int shift = WeightBits + (sizeof(Sample) == 1 ? 0 : FractionBits);
    constexpr std::uint32_t half = std::uint32_t{1} << (shift - 1);
    const std::size_t span = Span != 0 ? Span : columns.span;
    const std::int32_t* first = columns.first.data();
    const std::uint16_t* weights = columns.weights.data();
    const std::int32_t width = columns.size();
    for (std::int32_t x = 0; x < width; ++x, out += 3, weights += span) {
        const Sample* pixel = row + 3 * static_cast<std::size_t>(first[x]);
        std::uint32_t blue = half, green = half, red = half;
        for (std::size_t k = 0; k < span; ++k, pixel += 3) {
            blue += weights[k] * std::uint32_t{pixel[0]};
            green += weights[k] * std::uint32_t{pixel[1]};
            red += weights[k] * std::uint32_t{pixel[2]};
        }
        out[0] = static_cast<std::uint8_t>(blue >> shift);
        out[1] = static_cast<std::uint8_t>(green >> shift);
        out[2] = static_cast<std::uint8_t>(red >> shift);
    }
}

template <typename Sample>
using StretchRowFunction = void (*)(const Sample*, const AxisTaps&, std::uint8_t*);

template <typename Sample> StretchRowFunction<Sample> StretchRowFor(std::size_t span) {
    switch (span) {
    case 1:
        return StretchRow<Sample, 1>;
    case 2:
        return StretchRow<Sample, 2>;
    case 3:
        return StretchRow<Sample, 3>;
    case 4:
        return StretchRow<Sample, 4>;
    case 5:
        return StretchRow<Sample, 5>;
    case 6:
        return StretchRow<Sample, 6>;
    default:
        return StretchRow<Sample, 0>;
    }
}

// Only the width changes: the horizontal pass reads the source rows directly.
void StretchRows(const ConstPixelRows& source, const AxisTaps& columns, const PixelRows& target) {
    const StretchRowFunction<std::uint8_t> stretchRow = StretchRowFor<std::uint8_t>(columns.span);
    for (std::int32_t y = 0; y < target.height; ++y)
        stretchRow(source.data + static_cast<std::size_t>(y) * source.stride, columns,
                   target.data + static_cast<std::size_t>(y) * target.stride);
}

// Both passes, one target row at a time, through one blended row: vertical first, so the
// horizontal pass, the costlier one per sample, runs on the target's rows only.
void BlendAndStretchRows(const ConstPixelRows& source, const AxisTaps& rows,
                         const AxisTaps& columns, const PixelRows& target) {
    std::vector<std::uint16_t> blended(3 * static_cast<std::size_t>(source.width));
    const StretchRowFunction<std::uint16_t> stretchRow = StretchRowFor<std::uint16_t>(columns.span);
    for (std::int32_t y = 0; y < target.height; ++y) {
        BlendRows(source, rows, y, blended.data());
        stretchRow(blended.data(), columns,
                   target.data + static_cast<std::size_t>(y) * target.stride);
    }
}

} // namespace

bool Resample(const ConstPixelRows& source, const PixelRows& target) {
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return false;
    try {
        const AxisTaps columns = BuildAxisTaps(source.width, target.width);
        if (target.height == source.height) {
            StretchRows(source, columns, target);
            return true;
        }
        BlendAndStretchRows(source, BuildAxisTaps(source.height, target.height), columns, target);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace bildorax
