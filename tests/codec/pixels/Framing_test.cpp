// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

using test::Bgr;
using test::PixelAt;

// Checks where a picture lands inside a frame and which pixels result when it is framed there.
// Placement is plain arithmetic, driven by a table of outer size, inner size, gravity and expected
// offset. The framing tests work on registered images, so their fixture prepares the registry
// before each test and empties it afterwards. In both halves the offset is the picture's top left
// corner measured from the frame's, so a negative one cuts the picture on that side.
struct PlaceCase {
    Gravity Place;
    PictureSize Outer, Inner;
    PicturePoint At;
};

class PlaceByGravityTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceByGravityTest, KeepsToItsSideOrCorner) {
    const PlaceCase& c = GetParam();
    // Centring 31 in 100 leaves 69 pixels, 34 before and 35 after. For 411 in 256 the difference
    // is -155 and the offset -77, so the halving rounds towards zero; rounding down would give
    // -78.
    EXPECT_EQ(PlaceByGravity(c.Outer, c.Inner, c.Place), c.At);
}

using enum Gravity;

// A pad (the picture smaller, the offset positive) and a crop (larger, negative), both with an
// odd pixel of difference, which centring gives to the right and the bottom.
INSTANTIATE_TEST_SUITE_P(Positions, PlaceByGravityTest,
                         testing::Values(PlaceCase{Centre, {100, 50}, {31, 20}, {34, 15}},
                                         PlaceCase{North, {100, 50}, {31, 20}, {34, 0}},
                                         PlaceCase{South, {100, 50}, {31, 20}, {34, 30}},
                                         PlaceCase{East, {100, 50}, {31, 20}, {69, 15}},
                                         PlaceCase{West, {100, 50}, {31, 20}, {0, 15}},
                                         PlaceCase{NorthEast, {100, 50}, {31, 20}, {69, 0}},
                                         PlaceCase{NorthWest, {100, 50}, {31, 20}, {0, 0}},
                                         PlaceCase{SouthEast, {100, 50}, {31, 20}, {69, 30}},
                                         PlaceCase{SouthWest, {100, 50}, {31, 20}, {0, 30}},
                                         PlaceCase{Centre, {256, 256}, {411, 256}, {-77, 0}},
                                         PlaceCase{East, {256, 256}, {411, 256}, {-155, 0}},
                                         PlaceCase{South, {256, 256}, {256, 385}, {0, -129}},
                                         PlaceCase{Centre, {64, 64}, {64, 64}, {0, 0}}));

class FrameImageTest : public testing::Test {
protected:
    void SetUp() override { InitImageRegistry(); }
    // The tests never release their images themselves, so this also cleans up when an ASSERT
    // leaves one early.
    void TearDown() override { ReleaseAllImages(); }
};

// Each source pixel lands `at` further on; everything the source does not reach is the
// background, the padding bytes at the row ends stay zero.
TEST_F(FrameImageTest, CropsAndPadsAtOnce) {
    const Image image = test::MakeImage(7, 5, test::Noise);
    ASSERT_NE(image, 0u);
    // Copied before framing, because FrameImage changes the image under the same handle and the
    // old pixels are gone afterwards.
    std::vector<Bgr> source;
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            source.push_back(PixelAt(image, x, y));
    const Colour red{255, 0, 0};
    const PicturePoint at{-2, 3}; // two columns cut on the left, three rows of padding on top
    ASSERT_EQ(FrameImage(image, 9, 6, at, red), image);
    EXPECT_EQ(CurrentImageWidth(), 9);
    EXPECT_EQ(CurrentImageHeight(), 6);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 9; ++x) {
            // With the offset (-2, 3), frame columns 0 to 4 show source columns 2 to 6 and frame
            // rows 3 to 5 show source rows 0 to 2; the rest is background.
            const std::int32_t sx = x - at.X, sy = y - at.Y;
            const bool inside = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
            // Colour lists red first and Bgr blue first, so red {255, 0, 0} reads back as {0, 0,
            // 255}.
            EXPECT_EQ(PixelAt(image, x, y), (inside ? source[sy * 7 + sx] : Bgr{0, 0, 255}))
                << x << "," << y;
        }
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    // Nine pixels of three bytes end at byte 27; what follows up to the stride is padding.
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::size_t i = 27; i < pixels.stride(); ++i)
            EXPECT_EQ(pixels.row(y)[i], 0) << y;
}

TEST_F(FrameImageTest, APictureFarOutsideLeavesOnlyBackground) {
    const Image image = test::MakeImage(4, 4, test::Noise);
    ASSERT_EQ(FrameImage(image, 3, 2, {-1000000, 5}, {1, 2, 3}), image);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(image, x, y), (Bgr{3, 2, 1}));
}

TEST_F(FrameImageTest, ASizeBeyondTheLimitLeavesTheImageAsItWas) {
    const Image image = test::MakeImage(4, 4, test::Noise);
    const Bgr corner = PixelAt(image, 3, 3);
    // Failure returns 0, but the handle stays valid with its old size and pixels, as the checks
    // below confirm.
    EXPECT_EQ(FrameImage(image, 50000, 50000, {0, 0}, {}), 0u);
    EXPECT_EQ(FrameImage(image, 0, 4, {0, 0}, {}), 0u);
    EXPECT_EQ(LookupImage(image)->pixels.width(), 4);
    EXPECT_EQ(PixelAt(image, 3, 3), corner);
}

} // namespace
} // namespace bildorax
