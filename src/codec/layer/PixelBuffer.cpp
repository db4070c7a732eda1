// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/PixelBuffer.h"

#include "codec/layer/PixelMemory.h"

namespace bildorax {

bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    return PixelBufferBytes(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)) <=
           MaxImageBytes;
}

void PixelBuffer::Recycle::operator()(std::uint8_t* p) const {
    GiveBackPixelBlock({p, capacity});
}

PixelBuffer PixelBuffer::Allocate(std::int32_t width, std::int32_t height) {
    PixelBuffer buffer;
    if (!ImageSizeAllowed(width, height))
        return buffer;
    MemoryReservation memory = MemoryReservation::Take(PixelBufferBytes(width, height));
    if (!memory)
        return buffer;
    // Black, so pixels a decoder does not write stay black, never stale memory.
    const PixelBlock block = TakePixelBlock(PixelBufferBytes(width, height));
    buffer.bytes_ = {block.bytes, Recycle{block.capacity}};
    if (buffer.bytes_) {
        buffer.width_ = width;
        buffer.height_ = height;
        buffer.memory_ = std::move(memory);
    }
    return buffer;
}

} // namespace bildorax
