// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/StartOrder.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace bildorax {
namespace {

// A plan of `count` images in list order, each waiting for the images given.
ConversionPlan PlanOf(std::size_t count,
                      const std::vector<std::pair<std::int32_t, std::int32_t>>& waits = {}) {
    ConversionPlan plan;
    plan.Images.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        plan.Images[i].Entry = static_cast<std::int32_t>(i);
    plan.Order.resize(count);
    std::iota(plan.Order.begin(), plan.Order.end(), 0);
    for (const auto& [image, waited] : waits) {
        auto& after = plan.Images[static_cast<std::size_t>(image)].After;
        after[after[0] == NoImage ? 0 : 1] = waited;
    }
    return plan;
}

struct OrderCase {
    const char* Name;
    std::vector<std::uint64_t> Costs;
    int Jobs;
    std::vector<std::pair<std::int32_t, std::int32_t>> Waits;
    std::vector<std::int32_t> Expected;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.Name;
}

class StartOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(StartOrderTest, BringsLargeImagesForwardOnlyAsFarAsNeeded) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(StartOrder(PlanOf(c.Costs.size(), c.Waits), c.Costs, c.Jobs), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartOrderTest,
    testing::Values(
        OrderCase{
            "EqualImagesKeepListOrder", {5, 5, 5, 5, 5, 5, 5, 5}, 2, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        OrderCase{"OneLargeLastStartsFirst",
                  {1, 1, 1, 1, 1, 1, 1, 1, 16},
                  2,
                  {},
                  {8, 0, 1, 2, 3, 4, 5, 6, 7}},
        // Only the tail is sorted: the images early in the list start first, and the larger
        // of the last ones start before the smaller.
        OrderCase{"OnlyTheTailIsSorted",
                  {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 4, 2, 5},
                  2,
                  {},
                  {0, 1, 2, 3, 4, 5, 6, 19, 7, 17, 8, 9, 10, 11, 12, 13, 14, 15, 18, 16}},
        // More jobs need more work left beside a large image: it starts sooner.
        OrderCase{"TwoJobsStartItWhenEightTimesItsCostIsLeft",
                  {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3},
                  2,
                  {},
                  {0,  1,  2,  24, 3,  4,  5,  6,  7,  8,  9,  10, 11,
                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        OrderCase{"FourJobsStartItAtOnce",
                  {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3},
                  4,
                  {},
                  {24, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        // The large image waits for image 2 (it replaces its source): it starts right after.
        OrderCase{"ALargeImageStartsOnlyAfterWhatItWaitsFor",
                  {1, 1, 1, 1, 1, 1, 1, 16},
                  2,
                  {{7, 2}},
                  {0, 1, 2, 7, 3, 4, 5, 6}},
        // Images that fail before reading cost nothing and keep their place.
        OrderCase{"NothingToDoKeepsListOrder", {0, 0, 0, 0}, 2, {}, {0, 1, 2, 3}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.Name; });

// Whatever the costs and waits, every image starts once, after every image it waits for, so a
// worker never waits for an image no worker has taken.
TEST(StartOrder, EveryImageStartsOnceAfterWhatItWaitsFor) {
    std::mt19937 random(30);
    for (int round = 0; round < 200; ++round) {
        const std::size_t count = 1 + random() % 40;
        std::vector<std::pair<std::int32_t, std::int32_t>> waits;
        for (std::size_t image = 1; image < count; ++image)
            for (int w = 0; w < 2; ++w)
                if (random() % 3 == 0)
                    waits.emplace_back(static_cast<std::int32_t>(image),
                                       static_cast<std::int32_t>(random() % image));
        // Waits go to earlier images in work order; here the work order is reversed.
        ConversionPlan plan = PlanOf(count);
        std::reverse(plan.Order.begin(), plan.Order.end());
        for (const auto& [image, waited] : waits) {
            const auto mirrored = [&](std::int32_t place) {
                return static_cast<std::int32_t>(count) - 1 - place;
            };
            auto& after = plan.Images[static_cast<std::size_t>(mirrored(image))].After;
            if (after[1] == NoImage)
                after[after[0] == NoImage ? 0 : 1] = mirrored(waited);
        }
        std::vector<std::uint64_t> costs(count);
        for (std::uint64_t& cost : costs)
            cost = random() % 4 == 0 ? 0 : random() % 1000;
        const std::vector<std::int32_t> order =
            StartOrder(plan, costs, 1 + static_cast<int>(random() % 4));
        ASSERT_EQ(order.size(), count);
        std::vector<int> position(count, -1);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(position[static_cast<std::size_t>(order[i])], -1) << "started twice";
            position[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        }
        for (std::size_t image = 0; image < count; ++image) {
            for (const std::int32_t waited : plan.Images[image].After) {
                if (waited != NoImage) {
                    EXPECT_LT(position[static_cast<std::size_t>(waited)], position[image]);
                }
            }
        }
    }
}

} // namespace
} // namespace bildorax
