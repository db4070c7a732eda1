// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UsableCores.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

namespace bildorax::test {
namespace {

// A process confined to fewer cores than the machine has counts only those: confined to one,
// it is one; the thread's own affinity is restored afterwards.
TEST(UsableCores, AreTheCoresTheProcessMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&before));
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_GE(static_cast<unsigned>(UsableCores()), 1U);
    EXPECT_LE(static_cast<unsigned>(UsableCores()),
              std::max(1U, std::thread::hardware_concurrency()));
}

} // namespace
} // namespace bildorax::test
