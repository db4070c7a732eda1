// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResampleReference.h"
#include "codec/pixels/ResampleTaps.h"

#include <gtest/gtest.h>
#include <ostream>

namespace bildorax::test {
namespace {

// Checks the tables that say which source pixels feed each target pixel along one axis, and with
// what weight. The parameterized tests build a table for a pair of lengths and check first its
// shape and sums, then its weights against a floating-point reference. Two fixed cases pin down
// the exact entries for copying and for halving.
struct AxisCase {
    std::int32_t source;
    std::int32_t target;
};

void PrintTo(const AxisCase& axis, std::ostream* out) {
    *out << axis.source << " to " << axis.target;
}

class AxisTapsTable : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisTapsTable, StayInsideTheSourceAndAddUpToExactlyOne) {
    const auto [source, target] = GetParam();
    const AxisTaps taps = BuildAxisTaps(source, target);
    ASSERT_EQ(taps.size(), target);
    ASSERT_GE(taps.span, 1u);
    ASSERT_EQ(taps.weights.size(), taps.span * static_cast<std::size_t>(target));
    for (std::int32_t t = 0; t < target; ++t) {
        ASSERT_GE(taps.first[t], 0) << t;
        // The span is shared by all targets, so even a window at the far edge must fit whole,
        // unused taps included. The sum is widened to 64 bits before the comparison.
        ASSERT_LE(taps.first[t] + static_cast<std::int64_t>(taps.span), source) << t;
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < taps.span; ++k)
            sum += taps.weightsOf(t)[k];
        // Equality is exact here: rounding left over in single weights must cancel out within each
        // target, or flat colours would drift.
        ASSERT_EQ(sum, WeightOne) << t;
    }
}

// Every source pixel's weight in every target pixel is its exact share (covered fraction or
// interpolation weight) to within the rounding of the fixed-point unit.
TEST_P(AxisTapsTable, GiveEachSourcePixelItsExactShare) {
    const auto [source, target] = GetParam();
    const AxisTaps taps = BuildAxisTaps(source, target);
    for (std::int32_t t = 0; t < target; ++t) {
        for (std::int32_t i = 0; i < source; ++i) {
            // Signed, because a source pixel before the window gives a negative k. Pixels outside
            // the window count as weight 0, so a window that misses a contributing pixel fails
            // too.
            const std::int64_t k = i - std::int64_t{taps.first[t]};
            const double weight =
                k >= 0 && k < static_cast<std::int64_t>(taps.span) ? taps.weightsOf(t)[k] : 0.0;
            ASSERT_NEAR(weight, ExactWeight(source, target, t, i) * WeightOne, 1.0)
                << "target " << t << ", source " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AxisTapsTable,
                         ::testing::Values(AxisCase{1, 1}, AxisCase{5, 5}, AxisCase{2, 1},
                                           AxisCase{3, 2}, AxisCase{7, 3}, AxisCase{10, 4},
                                           AxisCase{1000, 1}, AxisCase{1000, 999},
                                           AxisCase{2560, 640}, AxisCase{1600, 480}, AxisCase{1, 7},
                                           AxisCase{2, 3}, AxisCase{2, 4}, AxisCase{3, 10},
                                           AxisCase{480, 1600}, AxisCase{999, 1000}));

TEST(AxisTaps, SameSizeCopiesEachPixel) {
    const AxisTaps taps = BuildAxisTaps(9, 9);
    ASSERT_EQ(taps.span, 1u);
    for (std::int32_t t = 0; t < 9; ++t) {
        EXPECT_EQ(taps.first[t], t);
        EXPECT_EQ(taps.weightsOf(t)[0], WeightOne);
    }
}

TEST(AxisTaps, ExactHalvingTakesTwoWholePixels) {
    const AxisTaps taps = BuildAxisTaps(8, 4);
    ASSERT_EQ(taps.span, 2u);
    for (std::int32_t t = 0; t < 4; ++t) {
        // Target 3 starts at source 6 and takes pixels 6 and 7, ending exactly at the source
        // length of 8.
        EXPECT_EQ(taps.first[t], 2 * t);
        EXPECT_EQ(taps.weightsOf(t)[0], WeightOne / 2);
        EXPECT_EQ(taps.weightsOf(t)[1], WeightOne / 2);
    }
}

} // namespace
} // namespace bildorax::test
