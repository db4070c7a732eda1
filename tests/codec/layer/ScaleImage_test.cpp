// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace bildorax::test {
namespace {

using ScaleImageTest = ImageTest;

// Copies the rows with their padding, so a later comparison does not depend on the buffer still
// being there. The handle must name a live image, as the lookup's result is used unchecked.
std::vector<std::uint8_t> PixelBytes(Image image) {
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    return {pixels.data(),
            pixels.data() + pixels.stride() * static_cast<std::size_t>(pixels.height())};
}

TEST_F(ScaleImageTest, KeepsTheHandleAndMakesTheImageCurrentAtItsNewSize) {
    const Image image = MakeImage(40, 30, Noise);
    // Creating this one takes the current place from the first image, so the 17 x 61 read below
    // proves that scaling gave it back. The new size shrinks one side and enlarges the other.
    const Image other = CreateBlankImage(5, 7);
    ASSERT_NE(other, 0u);
    EXPECT_EQ(ScaleImage(image, 17, 61), image);
    EXPECT_EQ(CurrentImageWidth(), 17);
    EXPECT_EQ(CurrentImageHeight(), 61);
    EXPECT_EQ(LookupImage(image)->pixels.width(), 17);
    EXPECT_EQ(LookupImage(image)->pixels.height(), 61);
    EXPECT_EQ(SelectImage(other), other) << "the other image is left alone";
    EXPECT_EQ(CurrentImageWidth(), 5);
}

TEST_F(ScaleImageTest, HalvesAlternatingColumnsToEvenGray) {
    const Image image =
        MakeImage(64, 20, [](std::int32_t x, std::int32_t, std::int32_t, std::int32_t) {
            // Each target pixel covers one column of 0 and one of 255. Their mean is 127.5, and
            // the expected 128 fixes that it rounds up.
            const std::uint8_t v = x % 2 == 0 ? 0 : 255;
            return Bgr{v, v, v};
        });
    ASSERT_EQ(ScaleImage(image, 32, 10), image);
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            ASSERT_EQ(PixelAt(image, x, y), (Bgr{128, 128, 128})) << x << "," << y;
}

TEST_F(ScaleImageTest, CanScaleAgainAndRelease) {
    const Image image = MakeImage(9, 9, Ramp);
    // The second scaling starts from the 30 x 2 result, not from the 9 x 9 picture, and the handle
    // has to survive both.
    ASSERT_EQ(ScaleImage(image, 30, 2), image);
    ASSERT_EQ(ScaleImage(image, 1, 1), image);
    EXPECT_EQ(CurrentImageWidth(), 1);
    EXPECT_EQ(CurrentImageHeight(), 1);
    ReleaseImage(image);
    EXPECT_EQ(ScaleImage(image, 2, 2), 0u);
}

TEST_F(ScaleImageTest, SameSizeChangesNothingNotEvenTheCurrentImage) {
    const Image image = MakeImage(12, 8, Noise);
    const std::uint8_t* pixels = LookupImage(image)->pixels.data();
    const std::vector<std::uint8_t> before = PixelBytes(image);
    // Makes a different image current, so that a scaling to the same size which selected its image
    // would show.
    ASSERT_NE(CreateBlankImage(3, 4), 0u);
    EXPECT_EQ(ScaleImage(image, 12, 8), image);
    EXPECT_EQ(CurrentImageWidth(), 3);
    EXPECT_EQ(CurrentImageHeight(), 4);
    EXPECT_EQ(LookupImage(image)->pixels.data(), pixels) << "no new buffer";
    EXPECT_EQ(PixelBytes(image), before);
}

class ImpossibleSize : public ImageTestWithParam<ImageSize> {};

// The image keeps its pixels and size, and the current image stays what it was, so the caller
// can fail the image instead of writing it at its old size.
TEST_P(ImpossibleSize, FailsAndLeavesTheImageAsItWas) {
    const auto [width, height] = GetParam();
    const Image image = MakeImage(12, 8, Noise);
    const std::vector<std::uint8_t> before = PixelBytes(image);
    ASSERT_NE(CreateBlankImage(3, 4), 0u);
    EXPECT_EQ(ScaleImage(image, width, height), 0u);
    EXPECT_EQ(CurrentImageWidth(), 3);
    EXPECT_EQ(CurrentImageHeight(), 4);
    // Has to come after the two checks above, since selecting changes the current size. It also
    // shows that the handle outlived the failure.
    EXPECT_EQ(SelectImage(image), image);
    EXPECT_EQ(CurrentImageWidth(), 12);
    EXPECT_EQ(CurrentImageHeight(), 8);
    EXPECT_EQ(PixelBytes(image), before);
}

// Several sizes keep one side of the 12 x 8 image, so the bad side alone must cause the refusal.
// In 20000 x 20000 neither side is extreme, but the product is: 400 million pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, ImpossibleSize,
                         ::testing::Values(ImageSize{0, 8}, ImageSize{12, 0}, ImageSize{0, 0},
                                           ImageSize{-12, 8}, ImageSize{12, -8},
                                           ImageSize{INT_MIN, INT_MIN}, ImageSize{20000, 20000},
                                           ImageSize{INT32_MAX, 1}, ImageSize{1, INT32_MAX}));

TEST_F(ScaleImageTest, UnknownHandleFailsAndChangesNothing) {
    ASSERT_NE(CreateBlankImage(3, 4), 0u);
    EXPECT_EQ(ScaleImage(0, 5, 5), 0u);
    // A number that no image here was given, as opposed to 0, which never names one.
    EXPECT_EQ(ScaleImage(987654321, 5, 5), 0u);
    EXPECT_EQ(CurrentImageWidth(), 3);
    EXPECT_EQ(CurrentImageHeight(), 4);
}

} // namespace
} // namespace bildorax::test
