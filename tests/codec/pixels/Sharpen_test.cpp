// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"
#include "codec/pixels/Sharpen.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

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
