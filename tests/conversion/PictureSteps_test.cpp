// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageStore.h"
#include "conversion/PictureSteps.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

constexpr std::uint8_t Shade[3] = {10, 20, 30};

// A picture of one colour, which every resize keeps.
Image Plain(PictureSize size) {
    const Image image = CreateBlankImage(size.Width, size.Height);
    PixelBuffer& pixels = LookupImage(image)->pixels;
    for (std::int32_t y = 0; y < size.Height; ++y)
        for (std::int32_t x = 0; x < size.Width; ++x)
            std::copy(Shade, Shade + 3, pixels.row(y) + 3 * x);
    return image;
}

struct Box {
    std::int32_t X, Y, Width, Height;
    friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& box, std::ostream* out) {
    *out << box.Width << "x" << box.Height << "+" << box.X << "+" << box.Y;
}

// Where the picture's colour is, as the smallest box around it; all of it must be inside.
Box PictureBox(Image image) {
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    std::int32_t left = pixels.width(), top = pixels.height(), right = -1, bottom = -1;
    for (std::int32_t y = 0; y < pixels.height(); ++y)
        for (std::int32_t x = 0; x < pixels.width(); ++x)
            if (std::equal(Shade, Shade + 3, pixels.row(y) + 3 * x)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

struct GeometryCase {
    const char* Name;
    FrameRule Frame;
    bool ShrinkOnly;
    Gravity Placement;
    PictureSize Source;
    Box Picture; // where the source ends up in the 200 x 100 frame
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.Name;
}

class FrameGeometry : public testing::TestWithParam<GeometryCase> {
protected:
    void SetUp() override { InitImageRegistry(); }
    void TearDown() override { ReleaseAllImages(); }
    WatermarkCache watermarks{std::string()};
};

// Every output is exactly the frame's size; the picture covers it (fill) or sits in it by the
// gravity (pad), and what it leaves free is white.
TEST_P(FrameGeometry, GivesExactlyTheFrameWithThePictureInPlace) {
    const GeometryCase& c = GetParam();
    ConversionSettings settings;
    settings.Resize = true;
    settings.Sizing = c.Frame == FrameRule::Fill ? SizeRule::Cover : SizeRule::Fit;
    settings.Frame = c.Frame;
    settings.WidthValue = 200;
    settings.HeightValue = 100;
    settings.ShrinkOnly = c.ShrinkOnly;
    settings.Placement = c.Placement;
    Image image = Plain(c.Source);
    ASSERT_EQ(ShapePicture(image, false, settings, std::nullopt, watermarks), "");
    EXPECT_EQ(CurrentImageWidth(), 200);
    EXPECT_EQ(CurrentImageHeight(), 100);
    EXPECT_EQ(PictureBox(image), c.Picture);
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    const std::uint8_t* corner = pixels.row(0);
    if (c.Picture.X > 0 || c.Picture.Y > 0) {
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
    }
}

using enum FrameRule;
using enum Gravity;

INSTANTIATE_TEST_SUITE_P(
    Rules, FrameGeometry,
    testing::Values(
        GeometryCase{"FillLandscape", Fill, false, Centre, {2560, 1600}, {0, 0, 200, 100}},
        GeometryCase{"FillPortrait", Fill, false, North, {1600, 2560}, {0, 0, 200, 100}},
        GeometryCase{"FillSquare", Fill, false, Centre, {640, 640}, {0, 0, 200, 100}},
        GeometryCase{"FillThin", Fill, false, West, {3000, 1}, {0, 0, 200, 100}},
        GeometryCase{"FillSmallerEnlarges", Fill, false, Centre, {50, 40}, {0, 0, 200, 100}},
        // Not enlarged: the small picture keeps its size, in the middle of white.
        GeometryCase{"FillSmallerShrinkOnly", Fill, true, Centre, {50, 40}, {75, 30, 50, 40}},
        // Cover would enlarge the height: the width is cut, the height padded.
        GeometryCase{"FillWideShrinkOnly", Fill, true, Centre, {400, 60}, {0, 20, 200, 60}},
        GeometryCase{"PadLandscape", Pad, false, Centre, {2560, 1600}, {20, 0, 160, 100}},
        GeometryCase{"PadLandscapeEast", Pad, false, East, {2560, 1600}, {40, 0, 160, 100}},
        GeometryCase{"PadPortrait", Pad, false, West, {1600, 2560}, {0, 0, 63, 100}},
        GeometryCase{"PadPortraitCentre", Pad, false, Centre, {1600, 2560}, {68, 0, 63, 100}},
        GeometryCase{"PadSquare", Pad, false, SouthEast, {640, 640}, {100, 0, 100, 100}},
        GeometryCase{"PadThin", Pad, false, South, {3000, 1}, {0, 99, 200, 1}},
        GeometryCase{"PadSmallerEnlarges", Pad, false, Centre, {50, 40}, {37, 0, 125, 100}},
        GeometryCase{"PadSmallerShrinkOnly", Pad, true, NorthEast, {50, 40}, {150, 0, 50, 40}},
        GeometryCase{"PadSameShape", Pad, false, Centre, {400, 200}, {0, 0, 200, 100}}));

class CropStep : public testing::Test {
protected:
    void SetUp() override { InitImageRegistry(); }
    void TearDown() override { ReleaseAllImages(); }
    WatermarkCache watermarks{std::string()};
};

// The box of the source comes out pixel for pixel; one that reaches beyond is cut to the
// picture, one beyond it altogether fails with the reason.
TEST_F(CropStep, CutsTheBoxOfTheSourceBeforeResizing) {
    Image image = CreateBlankImage(30, 20);
    PixelBuffer& pixels = LookupImage(image)->pixels;
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 30; ++x)
            pixels.row(y)[3 * x] = static_cast<std::uint8_t>(10 * y + x);
    ConversionSettings settings;
    settings.Crop = CropBox{25, 3, 10, 4};
    ASSERT_EQ(ShapePicture(image, false, settings, std::nullopt, watermarks), "");
    ASSERT_EQ(CurrentImageWidth(), 5);
    ASSERT_EQ(CurrentImageHeight(), 4);
    const PixelBuffer& cropped = LookupImage(image)->pixels;
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(cropped.row(y)[3 * x], 10 * (y + 3) + x + 25);

    settings.Crop = CropBox{0, 0, 4, 2};
    settings.Resize = true;
    settings.Sizing = SizeRule::Percent;
    settings.WidthValue = settings.HeightValue = 50;
    ASSERT_EQ(ShapePicture(image, false, settings, std::nullopt, watermarks), "");
    EXPECT_EQ(CurrentImageWidth(), 2);
    EXPECT_EQ(CurrentImageHeight(), 1);

    settings.Crop = CropBox{2, 0, 1, 1};
    EXPECT_EQ(ShapePicture(image, false, settings, std::nullopt, watermarks),
              "the crop lies outside the picture, which is 2 x 1");
}

// Shrink-on-load leaves Lanczos3 at least twice the target's pixels, area averaging the target's
// own, and never asks for more than the picture has.
TEST(LoadSize, LeavesLanczosTwiceTheTarget) {
    ConversionSettings settings;
    settings.Resize = true;
    settings.FastShrink = true;
    settings.Sizing = SizeRule::LongEdge;
    settings.WidthValue = 800;
    std::optional<PictureSize> target;
    EXPECT_EQ(LoadSize(settings, {4000, 3000}, target), (PictureSize{800, 600}));
    settings.Filter = ResampleFilter::Lanczos3;
    EXPECT_EQ(LoadSize(settings, {4000, 3000}, target), (PictureSize{1600, 1200}));
    EXPECT_EQ(target, (PictureSize{800, 600}));
    EXPECT_EQ(LoadSize(settings, {1200, 900}, target), (PictureSize{1200, 900}));
    EXPECT_TRUE(ShrinksOnLoad(settings));
    settings.Crop = CropBox{0, 0, 10, 10};
    EXPECT_FALSE(ShrinksOnLoad(settings));
}

} // namespace
} // namespace bildorax
