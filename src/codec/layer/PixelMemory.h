// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory behind pixel buffers. The first touch of a fresh page costs a fault, which on
// virtual machines is dear, and a photo's buffer is thousands of pages; a conversion run frees
// one and asks for one of the same size for every image. So the blocks of freed buffers are kept
// and handed to the next ones, whichever thread asks, and large fresh blocks ask the system for
// huge pages, so that even a thread's first picture costs a few faults instead of thousands.

#include <cstddef>
#include <cstdint>

namespace bildorax {

struct PixelBlock {
    std::uint8_t* bytes = nullptr; // null when the memory could not be had
    std::size_t capacity = 0;
};

// What a taken block holds. Clearing a reused photo-sized block costs a few percent of a JPEG
// decode and is wasted wherever the taker writes every byte before any is read.
enum class BlockContent {
    Zeroed,
    Undefined, // a fresh block is zeroed, a reused one holds what the thread's last picture left
};

// A block of at least `size` (> 0) bytes.
PixelBlock TakePixelBlock(std::size_t size, BlockContent content = BlockContent::Zeroed);

// Takes back a block of TakePixelBlock, from any thread; it may serve any thread's next request.
void GiveBackPixelBlock(PixelBlock block);

// Working memory of one write, as large as the picture: taken from the spare blocks and
// given back to them like a pixel buffer's, so that a run's writes do not map and fault in
// fresh memory for every image. It grows to the largest size asked for.
class ScratchBlock {
public:
    ScratchBlock() = default;
    ~ScratchBlock();
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    // At least `size` (> 0) bytes of undefined content, or nullptr when they cannot be had; the
    // earlier content is not kept when the block grows.
    std::uint8_t* Reserve(std::size_t size);

private:
    PixelBlock block_;
};

// Lets the process keep the memory it frees instead of handing it back to the system, so that
// the blocks the libraries allocate and free for every image (libjpeg's coefficient arrays of a
// progressive file, a file's bytes) are served from pages already touched. A run's peak stays
// with the process until ReturnFreedMemory. Call once at start-up, before other threads exist.
void KeepFreedMemory();

// Hands the free memory the process keeps back to the system, the spare blocks with it: for the
// end of a run, so that a program that lives on after it does not hold the run's peak.
void ReturnFreedMemory();

} // namespace bildorax
