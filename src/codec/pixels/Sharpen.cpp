// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/pixels/Sharpen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

// Integers throughout: every step is exact or rounds the same way in every lane, so the vector
// code the compiler makes of these loops gives the same bytes as the plain loops would, on any
// processor. The blurs work in 16-bit lanes, eight to an SSE2 register: each weight multiplies
// the sum of the two samples it applies to, and only the high half of the product is kept.
namespace bildorax {
namespace {

constexpr int Radius = SharpenRadius;
constexpr int Taps = 2 * Radius + 1;
// The weights are fractions of 1 << 16. Blurred samples keep BlurBits fractional bits, so that
// the sum of two (2 * 255 << 7 at most) still fits 16 bits; the amount keeps AmountBits, so that
// 10 fits 16 bits too.
constexpr int WeightBits = 16;
constexpr int BlurBits = 7;
constexpr int AmountBits = 11;
// Each kept high half is up to one unit short; half the units of a blur's products are added
// back, which centres its error on zero.
constexpr std::uint16_t TruncationBias = (Radius + 1) / 2;

// The weights of the centre and of the pairs at distance 1 to Radius.
using Weights = std::array<std::uint16_t, Radius + 1>;

// The Gaussian of SharpenSigma, rounded to integers that add up to exactly 1 << WeightBits over
// all taps: the centre takes what the rounding left over.
Weights Kernel() {
    std::array<double, Radius + 1> exact{};
    double sum = 0.0;
    for (int k = 0; k <= Radius; ++k)
        sum +=
            (k == 0 ? 1 : 2) * (exact[k] = std::exp(-k * k / (2.0 * SharpenSigma * SharpenSigma)));
    Weights weights{};
    int pairs = 0;
    for (int k = 1; k <= Radius; ++k)
        pairs += 2 * (weights[k] = static_cast<std::uint16_t>(
                          std::lround(exact[k] / sum * (1 << WeightBits))));
    weights[0] = static_cast<std::uint16_t>((1 << WeightBits) - pairs);
    return weights;
}

// Wider registers where the processor has them, the version picked once as the program loads;
// the integer arithmetic makes every version give the same bytes.
#if defined(__x86_64__) && defined(__ELF__)
#define VECTOR_VERSIONS                                                                            \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define VECTOR_VERSIONS
#endif

// The high half of a 16-bit product: one instruction for a whole register of lanes.
std::uint16_t Weighted(std::uint16_t value, std::uint16_t weight) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(value) * weight) >> WeightBits);
}

// One row blurred along itself, the edge pixels repeated beyond the ends: the row is widened by
// the radius on both sides first, and to 16 bits, so that every sum runs over contiguous lanes.
VECTOR_VERSIONS void BlurRow(const std::uint8_t* row, std::size_t samples, const Weights& weights,
                             std::uint16_t* widened, std::uint16_t* out) {
    const auto lane = [](std::uint8_t sample) {
        return static_cast<std::uint16_t>(sample << BlurBits);
    };
    for (int k = 0; k < Radius; ++k)
        for (int c = 0; c < 3; ++c) {
            widened[3 * k + c] = lane(row[c]);
            widened[3 * Radius + samples + 3 * k + c] = lane(row[samples - 3 + c]);
        }
    std::uint16_t* centre = widened + 3 * Radius;
    for (std::size_t i = 0; i < samples; ++i)
        centre[i] = lane(row[i]);
    for (std::size_t i = 0; i < samples; ++i) {
        auto sum = static_cast<std::uint16_t>(TruncationBias + Weighted(centre[i], weights[0]));
        for (int k = 1; k <= Radius; ++k) {
            const auto pair = static_cast<std::uint16_t>((centre - 3 * k)[i] + (centre + 3 * k)[i]);
            sum = static_cast<std::uint16_t>(sum + Weighted(pair, weights[k]));
        }
        out[i] = sum;
    }
}

// The vertical blur of one row from its neighbours' horizontal blurs, and the mask laid over the
// row in the same pass.
VECTOR_VERSIONS void SharpenRow(const std::array<const std::uint16_t*, Taps> blurred,
                                const Weights& weights, std::int16_t amount, std::size_t samples,
                                std::uint8_t* row) {
    constexpr int ResultBits = BlurBits + AmountBits;
    for (std::size_t i = 0; i < samples; ++i) {
        auto blur =
            static_cast<std::uint16_t>(TruncationBias + Weighted(blurred[Radius][i], weights[0]));
        for (int k = 1; k <= Radius; ++k) {
            const auto pair =
                static_cast<std::uint16_t>(blurred[Radius - k][i] + blurred[Radius + k][i]);
            blur = static_cast<std::uint16_t>(blur + Weighted(pair, weights[k]));
        }
        const auto difference = static_cast<std::int16_t>((row[i] << BlurBits) - blur);
        const std::int32_t value =
            (row[i] << ResultBits) + difference * amount + (1 << (ResultBits - 1));
        row[i] = static_cast<std::uint8_t>(std::clamp(value >> ResultBits, 0, 255));
    }
}

} // namespace

// The blurred rows a target row needs lie in a ring, each made from its source row before that
// row is sharpened in place: row y changes only once rows up to y + radius are blurred.
bool SharpenPixels(PixelBuffer& pixels, float amount) {
    const std::int32_t height = pixels.height();
    const std::size_t samples = 3 * static_cast<std::size_t>(pixels.width());
    const Weights weights = Kernel();
    const auto fixedAmount = static_cast<std::int16_t>(std::lround(amount * (1 << AmountBits)));
    try {
        std::vector<std::uint16_t> ring(samples * Taps);
        std::vector<std::uint16_t> widened(samples + 6 * Radius);
        const auto slot = [&](std::int32_t y) {
            return ring.data() + samples * static_cast<std::size_t>(y % Taps);
        };
        for (std::int32_t y = 0; y < std::min(Radius, height); ++y)
            BlurRow(pixels.row(y), samples, weights, widened.data(), slot(y));
        std::array<const std::uint16_t*, Taps> rows{};
        for (std::int32_t y = 0; y < height; ++y) {
            if (y + Radius < height)
                BlurRow(pixels.row(y + Radius), samples, weights, widened.data(), slot(y + Radius));
            for (int k = 0; k < Taps; ++k)
                rows[k] = slot(std::clamp(y + k - Radius, 0, height - 1));
            SharpenRow(rows, weights, fixedAmount, samples, pixels.row(y));
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace bildorax
