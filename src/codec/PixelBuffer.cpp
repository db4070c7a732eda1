/*
 * Checks image sizes against the layer's cap and ties each pixel block to a deleter that gives it
 * back with its capacity.
 */
#include "PixelBuffer.h"

#include "PixelMemory.h"

namespace bildorax {

bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    const auto stride = RowStride(static_cast<std::int32_t>(width));
    // One row more than the image is counted because Allocate requests it too; the 64-bit height
    // keeps the addition from overflowing.
    return stride * static_cast<std::size_t>(height + 1) <= MaxImageBytes;
}

void PixelBuffer::Recycle::operator()(std::uint8_t* p) const {
    GiveBackPixelBlock({p, capacity});
}

PixelBuffer PixelBuffer::Allocate(std::int32_t width, std::int32_t height) {
    PixelBuffer buffer;
    if (!ImageSizeAllowed(width, height))
        return buffer;
    // Black, so pixels a decoder does not write stay black, never stale memory.
    const PixelBlock block =
        TakePixelBlock(RowStride(width) * (static_cast<std::size_t>(height) + 1));
    buffer.bytes_ = {block.bytes, Recycle{block.capacity}};
    // Without a block the sides stay unset, as for a refused size.
    if (buffer.bytes_) {
        buffer.width_ = width;
        buffer.height_ = height;
    }
    return buffer;
}

} // namespace bildorax
