// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace bildorax::test {
namespace {

struct ShrinkCase {
    const char* name;
    const char* file; // below tests/data; the photos are 320 x 200
    PictureSize target;
    PictureSize delivered;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
    *out << c.name;
}

const ShrinkCase shrinkCases[] = {
    {"Half", "batch/photos/BytheWater.jpg", {160, 100}, {160, 100}},
    {"Quarter", "batch/photos/BytheWater.jpg", {80, 50}, {80, 50}},
    {"Eighth", "batch/photos/BytheWater.jpg", {40, 25}, {40, 25}},
    {"BelowAnEighth", "batch/photos/BytheWater.jpg", {10, 3}, {40, 25}},
    {"WidthJustOverAnEighth", "batch/photos/BytheWater.jpg", {41, 25}, {80, 50}},
    {"HeightJustOverAQuarter", "batch/photos/BytheWater.jpg", {80, 51}, {160, 100}},
    {"JustOverHalf", "batch/photos/BytheWater.jpg", {161, 100}, {320, 200}},
    {"NarrowButFullHeight", "batch/photos/BytheWater.jpg", {20, 200}, {320, 200}},
    {"SameSize", "batch/photos/BytheWater.jpg", {320, 200}, {320, 200}},
    {"SourceSmallerThanTarget", "batch/photos/BytheWater.jpg", {640, 400}, {320, 200}},
    {"ZeroSide", "batch/photos/BytheWater.jpg", {0, 25}, {320, 200}},
    {"Grey", "batch/photos/Grey.jpeg", {80, 50}, {80, 50}},
    {"Progressive", "batch/photos/Urlaub/ColorfulCups.JPG", {40, 25}, {40, 25}},
    {"ProgressiveHalf", "batch/photos/Urlaub/ColorfulCups.JPG", {150, 90}, {160, 100}},
};

class ShrinkOnLoad : public ImageTestWithParam<ShrinkCase> {};

// The reader asks for the target with the stored size, once, and delivers the smallest of
// 1/2, 1/4 and 1/8 that still covers it; the exact path delivers the stored size.
TEST_P(ShrinkOnLoad, DeliversTheSmallestScaleThatCoversTheTarget) {
    const ShrinkCase& c = GetParam();
    const std::string path = TestDataPath(c.file);
    int calls = 0;
    ReadOptions options;
    options.ShrinkTarget = [&](PictureSize stored) {
        ++calls;
        EXPECT_EQ(stored.Width, 320);
        EXPECT_EQ(stored.Height, 200);
        return c.target;
    };
    ASSERT_NE(ReadImageFile(path.c_str(), options), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CurrentImageWidth(), c.delivered.Width);
    EXPECT_EQ(CurrentImageHeight(), c.delivered.Height);

    ASSERT_NE(ReadImageFile(path.c_str()), 0u);
    EXPECT_EQ(CurrentImageWidth(), 320);
    EXPECT_EQ(CurrentImageHeight(), 200);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShrinkOnLoad, ::testing::ValuesIn(shrinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

ReadOptions ShrinkTo(PictureSize target) {
    ReadOptions options;
    options.ShrinkTarget = [target](PictureSize) { return target; };
    return options;
}

using ShrinkOnLoadTest = ImageTest;

// libjpeg rounds a reduced side up: 33 x 17 at a half is 17 x 9, at an eighth 5 x 3.
TEST_F(ShrinkOnLoadTest, OddSidesAreRoundedUp) {
    TempDir dir;
    const std::string path = dir.file("odd.jpg");
    const Image image = MakeImage(33, 17, Ramp);
    ASSERT_NE(image, 0u);
    ASSERT_EQ(WriteImageFile(image, path.c_str(), JpegFormatTag, 10), 1);
    const struct {
        PictureSize target;
        PictureSize delivered;
    } cases[] = {{{17, 9}, {17, 9}}, {{17, 10}, {33, 17}}, {{5, 3}, {5, 3}}, {{6, 3}, {9, 5}}};
    for (const auto& [target, delivered] : cases) {
        ASSERT_NE(ReadImageFile(path.c_str(), ShrinkTo(target)), 0u);
        EXPECT_EQ(CurrentImageWidth(), delivered.Width) << target.Width << "x" << target.Height;
        EXPECT_EQ(CurrentImageHeight(), delivered.Height) << target.Width << "x" << target.Height;
    }
}

// Readers that cannot decode at a reduced scale deliver the stored size and never ask.
TEST_F(ShrinkOnLoadTest, OtherFormatsArriveAtTheirStoredSize) {
    ReadOptions options;
    options.ShrinkTarget = [](PictureSize) -> PictureSize {
        ADD_FAILURE() << "asked for a target";
        return {1, 1};
    };
    for (const char* name : {"batch/photos/Urlaub/Kite.tif", "png/basn2c08.png"}) {
        const std::string path = TestDataPath(name);
        ASSERT_NE(ReadImageFile(path.c_str()), 0u) << name;
        const PictureSize stored{CurrentImageWidth(), CurrentImageHeight()};
        ASSERT_NE(ReadImageFile(path.c_str(), options), 0u) << name;
        EXPECT_EQ(CurrentImageWidth(), stored.Width) << name;
        EXPECT_EQ(CurrentImageHeight(), stored.Height) << name;
    }
}

double Psnr(Image a, Image b) {
    double squares = 0;
    const std::int32_t width = CurrentImageWidth();
    const std::int32_t height = CurrentImageHeight();
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const Bgr p = PixelAt(a, x, y);
            const Bgr q = PixelAt(b, x, y);
            for (const int d : {p.b - q.b, p.g - q.g, p.r - q.r})
                squares += d * d;
        }
    const double mean = squares / (3.0 * width * height);
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

// Reduced on loading and resized the rest of the way, each photo stays close to the exact
// path's result: a misplaced row, a swapped channel or a wrong scale would be far off. A
// reduction to exactly the target compares libjpeg's scaled decode with the area average
// alone; a further resize by a small factor also averages the two paths' pixels on different
// grids, which on these small, detailed photos costs a few decibels more (38.6 and 33.7 dB at
// worst when measured).
TEST_F(ShrinkOnLoadTest, ResultIsCloseToTheExactOne) {
    const struct {
        PictureSize target;
        double minimum;
    } targets[] = {{{160, 100}, 35}, {{40, 25}, 35}, {{100, 60}, 30}};
    for (const char* name : {"batch/photos/BytheWater.jpg", "batch/photos/Grey.jpeg",
                             "batch/photos/Urlaub/ColorfulCups.JPG"}) {
        const std::string path = TestDataPath(name);
        for (const auto& [target, minimum] : targets) {
            const Image exact = ReadImageFile(path.c_str());
            ASSERT_NE(exact, 0u) << name;
            ASSERT_NE(ScaleImage(exact, target.Width, target.Height), 0u) << name;
            const Image fast = ReadImageFile(path.c_str(), ShrinkTo(target));
            ASSERT_NE(fast, 0u) << name;
            ASSERT_NE(ScaleImage(fast, target.Width, target.Height), 0u) << name;
            EXPECT_GE(Psnr(exact, fast), minimum) << name << " at " << target.Width;
        }
    }
}

} // namespace
} // namespace bildorax::test
