// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/PixelMemory.h"

#include "codec/layer/ImageLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bildorax {
namespace {

// A thread holds at most four blocks at once: the decoded picture, the resized one, and a
// writer's scratch blocks (a PNG's filtered rows and its compressed stream), or while a JPEG
// file of several scans is read, its coefficients and the picture.
constexpr std::size_t SpareCount = 4;

#if defined(MADV_HUGEPAGE)
// Blocks of at least this size get a mapping of their own, whose whole stretches of this size
// the kernel may back with huge pages: one fault then maps 2 MiB instead of 4 KiB, and on
// virtual machines each fault costs microseconds. A photo's buffer is thousands of small pages.
constexpr std::size_t HugePage = std::size_t{2} << 20;

// A fresh zeroed mapping of `size` bytes starting on a huge-page boundary. Only its whole huge
// pages are marked, so the tail stays in small pages and the block takes no more than asked.
PixelBlock MapBlock(std::size_t size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t capacity = (size + page - 1) / page * page;
    const std::size_t span = capacity + HugePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + HugePage - 1) & ~(HugePage - 1);
    if (start != base)
        munmap(mapped, start - base);
    munmap(reinterpret_cast<void*>(start + capacity), base + span - (start + capacity));
    auto* bytes = reinterpret_cast<std::uint8_t*>(start);
    // Only advice: without it the block is the same, merely slower to touch first.
    madvise(bytes, capacity / HugePage * HugePage, MADV_HUGEPAGE);
    return {bytes, capacity};
}
#endif

// A fresh zeroed block; calloc takes large blocks fresh from the system, already zeroed.
PixelBlock NewBlock(std::size_t size) {
#if defined(MADV_HUGEPAGE)
    if (size >= HugePage)
        return MapBlock(size);
#endif
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(size, 1));
    return {bytes, bytes != nullptr ? size : 0};
}

void Free(PixelBlock block) {
#if defined(MADV_HUGEPAGE)
    // Only MapBlock makes blocks this large.
    if (block.capacity >= HugePage) {
        munmap(block.bytes, block.capacity);
        return;
    }
#endif
    std::free(block.bytes);
}

// The spare blocks of all threads. A block one thread frees serves whichever thread asks next:
// a worker that takes over from one waiting for the disk finds the blocks that one is done with,
// instead of faulting in a picture's worth of fresh memory of its own. Up to SpareCount blocks
// are kept for every thread that uses blocks now, the largest ones.
struct SparePool {
    std::mutex mutex;
    std::vector<PixelBlock> blocks;
    std::size_t users = 0;

    // Frees the smallest blocks beyond the count; with the mutex held.
    void Trim() {
        while (blocks.size() > SpareCount * users) {
            const auto smallest = std::min_element(
                blocks.begin(), blocks.end(),
                [](const PixelBlock& a, const PixelBlock& b) { return a.capacity < b.capacity; });
            Free(*smallest);
            *smallest = blocks.back();
            blocks.pop_back();
        }
    }
};

// Never destroyed: a buffer may be freed late in the process's exit.
SparePool& Pool() {
    static SparePool* const pool = new SparePool;
    return *pool;
}

// A thread counts as a user of the pool from its first block until it ends.
struct PoolUser {
    PoolUser() {
        SparePool& pool = Pool();
        const std::lock_guard lock(pool.mutex);
        ++pool.users;
        // Giving a block back then only fills a place already there: it cannot fail.
        pool.blocks.reserve(SpareCount * pool.users + 1);
    }
    ~PoolUser() {
        SparePool& pool = Pool();
        const std::lock_guard lock(pool.mutex);
        --pool.users;
        pool.Trim();
    }
    PoolUser(const PoolUser&) = delete;
    PoolUser& operator=(const PoolUser&) = delete;
};

void JoinPool() {
    thread_local const PoolUser user;
}

} // namespace

PixelBlock TakePixelBlock(std::size_t size, BlockContent content) {
    JoinPool();
    PixelBlock block;
    {
        SparePool& pool = Pool();
        const std::lock_guard lock(pool.mutex);
        // The smallest spare that holds `size` bytes.
        auto best = pool.blocks.end();
        for (auto spare = pool.blocks.begin(); spare != pool.blocks.end(); ++spare)
            if (spare->capacity >= size &&
                (best == pool.blocks.end() || spare->capacity < best->capacity))
                best = spare;
        if (best != pool.blocks.end()) {
            block = *best;
            *best = pool.blocks.back();
            pool.blocks.pop_back();
        }
    }
    if (block.bytes == nullptr)
        return NewBlock(size);
    if (content == BlockContent::Zeroed)
        std::memset(block.bytes, 0, size);
    return block;
}

void GiveBackPixelBlock(PixelBlock block) {
    if (block.bytes == nullptr)
        return;
    SparePool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    pool.blocks.push_back(block);
    pool.Trim();
}

ScratchBlock::~ScratchBlock() {
    GiveBackPixelBlock(block_);
}

std::uint8_t* ScratchBlock::Reserve(std::size_t size) {
    if (block_.capacity < size) {
        GiveBackPixelBlock(std::exchange(block_, {}));
        block_ = TakePixelBlock(size, BlockContent::Undefined);
    }
    return block_.bytes;
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // By default glibc serves blocks from 128 KiB on (raised to the largest freed one) with
    // fresh mappings and gives the top of its heap back once twice that lies free there, which
    // a progressive photo's arrays of several megabytes reach every time. 32 MiB is the largest
    // threshold glibc accepts; larger blocks are pixel buffers, which the spares above recycle.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(MaxImageBytes));
#endif
}

void ReturnFreedMemory() {
    {
        SparePool& pool = Pool();
        const std::lock_guard lock(pool.mutex);
        for (const PixelBlock& block : pool.blocks)
            Free(block);
        pool.blocks.clear();
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace bildorax
