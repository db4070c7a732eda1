// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"
#include "codec/pixels/Sharpen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace bildorax {
namespace {

// The same mask computed plainly in double precision: the Gaussian over every tap of both axes,
// the edge pixels repeated beyond the picture, rounded once.
std::vector<std::uint8_t> Reference(Image image, double amount) {
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    const std::int32_t width = pixels.width();
    const std::int32_t height = pixels.height();
    std::vector<double> kernel;
    double sum = 0.0;
    for (int i = -SharpenRadius; i <= SharpenRadius; ++i)
        sum += kernel.emplace_back(std::exp(-i * i / (2.0 * SharpenSigma * SharpenSigma)));
    const auto at = [&](std::int32_t x, std::int32_t y, int c) {
        return pixels.row(std::clamp(y, 0, height - 1))[3 * std::clamp(x, 0, width - 1) + c];
    };
    std::vector<std::uint8_t> result;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double blur = 0.0;
                for (int j = -SharpenRadius; j <= SharpenRadius; ++j)
                    for (int i = -SharpenRadius; i <= SharpenRadius; ++i)
                        blur += kernel[j + SharpenRadius] * kernel[i + SharpenRadius] *
                                at(x + i, y + j, c);
                const double pixel = at(x, y, c);
                const double value = pixel + amount * (pixel - blur / (sum * sum));
                result.push_back(
                    static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0)));
            }
    return result;
}

// Soft-edged bands of colour, the kind of detail a shrunk photo holds, with a little noise.
test::Bgr Bands(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    const test::Bgr noise = test::Noise(x, y, 0, 0);
    const auto level = [&](int phase, std::uint8_t grain) {
        return static_cast<std::uint8_t>(128 + 90 * std::sin((x + 2 * y + phase) * 0.7) +
                                         grain % 16);
    };
    return {level(0, noise.b), level(3, noise.g), level(7, noise.r)};
}

struct ReferenceCase {
    const char* Name;
    test::PixelRule Rule;
    test::ImageSize Size;
    float Amount;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.Name << " " << test::NameOf(c.Size) << " amount " << c.Amount;
}

class SharpenReferenceTest : public test::ImageTestWithParam<ReferenceCase> {};

// Widths that leave a remainder after the vector lanes, pictures thinner than the blur, and the
// smallest and largest amounts the command line takes.
TEST_P(SharpenReferenceTest, StaysWithinOneLevelOfTheDoublePrecisionMask) {
    const ReferenceCase& c = GetParam();
    const Image image = test::MakeImage(c.Size.width, c.Size.height, c.Rule);
    ASSERT_NE(image, 0u);
    const std::vector<std::uint8_t> reference = Reference(image, c.Amount);
    ASSERT_NE(SharpenImage(image, c.Amount), 0u);
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    int worst = 0;
    for (std::int32_t y = 0; y < c.Size.height; ++y)
        for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(c.Size.width); ++i)
            worst = std::max(worst, std::abs(pixels.row(y)[i] -
                                             reference[3 * std::size_t(y) * c.Size.width + i]));
    EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SharpenReferenceTest,
                         testing::Values(ReferenceCase{"bands", Bands, {67, 41}, 0.6F},
                                         ReferenceCase{"bands", Bands, {131, 9}, 1.5F},
                                         ReferenceCase{"bands", Bands, {40, 40}, 10.0F},
                                         ReferenceCase{"noise", test::Noise, {67, 41}, 0.6F},
                                         ReferenceCase{"noise", test::Noise, {33, 50}, 0.01F},
                                         ReferenceCase{"noise", test::Noise, {97, 23}, 10.0F},
                                         ReferenceCase{"noise", test::Noise, {2, 7}, 3.0F},
                                         ReferenceCase{"noise", test::Noise, {7, 1}, 3.0F},
                                         ReferenceCase{"noise", test::Noise, {1, 1}, 3.0F}));

class SharpenTest : public testing::Test {
protected:
    void SetUp() override { InitImageRegistry(); }
    void TearDown() override { ReleaseAllImages(); }
};

// A flat colour has nothing to sharpen; an edge gets darker on its dark side and brighter on its
// bright side, the more the larger the amount, and stays where it was.
TEST_F(SharpenTest, SteepensEdgesAndLeavesFlatAreas) {
    const auto edge = [](std::int32_t x, std::int32_t, std::int32_t, std::int32_t) {
        const std::uint8_t level = x < 8 ? 60 : 180;
        return test::Bgr{level, level, level};
    };
    const Image flat =
        test::MakeImage(9, 5, [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
            return test::Bgr{10, 100, 250};
        });
    ASSERT_NE(SharpenImage(flat, 2.0F), 0u);
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(test::PixelAt(flat, x, y), (test::Bgr{10, 100, 250}));

    int previousDark = 60, previousBright = 180;
    for (const float amount : {0.5F, 1.0F, 2.0F}) {
        const Image image = test::MakeImage(16, 3, edge);
        ASSERT_NE(SharpenImage(image, amount), 0u);
        const test::Bgr dark = test::PixelAt(image, 7, 1);
        const test::Bgr bright = test::PixelAt(image, 8, 1);
        EXPECT_LT(dark.g, previousDark) << amount;
        EXPECT_GT(bright.g, previousBright) << amount;
        EXPECT_EQ(test::PixelAt(image, 0, 1).g, 60);
        EXPECT_EQ(test::PixelAt(image, 15, 1).g, 180);
        previousDark = dark.g;
        previousBright = bright.g;
        ReleaseImage(image);
    }
}

// Pictures smaller than the blur, down to one pixel, come out whole.
TEST_F(SharpenTest, TakesTinyPictures) {
    for (const test::ImageSize size :
         {test::ImageSize{1, 1}, test::ImageSize{2, 7}, test::ImageSize{7, 1}}) {
        const Image image = test::MakeImage(size.width, size.height, test::Noise);
        EXPECT_NE(SharpenImage(image, 1.0F), 0u) << test::NameOf(size);
        ReleaseImage(image);
    }
}

} // namespace
} // namespace bildorax
