// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/ResizeTarget.h"

#include <gtest/gtest.h>
#include <limits>

namespace bildorax {
namespace {

constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();

struct TargetCase {
    const char* Name;
    SizeRule Sizing;
    std::int32_t WidthValue, HeightValue;
    bool ShrinkOnly;
    PictureSize Own;
    PictureSize Target;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.Name;
}

class ResizeTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(ResizeTargetTest, GivesTheSizeTheRuleAsksFor) {
    const TargetCase& c = GetParam();
    ConversionSettings settings;
    settings.Resize = true;
    settings.Sizing = c.Sizing;
    settings.WidthValue = c.WidthValue;
    settings.HeightValue = c.HeightValue;
    settings.ShrinkOnly = c.ShrinkOnly;
    const PictureSize target = ResizeTarget(settings, c.Own);
    EXPECT_EQ(target.Width, c.Target.Width);
    EXPECT_EQ(target.Height, c.Target.Height);
}

using enum SizeRule;

INSTANTIATE_TEST_SUITE_P(
    Rules, ResizeTargetTest,
    testing::Values(
        // A box bounds a landscape photo by its height, a portrait one (the same photo turned)
        // by its width; a square box takes a square picture whole.
        TargetCase{"FitLandscape", Fit, 1920, 1080, false, {2560, 1600}, {1728, 1080}},
        TargetCase{"FitPortrait", Fit, 1920, 1080, false, {1600, 2560}, {675, 1080}},
        TargetCase{"FitWideIntoTallBox", Fit, 1080, 1920, false, {2560, 1600}, {1080, 675}},
        TargetCase{"FitSquare", Fit, 500, 300, false, {640, 640}, {300, 300}},
        TargetCase{"FitSameProportions", Fit, 800, 500, false, {2560, 1600}, {800, 500}},
        TargetCase{"FitEnlarges", Fit, 1920, 1080, false, {320, 200}, {1728, 1080}},
        // Odd sides round to the nearest pixel: 601 * 400 / 801 = 300.12, 601 * 401 / 801 = 300.87.
        TargetCase{"FitOddRoundsDown", Fit, 400, 400, false, {801, 601}, {400, 300}},
        TargetCase{"FitOddRoundsUp", Fit, 401, 401, false, {801, 601}, {401, 301}},
        TargetCase{"FitHalfRoundsUp", Fit, 2, 100, false, {4, 3}, {2, 2}},
        // A picture one pixel wide keeps at least one pixel across.
        TargetCase{"FitOnePixelWide", Fit, 100, 100, false, {1, 500}, {1, 100}},
        TargetCase{"FitOnePixelHigh", Fit, 64, 64, false, {3000, 1}, {64, 1}},
        TargetCase{"LongEdgeLandscape", LongEdge, 1600, 0, false, {2560, 1600}, {1600, 1000}},
        TargetCase{"LongEdgePortrait", LongEdge, 1600, 0, false, {1200, 1800}, {1067, 1600}},
        TargetCase{"LongEdgeSquare", LongEdge, 99, 0, false, {640, 640}, {99, 99}},
        TargetCase{"LongEdgeOdd", LongEdge, 100, 0, false, {333, 777}, {43, 100}},
        TargetCase{"LongEdgeOnePixelWide", LongEdge, 50, 0, false, {1, 500}, {1, 50}},
        TargetCase{"ShortEdgeLandscape", ShortEdge, 1000, 0, false, {2560, 1600}, {1600, 1000}},
        TargetCase{"ShortEdgePortrait", ShortEdge, 600, 0, false, {1200, 1800}, {600, 900}},
        TargetCase{"ShortEdgeSquare", ShortEdge, 7, 0, false, {640, 640}, {7, 7}},
        TargetCase{"ShortEdgeOnePixelWide", ShortEdge, 3, 0, false, {1, 10}, {3, 30}},
        // The other side of a long thin picture can outgrow 32 bits; the layer then refuses it.
        TargetCase{"ShortEdgeBeyond32Bits", ShortEdge, Most, 0, false, {1, 4}, {Most, Most}},
        TargetCase{"PixelsIgnoreProportions", Pixels, 640, 480, false, {1200, 1800}, {640, 480}},
        TargetCase{"PercentPerSide", Percent, 50, 25, false, {801, 601}, {400, 150}},
        // Shrink-only against a box: at the box, above it, below it, and below in one direction.
        TargetCase{"ShrinkOnlyAtTheBox", Fit, 1920, 1080, true, {1920, 1080}, {1920, 1080}},
        TargetCase{"ShrinkOnlyAboveTheBox", Fit, 1920, 1080, true, {2560, 1600}, {1728, 1080}},
        TargetCase{"ShrinkOnlyBelowTheBox", Fit, 1920, 1080, true, {320, 200}, {320, 200}},
        TargetCase{"ShrinkOnlyOneSideInTheBox", Fit, 1920, 1080, true, {1000, 1500}, {720, 1080}},
        TargetCase{"ShrinkOnlyLongEdgeBelow", LongEdge, 1600, 0, true, {1200, 800}, {1200, 800}},
        TargetCase{
            "ShrinkOnlyShortEdgeAbove", ShortEdge, 1000, 0, true, {2560, 1600}, {1600, 1000}},
        TargetCase{"ShrinkOnlyPercentAbove", Percent, 150, 150, true, {80, 60}, {80, 60}},
        TargetCase{"ShrinkOnlyPercentBelow", Percent, 50, 50, true, {80, 60}, {40, 30}},
        // Pixels that shrink one side and enlarge the other keep the picture as it is.
        TargetCase{"ShrinkOnlyPixelsOneSideLarger", Pixels, 100, 900, true, {200, 200}, {200, 200}},
        TargetCase{"ShrinkOnlyPixelsSmaller", Pixels, 100, 90, true, {200, 200}, {100, 90}}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.Name; });

TEST(ResizeTarget, NoResizeKeepsTheOwnSize) {
    ConversionSettings settings;
    settings.Sizing = SizeRule::Fit;
    settings.WidthValue = settings.HeightValue = 10;
    EXPECT_EQ(ResizeTarget(settings, {640, 480}), (PictureSize{640, 480}));
}

} // namespace
} // namespace bildorax
