// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace bildorax::bmp {
namespace {

// One channel of a masked pixel, scaled from its mask's width to 8 bits with rounding, so that
// the channel's largest value becomes 255. A mask of 0 gives 0.
class ChannelScale {
public:
    explicit ChannelScale(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_) {
        // A mask of 0 has max_ 0 and gets a one-entry table holding 0, so an empty table means
        // only that the channel is too wide for one. The 5-bit mask 0x7C00 gives shift 10, max_ 31
        // and 32 entries.
        if (max_ <= TableMax) {
            table_.resize(max_ + 1);
            for (std::uint32_t value = 0; value <= max_; ++value)
                table_[value] = Compute(value);
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const {
        // Masking before the shift keeps value at or below max_, even for a mask with gaps, so the
        // table lookup stays in range.
        const std::uint32_t value = (pixel & mask_) >> shift_;
        return table_.empty() ? Compute(value) : table_[value];
    }

private:
    // Channels of up to 16 bits, the usual ones, are scaled through a table.
    static constexpr std::uint32_t TableMax = 0xFFFF;

    std::uint8_t Compute(std::uint32_t value) const {
        if (max_ == 0)
            return 0;
        // Adding half the divisor rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, where
        // plain division would give 131. The product needs 64 bits because a wide mask's value
        // times 255 overflows 32.
        return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max_ / 2) / max_);
    }

    // Members are initialised in this order, and max_ is computed from shift_, so shift_ must stay
    // declared before it.
    std::uint32_t mask_;
    int shift_;
    std::uint32_t max_;
    std::vector<std::uint8_t> table_;
};

// Calls decodeRow(source, pixels, out) for every stored row, bottom row first unless the file is
// top-down, with the number of whole pixels the data holds for that row.
template <typename DecodeRow>
void ForEachRow(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                std::uint8_t* buffer, std::size_t stride, DecodeRow decodeRow) {
    const std::uint64_t rowBytes = StoredRowBytes(layout);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const std::uint64_t start = static_cast<std::uint64_t>(y) * rowBytes;
        // Rows the data does not reach are not written, so the buffer keeps what it held there.
        if (start >= size)
            return;
        const std::uint64_t present = std::min<std::uint64_t>(rowBytes, size - start);
        // The division drops a pixel cut off midway, and the minimum drops row padding. A 24-bit
        // row 10 pixels wide takes 32 bytes: in full it gives 10 pixels, with only 8 bytes present
        // it gives 2.
        const std::size_t pixels = static_cast<std::size_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(layout.width), present * 8 / layout.bitsPerPixel));
        const std::int32_t outRow = layout.topDown ? y : layout.height - 1 - y;
        decodeRow(data + start, pixels, buffer + static_cast<std::size_t>(outRow) * stride);
    }
}

void IndexedRow(const BmpLayout& layout, const std::uint8_t* source, std::size_t pixels,
                std::uint8_t* out) {
    const unsigned bits = static_cast<unsigned>(layout.bitsPerPixel);
    const unsigned indexMask = (1u << bits) - 1;
    for (std::size_t x = 0; x < pixels; ++x, out += 3) {
        const std::size_t bit = x * bits;
        // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
        // by 0. Depths of 1, 2, 4 and 8 divide a byte evenly, so no index straddles two bytes.
        const unsigned index = source[bit / 8] >> (8 - bits - bit % 8) & indexMask;
        std::memcpy(out, &layout.palette[index * 3], 3);
    }
}

void Bgrx32Row(const std::uint8_t* source, std::size_t pixels, std::uint8_t* out) {
    // The fourth byte of each stored pixel is skipped.
    for (std::size_t x = 0; x < pixels; ++x, source += 4, out += 3)
        std::memcpy(out, source, 3);
}

void DecodeMasked(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                  std::uint8_t* buffer, std::size_t stride) {
    // The scales are built once per image, since each may fill a table of up to 65536 entries.
    // Masks are held in blue, green, red order, matching the output bytes.
    const ChannelScale blue(layout.masks[0]);
    const ChannelScale green(layout.masks[1]);
    const ChannelScale red(layout.masks[2]);
    const bool wide = layout.bitsPerPixel == 32;
    ForEachRow(layout, data, size, buffer, stride,
               [&](const std::uint8_t* source, std::size_t pixels, std::uint8_t* out) {
                   for (std::size_t x = 0; x < pixels; ++x, out += 3) {
                       std::uint32_t pixel = source[0] | source[1] << 8;
                       if (wide)
                           pixel |= std::uint32_t{source[2]} << 16 | std::uint32_t{source[3]} << 24;
                       source += wide ? 4 : 2;
                       out[0] = blue(pixel);
                       out[1] = green(pixel);
                       out[2] = red(pixel);
                   }
               });
}

} // namespace

void DecodeUncompressed(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                        std::uint8_t* buffer, std::size_t stride) {
    switch (layout.format) {
    case PixelFormat::Indexed:
        ForEachRow(layout, data, size, buffer, stride,
                   [&](const std::uint8_t* source, std::size_t pixels, std::uint8_t* out) {
                       IndexedRow(layout, source, pixels, out);
                   });
        return;
    case PixelFormat::Bgr24:
        ForEachRow(layout, data, size, buffer, stride,
                   [](const std::uint8_t* source, std::size_t pixels, std::uint8_t* out) {
                       // Stored pixels already have the output's byte order, and copying whole
                       // pixels only leaves the row padding behind.
                       std::memcpy(out, source, pixels * 3);
                   });
        return;
    case PixelFormat::Bgrx32:
        ForEachRow(layout, data, size, buffer, stride, Bgrx32Row);
        return;
    case PixelFormat::Masked:
        DecodeMasked(layout, data, size, buffer, stride);
        return;
    // Run-length rows vary in stored size, so ForEachRow could not compute where each one starts.
    case PixelFormat::Rle8:
    case PixelFormat::Rle4:
        return; // DecodeRunLength's
    }
}

} // namespace bildorax::bmp
