// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"
#include "codec/pixels/Lanczos.h"

#include <cmath>
#include <gtest/gtest.h>

namespace bildorax {
namespace {

// The same filter computed plainly in double precision: every target sample as the sum over
// both axes' taps, rounded once.
std::vector<std::uint8_t> Reference(const std::vector<std::uint8_t>& source, std::int32_t width,
                                    std::int32_t height, std::int32_t targetWidth,
                                    std::int32_t targetHeight) {
    // Gives the source indices and weights that make up target sample i along one axis. It tries
    // every source sample instead of working out a window, so no window bounds can be wrong here.
    const auto taps = [](std::int32_t from, std::int32_t to, std::int32_t i) {
        const double scale = static_cast<double>(from) / to;
        // Shrinking widens the filter by the scale so that no source sample is skipped: 97 to 31
        // gives about 3.13, a reach of some 9.4 samples each way. Enlarging keeps the reach at 3.
        const double stretch = std::max(scale, 1.0);
        // Samples sit at pixel centres, hence the halves here and in the loop: for 97 to 31,
        // target 0 is centred at about 1.56 in the source.
        const double centre = (i + 0.5) * scale;
        std::vector<std::pair<std::int32_t, double>> weights;
        double sum = 0.0;
        for (std::int32_t j = 0; j < from; ++j) {
            const double w = Lanczos3((j + 0.5 - centre) / stretch);
            if (w != 0.0)
                weights.emplace_back(j, w);
            sum += w;
        }
        // Near an edge part of the filter has no samples under it, so the weights are scaled to
        // sum to 1; otherwise borders would change in brightness.
        for (auto& [j, w] : weights)
            w /= sum;
        return weights;
    };
    std::vector<std::uint8_t> target(3 * static_cast<std::size_t>(targetWidth) * targetHeight);
    for (std::int32_t y = 0; y < targetHeight; ++y) {
        const auto rows = taps(height, targetHeight, y);
        for (std::int32_t x = 0; x < targetWidth; ++x) {
            const auto columns = taps(width, targetWidth, x);
            for (int c = 0; c < 3; ++c) {
                double value = 0.0;
                for (const auto& [sy, wy] : rows)
                    for (const auto& [sx, wx] : columns)
                        value += wy * wx * source[3 * (std::size_t(sy) * width + sx) + c];
                // Negative lobes can push the sum below 0 or above 255, and converting such a
                // double to a byte is undefined, so the clamp comes before the cast.
                target[3 * (std::size_t(y) * targetWidth + x) + c] =
                    static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
            }
        }
    }
    return target;
}

struct SizeCase {
    test::ImageSize From, To;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside SizeCase.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << test::NameOf(c.From) << "->" << test::NameOf(c.To);
}

class LanczosTest : public testing::TestWithParam<SizeCase> {};

// Noise is the hardest case for the filter's sums: every sample differs from its neighbours,
// so the negative lobes overshoot and the clamping and rounding all show.
TEST_P(LanczosTest, StaysWithinOneLevelOfTheDoublePrecisionFilter) {
    const SizeCase& c = GetParam();
    std::vector<std::uint8_t> source;
    for (std::int32_t y = 0; y < c.From.height; ++y)
        for (std::int32_t x = 0; x < c.From.width; ++x) {
            const test::Bgr p = test::Noise(x, y, c.From.width, c.From.height);
            source.insert(source.end(), {p.b, p.g, p.r});
        }
    std::vector<std::uint8_t> target(3 * static_cast<std::size_t>(c.To.width) * c.To.height);
    // Both buffers are packed, with a stride of exactly three bytes per pixel, so their indices
    // match those of Reference.
    ASSERT_TRUE(ResampleLanczos3(
        {source.data(), c.From.width, c.From.height, 3 * static_cast<std::size_t>(c.From.width)},
        {target.data(), c.To.width, c.To.height, 3 * static_cast<std::size_t>(c.To.width)}));
    const std::vector<std::uint8_t> reference =
        Reference(source, c.From.width, c.From.height, c.To.width, c.To.height);
    int worst = 0;
    for (std::size_t i = 0; i < target.size(); ++i)
        worst = std::max(worst, std::abs(int{target[i]} - int{reference[i]}));
    // One level of slack covers sums close to a half, where a tiny difference flips the rounding:
    // 99.499 gives 99 but 99.501 gives 100.
    EXPECT_LE(worst, 1);
}

// Covers shrinking, equal size, enlarging, very uneven sides, and results or sources only one
// pixel wide.
INSTANTIATE_TEST_SUITE_P(Sizes, LanczosTest,
                         testing::Values(SizeCase{{97, 61}, {31, 20}}, SizeCase{{64, 64}, {64, 64}},
                                         SizeCase{{40, 30}, {101, 77}}, SizeCase{{300, 7}, {16, 3}},
                                         SizeCase{{5, 200}, {2, 17}}, SizeCase{{3, 3}, {1, 1}},
                                         SizeCase{{1, 9}, {1, 4}}));

// A uniform picture stays uniform to its edges, enlarged or shrunk.
TEST(Lanczos, KeepsAUniformColour) {
    std::vector<std::uint8_t> source(3 * 50 * 20);
    // The channels hold 40, 110 and 180, so mixing them up would show as well.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(40 + 70 * (i % 3));
    for (const test::ImageSize to : {test::ImageSize{13, 7}, test::ImageSize{120, 45}}) {
        std::vector<std::uint8_t> target(3 * static_cast<std::size_t>(to.width) * to.height);
        ASSERT_TRUE(ResampleLanczos3(
            {source.data(), 50, 20, 150},
            {target.data(), to.width, to.height, 3 * static_cast<std::size_t>(to.width)}));
        // No tolerance here: weights that miss a sum of 1 by enough to shift a level fail at once.
        for (std::size_t i = 0; i < target.size(); ++i)
            ASSERT_EQ(target[i], 40 + 70 * (i % 3)) << test::NameOf(to) << " at " << i;
    }
}

} // namespace
} // namespace bildorax
