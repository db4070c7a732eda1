// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/PixelMemory.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace bildorax::test {
namespace {

bool AllZero(const PixelBlock& block, std::size_t size) {
    return std::all_of(block.bytes, block.bytes + size, [](std::uint8_t b) { return b == 0; });
}

// Runs `body` on a thread of its own, which keeps spares only while it runs.
template <typename Body> void OnFreshThread(Body body) {
    std::thread thread(body);
    thread.join();
}

// Sizes on both sides of the 2 MiB from which a block gets a mapping of its own, and the buffer
// of a 2560 x 1600 photo, which is no whole number of pages.
class PixelMemoryTest : public testing::TestWithParam<std::size_t> {
protected:
    // The spares are the process's: each test starts without any.
    void SetUp() override { ReturnFreedMemory(); }
};

TEST_P(PixelMemoryTest, FreshBlocksAreZeroedAndWritableToTheirCapacity) {
    OnFreshThread([size = GetParam()] {
        const PixelBlock block = TakePixelBlock(size);
        ASSERT_NE(block.bytes, nullptr);
        EXPECT_GE(block.capacity, size);
        EXPECT_TRUE(AllZero(block, size));
        std::memset(block.bytes, 0xAB, block.capacity);
        GiveBackPixelBlock(block);
    });
}

TEST_P(PixelMemoryTest, AGivenBackBlockServesTheThreadsNextRequestZeroedAgain) {
    OnFreshThread([size = GetParam()] {
        const PixelBlock first = TakePixelBlock(size);
        ASSERT_NE(first.bytes, nullptr);
        std::memset(first.bytes, 0xCD, first.capacity);
        GiveBackPixelBlock(first);
        for (const std::size_t again : {size, size / 2 + 1}) {
            const PixelBlock block = TakePixelBlock(again);
            EXPECT_EQ(block.bytes, first.bytes);
            EXPECT_TRUE(AllZero(block, again));
            std::memset(block.bytes, 0xCD, block.capacity);
            GiveBackPixelBlock(block);
        }
    });
}

TEST_P(PixelMemoryTest, BlocksMayBeGivenBackOnAnotherThread) {
    const std::size_t size = GetParam();
    PixelBlock block = TakePixelBlock(size);
    ASSERT_NE(block.bytes, nullptr);
    // The other thread, which uses no blocks of its own, only hands it to the spares.
    OnFreshThread([block] { GiveBackPixelBlock(block); });
    block = TakePixelBlock(size);
    ASSERT_NE(block.bytes, nullptr);
    EXPECT_TRUE(AllZero(block, size));
    GiveBackPixelBlock(block);
}

// A worker that takes over while another waits for the disk finds the blocks that one is done
// with instead of fresh memory of its own.
TEST_P(PixelMemoryTest, ABlockOneThreadGivesBackServesAnotherThreadsRequest) {
    OnFreshThread([size = GetParam()] {
        const PixelBlock first = TakePixelBlock(size);
        ASSERT_NE(first.bytes, nullptr);
        std::memset(first.bytes, 0xCD, size);
        GiveBackPixelBlock(first);
        OnFreshThread([&] {
            const PixelBlock block = TakePixelBlock(size, BlockContent::Undefined);
            EXPECT_EQ(block.bytes, first.bytes);
            EXPECT_EQ(block.bytes[size - 1], 0xCD) << "the block is fresh";
            GiveBackPixelBlock(block);
        });
    });
}

// A PNG write holds four: the decoded picture, the resized one, the filtered rows and the
// compressed stream; every image of a run after the first finds all four among the spares. A
// spare taken uncleared still holds what was written to it; fresh memory would be zero.
TEST_P(PixelMemoryTest, FourBlocksInUseAtOnceAreAllServedAgain) {
    OnFreshThread([size = GetParam()] {
        std::vector<PixelBlock> blocks;
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(TakePixelBlock(size));
            ASSERT_NE(blocks.back().bytes, nullptr);
            std::memset(blocks.back().bytes, 0xCD, size);
        }
        for (const PixelBlock& block : blocks)
            GiveBackPixelBlock(block);
        blocks.clear();
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(TakePixelBlock(size, BlockContent::Undefined));
            EXPECT_EQ(blocks.back().bytes[size - 1], 0xCD) << "block " << i << " is fresh";
        }
        for (const PixelBlock& block : blocks)
            GiveBackPixelBlock(block);
    });
}

TEST_P(PixelMemoryTest, AScratchBlockComesFromTheSparesAndGoesBackToThem) {
    OnFreshThread([size = GetParam()] {
        const PixelBlock spare = TakePixelBlock(size);
        ASSERT_NE(spare.bytes, nullptr);
        GiveBackPixelBlock(spare);
        {
            ScratchBlock scratch;
            std::uint8_t* bytes = scratch.Reserve(size);
            EXPECT_EQ(bytes, spare.bytes);
            std::memset(bytes, 0xEF, size);
        }
        const PixelBlock block = TakePixelBlock(size);
        EXPECT_EQ(block.bytes, spare.bytes);
        EXPECT_TRUE(AllZero(block, size)) << "a pixel buffer's block comes zeroed all the same";
        GiveBackPixelBlock(block);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PixelMemoryTest,
                         testing::Values(std::size_t{1}, std::size_t{4096},
                                         (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
                                         std::size_t{7680} * 1601));

} // namespace
} // namespace bildorax::test
