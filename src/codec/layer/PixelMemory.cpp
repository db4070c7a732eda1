// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/PixelMemory.h"

#include "codec/layer/ImageLayer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bildorax {
namespace {

// A run holds at most four blocks at once: the decoded picture, the resized one, and a
// writer's scratch blocks (a PNG's filtered rows and its compressed stream).
constexpr int SpareCount = 4;

// Trivially destructible, so that a buffer freed late in the thread's exit, after the janitor
// below has run, still finds it and is freed at once.
struct Spares {
    PixelBlock blocks[SpareCount];
    bool closed;
};
thread_local Spares spares{};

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

// Frees the thread's spare blocks when the thread ends.
struct Janitor {
    ~Janitor() {
        for (PixelBlock& block : spares.blocks)
            Free(std::exchange(block, {}));
        spares.closed = true;
    }
};

// The smallest spare that holds `size` bytes, or nullptr.
PixelBlock* BestFit(std::size_t size) {
    PixelBlock* best = nullptr;
    for (PixelBlock& block : spares.blocks)
        if (block.bytes != nullptr && block.capacity >= size &&
            (best == nullptr || block.capacity < best->capacity))
            best = &block;
    return best;
}

} // namespace

PixelBlock TakePixelBlock(std::size_t size, BlockContent content) {
    if (PixelBlock* spare = BestFit(size)) {
        const PixelBlock block = std::exchange(*spare, {});
        if (content == BlockContent::Zeroed)
            std::memset(block.bytes, 0, size);
        return block;
    }
    // The images have grown: blocks too small for this one are dropped, so that the thread
    // holds no more than the pictures it works on.
    for (PixelBlock& block : spares.blocks)
        Free(std::exchange(block, {}));
    return NewBlock(size);
}

void GiveBackPixelBlock(PixelBlock block) {
    if (block.bytes == nullptr)
        return;
    if (spares.closed) {
        Free(block);
        return;
    }
    thread_local Janitor janitor;
    // The largest blocks are the ones worth keeping; an empty slot counts as the smallest.
    PixelBlock* smallest = &spares.blocks[0];
    for (PixelBlock& spare : spares.blocks)
        if (spare.capacity < smallest->capacity)
            smallest = &spare;
    if (smallest->capacity < block.capacity)
        std::swap(*smallest, block);
    Free(block);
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
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace bildorax
