// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/ImageLayer.h"
#include "codec/layer/MemoryBudget.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace bildorax {
namespace {

using namespace std::chrono_literals;

// Sets a small total for one test and puts the default back.
class MemoryBudgetTest : public testing::Test {
protected:
    MemoryBudgetTest() { SetImageMemoryTotal(100); }
    ~MemoryBudgetTest() override { SetImageMemoryTotal(DefaultImageMemoryTotal()); }
};

// Whether `take` is still waiting after a while, then (once `release` ran) whether it finished.
template <typename Take, typename Release>
std::pair<bool, bool> WaitsUntilReleased(Take take, Release release) {
    std::atomic<bool> done{false};
    std::thread taker([&] {
        take();
        done.store(true);
    });
    std::this_thread::sleep_for(100ms);
    const bool waited = !done.load();
    release();
    taker.join();
    return {waited, done.load()};
}

TEST(MemoryBudget, OneThreadsImagesStayWithinTheImageCap) {
    MemoryReservation pixels = MemoryReservation::Take(ImageMemoryLimit() - 10);
    ASSERT_TRUE(pixels);
    EXPECT_FALSE(MemoryReservation::Take(11));
    MemoryReservation rest = MemoryReservation::Take(10);
    EXPECT_TRUE(rest);
    EXPECT_EQ(ImageMemoryInUse(), ImageMemoryLimit());
    pixels.Release();
    rest.Release();
    EXPECT_EQ(ImageMemoryInUse(), 0u);
}

TEST_F(MemoryBudgetTest, AThreadWaitsUntilOthersReleaseEnough) {
    MemoryReservation held = MemoryReservation::Take(80);
    MemoryReservation taken;
    const auto [waited, finished] =
        WaitsUntilReleased([&] { taken = MemoryReservation::Take(50); }, [&] { held.Release(); });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(finished);
    EXPECT_EQ(taken.bytes(), 50u);
}

// A lone image larger than the total still goes: nobody else could ever make room.
TEST_F(MemoryBudgetTest, ALoneThreadTakesMoreThanTheTotal) {
    MemoryReservation big = MemoryReservation::Take(150);
    EXPECT_TRUE(big);
    EXPECT_TRUE(MemoryReservation::Take(30));
}

// Two threads that each hold an image and want room for its resized copy would wait for each
// other forever; the one that asked first goes ahead.
TEST_F(MemoryBudgetTest, HoldersWaitingForEachOtherDoNotDeadlock) {
    MemoryReservation first = MemoryReservation::Take(60);
    std::atomic<bool> secondHolds{false};
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        MemoryReservation mine = MemoryReservation::Take(30);
        secondHolds.store(true);
        MemoryReservation more = MemoryReservation::Take(30);
        secondDone.store(true);
    });
    while (!secondHolds.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(secondDone.load()); // 60 + 30 + 30 exceeds 100: it waits
    MemoryReservation more = MemoryReservation::Take(30);
    EXPECT_TRUE(more);
    first.Release();
    more.Release();
    second.join();
    EXPECT_TRUE(secondDone.load());
    EXPECT_EQ(ImageMemoryInUse(), 0u);
}

} // namespace
} // namespace bildorax
