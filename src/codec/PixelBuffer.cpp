#include "PixelBuffer.h"

#include <cstdlib>

namespace bildorax {

bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    const auto stride = RowStride(static_cast<std::int32_t>(width));
    return stride * static_cast<std::size_t>(height + 1) <= MaxImageBytes;
}

void PixelBuffer::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

PixelBuffer PixelBuffer::Allocate(std::int32_t width, std::int32_t height) {
    PixelBuffer buffer;
    if (!ImageSizeAllowed(width, height))
        return buffer;
    // calloc hands out zeroed pages straight from the kernel for large sizes, so black costs
    // nothing extra; pixels a decoder does not write stay black, never stale memory.
    const std::size_t bytes = RowStride(width) * (static_cast<std::size_t>(height) + 1);
    buffer.bytes_.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
    if (buffer.bytes_) {
        buffer.width_ = width;
        buffer.height_ = height;
    }
    return buffer;
}

} // namespace bildorax
