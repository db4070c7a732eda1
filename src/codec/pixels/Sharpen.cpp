// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Sharpen.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace bildorax {
namespace {

// The Gaussian of SharpenSigma to three deviations, adding up to 1.
std::vector<float> Kernel() {
    const int radius = static_cast<int>(std::ceil(3 * SharpenSigma));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0.0F;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] =
            std::exp(-static_cast<float>(i * i) / (2 * SharpenSigma * SharpenSigma));
    for (float& weight : kernel)
        weight /= sum;
    return kernel;
}

// One row blurred along itself into floats, the edge pixels repeated beyond the ends: the row
// is widened by the radius on both sides first, so the sums run over contiguous samples.
void BlurRow(const std::uint8_t* row, std::int32_t width, const std::vector<float>& kernel,
             std::vector<float>& widened, float* out) {
    const int radius = static_cast<int>(kernel.size() / 2);
    const std::size_t samples = 3 * static_cast<std::size_t>(width);
    for (int k = 0; k < radius; ++k)
        for (int c = 0; c < 3; ++c) {
            widened[3 * k + c] = row[c];
            widened[3 * (radius + width + k) + c] = row[samples - 3 + c];
        }
    for (std::size_t i = 0; i < samples; ++i)
        widened[3 * radius + i] = row[i];
    std::fill_n(out, samples, 0.0F);
    for (std::size_t k = 0; k < kernel.size(); ++k) {
        const float weight = kernel[k];
        const float* from = widened.data() + 3 * k;
        for (std::size_t i = 0; i < samples; ++i)
            out[i] += weight * from[i];
    }
}

} // namespace

// The blurred rows a target row needs lie in a ring, each made from its source row before that
// row is sharpened in place: row y changes only once rows up to y + radius are blurred.
bool SharpenPixels(PixelBuffer& pixels, float amount) {
    const std::int32_t width = pixels.width();
    const std::int32_t height = pixels.height();
    const std::size_t samples = 3 * static_cast<std::size_t>(width);
    try {
        const std::vector<float> kernel = Kernel();
        const int radius = static_cast<int>(kernel.size() / 2);
        const int ring = 2 * radius + 1;
        std::vector<float> blurred(samples * ring);
        std::vector<float> column(samples);
        std::vector<float> widened(samples + 6 * static_cast<std::size_t>(radius));
        const auto slot = [&](std::int32_t y) {
            return blurred.data() + samples * static_cast<std::size_t>(y % ring);
        };
        const auto clampRow = [&](std::int32_t y) { return std::clamp(y, 0, height - 1); };
        for (std::int32_t y = 0; y < std::min(radius, height); ++y)
            BlurRow(pixels.row(y), width, kernel, widened, slot(y));
        for (std::int32_t y = 0; y < height; ++y) {
            if (y + radius < height)
                BlurRow(pixels.row(y + radius), width, kernel, widened, slot(y + radius));
            std::fill(column.begin(), column.end(), 0.0F);
            for (int k = -radius; k <= radius; ++k) {
                const float* row = slot(clampRow(y + k));
                const float weight = kernel[k + radius];
                for (std::size_t i = 0; i < samples; ++i)
                    column[i] += weight * row[i];
            }
            std::uint8_t* out = pixels.row(y);
            for (std::size_t i = 0; i < samples; ++i) {
                const float value = out[i] + amount * (out[i] - column[i]);
                out[i] = static_cast<std::uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F));
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace bildorax
