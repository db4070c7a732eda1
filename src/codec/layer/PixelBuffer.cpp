// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/PixelBuffer.h"

#include "codec/layer/PixelMemory.h"

#include <cstring>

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

PixelBuffer PixelBuffer::Allocate(std::int32_t width, std::int32_t height, Fill fill) {
    PixelBuffer buffer;
    if (!ImageSizeAllowed(width, height))
        return buffer;
    MemoryReservation memory = MemoryReservation::Take(PixelBufferBytes(width, height));
    if (!memory)
        return buffer;
    // Black unless the maker writes every pixel: stale memory never reaches a file.
    const PixelBlock block =
        TakePixelBlock(PixelBufferBytes(width, height),
                       fill == Fill::Black ? BlockContent::Zeroed : BlockContent::Undefined);
    buffer.bytes_ = {block.bytes, Recycle{block.capacity}};
    if (!buffer.bytes_)
        return buffer;
    buffer.width_ = width;
    buffer.height_ = height;
    buffer.memory_ = std::move(memory);
    // Makers write pixels only; writers that pass whole rows on must not pass stale bytes.
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    const std::size_t padding = buffer.stride() - pixelBytes;
    for (std::int32_t y = 0; fill == Fill::ByMaker && padding != 0 && y < height; ++y)
        std::memset(buffer.row(y) + pixelBytes, 0, padding);
    return buffer;
}

} // namespace bildorax
