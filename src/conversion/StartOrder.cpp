// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartOrder.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <queue>
#include <utility>

namespace bildorax {

// Turns source file sizes into the sequence in which workers take images. One pass over the plan
// gives a cost per place; the scheduler then keeps a heap of images whose prerequisites have
// started and weighs its costliest entry against the total cost left. Both vectors are indexed by
// place, so `costs` needs one value per planned image. The plan's Order must hold each place once
// and list an image after those it waits for, because picks in work order do not check the waiting
// counts.
std::vector<std::uint64_t> EstimatedCosts(const ConversionSettings& settings,
                                          const ConversionPlan& plan) {
    std::vector<std::uint64_t> costs(plan.Images.size(), 0);
    for (std::size_t place = 0; place < plan.Images.size(); ++place) {
        const PlannedImage& image = plan.Images[place];
        if (image.Writer == NoEntry || image.Refused != Refusal::None)
            continue;
        std::error_code error;
        const std::uintmax_t size =
            std::filesystem::file_size(PlannedSourcePath(settings, image), error);
        // On an error file_size returns the largest uintmax_t, which would swamp the sum of costs,
        // so a file that cannot be measured counts as 0.
        costs[place] = error ? 0 : size;
    }
    return costs;
}

std::vector<std::int32_t> StartOrder(const ConversionPlan& plan,
                                     const std::vector<std::uint64_t>& costs, int jobs) {
    const std::size_t count = plan.Images.size();
    // The inverse of plan.Order: with Order {2, 0, 1}, rank[2] is 0, rank[0] is 1 and rank[1] is
    // 2. It breaks ties between equal costs.
    std::vector<std::int32_t> rank(count);
    for (std::size_t position = 0; position < count; ++position)
        rank[static_cast<std::size_t>(plan.Order[position])] = static_cast<std::int32_t>(position);
    // (image waited for, image waiting), sorted by the first: who may start once one has.
    std::vector<std::pair<std::int32_t, std::int32_t>> waits;
    std::vector<int> waiting(count, 0);
    for (std::size_t place = 0; place < count; ++place) {
        const auto& after = plan.Images[place].After;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != NoImage && (i == 0 || after[i] != after[0])) {
                waits.emplace_back(after[i], static_cast<std::int32_t>(place));
                ++waiting[place];
            }
    }
    std::sort(waits.begin(), waits.end());
    // The images free to start, costliest first, then in work order.
    const auto later = [&](std::int32_t a, std::int32_t b) {
        // priority_queue keeps its greatest element on top, so "less" here means starting later:
        // the cheaper image, or at equal cost the one further back in work order.
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        return costs[ua] != costs[ub] ? costs[ua] < costs[ub] : rank[ua] > rank[ub];
    };
    std::priority_queue<std::int32_t, std::vector<std::int32_t>, decltype(later)> free(later);
    for (std::size_t place = 0; place < count; ++place)
        if (waiting[place] == 0)
            free.push(static_cast<std::int32_t>(place));
    std::uint64_t left = std::accumulate(costs.begin(), costs.end(), std::uint64_t{0});
    // Estimates of photos with the same pixels differ by up to 3.3 times (plain sky against
    // foliage), hence the margin.
    const std::uint64_t reach = 4 * static_cast<std::uint64_t>(std::max(jobs, 1));
    std::vector<char> started(count, 0);
    std::vector<std::int32_t> order;
    order.reserve(count);
    std::size_t next = 0; // in work order: the first image not started is always free
    while (order.size() < count) {
        // An image picked in work order stays in the heap; it is dropped here once it reaches the
        // top.
        while (!free.empty() && started[static_cast<std::size_t>(free.top())] != 0)
            free.pop();
        while (started[static_cast<std::size_t>(plan.Order[next])] != 0)
            ++next;
        std::int32_t chosen = plan.Order[next];
        // With 2 jobs `reach` is 8, so an image of cost 10 goes ahead once 80 or less is left; at
        // 100 work order still decides.
        if (!free.empty() && costs[static_cast<std::size_t>(free.top())] * reach >= left) {
            chosen = free.top();
            free.pop();
        }
        started[static_cast<std::size_t>(chosen)] = 1;
        // Each image is subtracted once from a sum that included it, so the unsigned total cannot
        // wrap below zero.
        left -= costs[static_cast<std::size_t>(chosen)];
        order.push_back(chosen);
        // Places start at 0, so this pair sorts no later than the first entry waiting for
        // `chosen`.
        const auto first =
            std::lower_bound(waits.begin(), waits.end(), std::pair(chosen, std::int32_t{0}));
        for (auto wait = first; wait != waits.end() && wait->first == chosen; ++wait)
            if (--waiting[static_cast<std::size_t>(wait->second)] == 0)
                free.push(wait->second);
    }
    return order;
}

} // namespace bildorax
