// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Lanczos.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace bildorax {
namespace {

// Resamples in two passes driven by precomputed weight tables, one per axis. For each target row,
// BlendRows sums the weighted source rows into a float row as wide as the source, and StretchRow
// then reduces or widens that row to the target width. Values stay unrounded and unclamped between
// the passes, so overshoot from the first can still cancel in the second.
constexpr double Lobes = 3.0;

// Adding 0.5 before the truncating cast rounds to nearest: 99.6 becomes 100. Clamping must come
// before the cast, because converting an out-of-range float to an 8-bit integer is undefined.
std::uint8_t Level(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F));
}

// The vertical pass for one target row: its weighted source rows summed over the whole width.
// One weight per row and contiguous samples, so the inner loop is vector code.
void BlendRows(const ConstPixelRows& source, const LanczosTaps& rows, std::int32_t targetRow,
               float* blended) {
    const std::size_t samples = 3 * static_cast<std::size_t>(source.width);
    std::fill_n(blended, samples, 0.0F);
    const float* weights = rows.weights.data() + targetRow * rows.span;
    const std::uint8_t* row =
        source.data + static_cast<std::size_t>(rows.first[targetRow]) * source.stride;
    for (std::size_t k = 0; k < rows.span; ++k, row += source.stride) {
        const float weight = weights[k];
        // Padding taps weigh nothing, so skipping them saves a pass over the whole row.
        if (weight == 0.0F)
            continue;
        for (std::size_t i = 0; i < samples; ++i)
            blended[i] += weight * static_cast<float>(row[i]);
    }
}

// The horizontal pass: each target pixel from its run of blended samples.
void StretchRow(const float* row, const LanczosTaps& columns, std::int32_t width,
                std::uint8_t* out) {
    const float* weights = columns.weights.data();
    for (std::int32_t x = 0; x < width; ++x, out += 3, weights += columns.span) {
        const float* pixel = row + 3 * static_cast<std::size_t>(columns.first[x]);
        float blue = 0.0F, green = 0.0F, red = 0.0F;
        for (std::size_t k = 0; k < columns.span; ++k, pixel += 3) {
            blue += weights[k] * pixel[0];
            green += weights[k] * pixel[1];
            red += weights[k] * pixel[2];
        }
        out[0] = Level(blue);
        out[1] = Level(green);
        out[2] = Level(red);
    }
}

} // namespace

double Lanczos3(double x) {
    x = std::abs(x);
    if (x >= Lobes)
        return 0.0;
    // The formula below would divide zero by zero at the centre, where the sinc's limit is 1.
    if (x < 1e-9)
        return 1.0;
    const double pix = std::numbers::pi * x;
    return Lobes * std::sin(pix) * std::sin(pix / Lobes) / (pix * pix);
}

LanczosTaps BuildLanczosTaps(std::int32_t sourceSize, std::int32_t targetSize) {
    const double scale = static_cast<double>(sourceSize) / targetSize;
    // Shrinking widens the filter to the source pixels one target pixel covers.
    const double stretch = std::max(scale, 1.0);
    const double support = Lobes * stretch;
    LanczosTaps taps;
    // Shrinking 100 to 50 gives scale 2, support 6 and a span of 13. The cap at the source size
    // keeps a run from being longer than the picture.
    taps.span = std::min<std::size_t>(static_cast<std::size_t>(std::ceil(support)) * 2 + 1,
                                      static_cast<std::size_t>(sourceSize));
    taps.first.resize(static_cast<std::size_t>(targetSize));
    taps.weights.assign(taps.span * static_cast<std::size_t>(targetSize), 0.0F);
    std::vector<double> weights(taps.span);
    for (std::int32_t i = 0; i < targetSize; ++i) {
        // Pixel centres sit at half coordinates. For 100 to 50, target pixel 10 has its centre at
        // 21, so from is 15 and to is 27, exclusive.
        const double centre = (i + 0.5) * scale;
        const auto low = static_cast<std::int64_t>(std::floor(centre - support + 0.5));
        const std::int64_t from = std::clamp<std::int64_t>(low, 0, sourceSize - 1);
        const std::int64_t to = std::min<std::int64_t>(
            static_cast<std::int64_t>(std::floor(centre + support + 0.5)), sourceSize);
        // The window may have to move left at the right edge to keep `span` taps in the picture.
        const std::int64_t first =
            std::min<std::int64_t>(from, sourceSize - static_cast<std::int64_t>(taps.span));
        // At the right edge of that example, target pixel 49 has from = 93, but first moves back
        // to 87 so that 13 taps end at pixel 99. Both passes rely on first + span staying within
        // the source, as they do no bounds checks.
        double sum = 0.0;
        for (std::size_t k = 0; k < taps.span; ++k) {
            const std::int64_t j = first + static_cast<std::int64_t>(k);
            // Taps that the shift brought in before `from` get zero. Dividing the distance by
            // stretch widens the kernel when shrinking.
            weights[k] = j >= from && j < to ? Lanczos3((j + 0.5 - centre) / stretch) : 0.0;
            sum += weights[k];
        }
        taps.first[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(first);
        float* out = taps.weights.data() + static_cast<std::size_t>(i) * taps.span;
        for (std::size_t k = 0; k < taps.span; ++k)
            out[k] = static_cast<float>(sum != 0.0 ? weights[k] / sum : 0.0);
    }
    return taps;
}

bool ResampleLanczos3(const ConstPixelRows& source, const PixelRows& target) {
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return false;
    // Both tables and the blended row are allocated before the first target row is written, which
    // is why a failed allocation leaves the target untouched.
    try {
        const LanczosTaps columns = BuildLanczosTaps(source.width, target.width);
        const LanczosTaps rows = BuildLanczosTaps(source.height, target.height);
        std::vector<float> blended(3 * static_cast<std::size_t>(source.width));
        // Source rows are read again for later target rows, so the two pictures must not share
        // memory.
        for (std::int32_t y = 0; y < target.height; ++y) {
            BlendRows(source, rows, y, blended.data());
            StretchRow(blended.data(), columns, target.width,
                       target.data + static_cast<std::size_t>(y) * target.stride);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace bildorax
