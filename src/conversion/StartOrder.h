// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which a run's workers take its images into work. Outcomes are committed in list
// order whatever it is; it decides only how soon the run ends on several cores.

#include "ConversionPlan.h"

#include <cstdint>
#include <vector>

namespace bildorax {

// What converting each image of the plan is expected to cost: its source file's size, which a
// single stat gives without opening the file. Images the plan fails before reading cost 0.
std::vector<std::uint64_t> EstimatedCosts(const ConversionSettings& settings,
                                          const ConversionPlan& plan);

// The plan's places in the order to start them with `jobs` workers: the work order, except that
// the costliest image that may start is brought forward once the work left is less than four
// times what `jobs` such images would take, so that no large image starts when the other workers
// have too little left to do beside it. An image still starts only after the images it waits for
// (PlannedImage::After), so a worker never waits for one that nobody has taken.
std::vector<std::int32_t> StartOrder(const ConversionPlan& plan,
                                     const std::vector<std::uint64_t>& costs, int jobs);

} // namespace bildorax
