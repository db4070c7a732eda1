// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory images may take. Each image stays within ImageMemoryLimit for everything it needs at
// once (the decoder's working memory, its pixels, a resized copy): the images of one thread are
// counted together, and a thread works on one image at a time. All threads together stay within
// a total, so that running more jobs never multiplies the worst case: a thread whose image does
// not fit waits until others release theirs.

#include "codec/layer/ImageLayer.h"

#include <cstddef>
#include <cstdint>

namespace bildorax {

class MemoryReservation {
public:
    MemoryReservation() = default;

    // `bytes` of the total for the calling thread. Waits while the other threads hold too much;
    // an empty reservation when the thread's images would exceed ImageMemoryLimit with it. No
    // thread waits forever: a lone thread takes what it asks for, and when every thread that holds
    // memory is waiting for more, the one that waited longest goes ahead.
    static MemoryReservation Take(std::size_t bytes);

    MemoryReservation(MemoryReservation&& other) noexcept;
    MemoryReservation& operator=(MemoryReservation&& other) noexcept;
    ~MemoryReservation();

    explicit operator bool() const { return taken_; }
    std::size_t bytes() const { return bytes_; }
    // Hands back all of the reservation.
    void Release();

private:
    unsigned long long holder_ = 0; // the thread that took it, by the budget's own numbering
    std::size_t bytes_ = 0;
    bool taken_ = false;
};

// The most one image may take at once altogether, by default half as much again as the largest
// pixel buffer: a 200-megapixel phone photo (12240 x 16320) needs 1.2 GB while libheif's copy of
// its pixels stands beside the image's own. SetImageMemoryLimit changes it, only while no image
// is held; the pixel buffer itself stays within MaxImageBytes.
inline constexpr std::size_t DefaultImageMemoryLimit = MaxImageBytes + MaxImageBytes / 2;
void SetImageMemoryLimit(std::size_t bytes);
std::size_t ImageMemoryLimit();

// What a decoder needs besides the pixels of the pixelBytes-sized image it fills, or an encoder
// besides the pixels it writes: `working` bytes
// of the budget, or an empty reservation, with the reason noted for ImageFailureReason, when the
// two together exceed an image's share or the budget refuses it.
MemoryReservation ReserveDecoderMemory(std::uint64_t working, std::size_t pixelBytes);

// The smaller of four images at the cap and half the memory this process may use: the machine's,
// or its cgroup's limit when that is lower.
std::size_t DefaultImageMemoryTotal();

// Sets the total all threads' images may hold at once. Only while no image is held.
void SetImageMemoryTotal(std::size_t bytes);

// What all threads hold now.
std::size_t ImageMemoryInUse();

} // namespace bildorax
