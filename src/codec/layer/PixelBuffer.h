// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one pixel store of the layer: top-down rows of 24-bit B,G,R pixels, RowStride bytes each,
// plus one spare row. Decoders fill it, the resampler reads and writes it, writers read rows
// straight from it; it is never copied as a whole.

#include "codec/layer/ImageLayer.h"
#include "codec/layer/MemoryBudget.h"

#include <cstdint>
#include <memory>

namespace bildorax {

class PixelBuffer {
public:
    PixelBuffer() = default;

    // Black pixels, or pixels of undefined content for a maker that writes every pixel of every
    // row before the buffer is used (and drops the buffer if it cannot). Row padding is zero
    // either way.
    enum class Fill { Black, ByMaker };

    // A buffer for width x height pixels, or an empty one when the size is not allowed or the
    // memory cannot be had. Its share of the memory budget is taken first, which may wait for
    // other threads (MemoryBudget.h).
    static PixelBuffer Allocate(std::int32_t width, std::int32_t height, Fill fill = Fill::Black);

    explicit operator bool() const { return bytes_ != nullptr; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::size_t stride() const { return RowStride(width_); }
    std::uint8_t* row(std::int32_t y) { return data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* row(std::int32_t y) const {
        return data() + static_cast<std::size_t>(y) * stride();
    }

private:
    // Hands the memory back to the spare blocks for the next buffer.
    struct Recycle {
        std::size_t capacity;
        void operator()(std::uint8_t* p) const;
    };
    // Declared first, so that it is handed back only once the memory is.
    MemoryReservation memory_;
    std::unique_ptr<std::uint8_t[], Recycle> bytes_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

} // namespace bildorax
