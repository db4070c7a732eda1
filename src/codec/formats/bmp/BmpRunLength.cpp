// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpFormat.h"

#include <algorithm>
#include <cstring>

namespace bildorax::bmp {
namespace {

// Escapes: a zero count byte followed by one of these, or by an absolute run's length.
constexpr std::uint8_t EndOfLine = 0;
constexpr std::uint8_t EndOfBitmap = 1;
constexpr std::uint8_t Delta = 2;

// The drawing position of run-length data: x from the left, y from the bottom row, as stored.
// Pixels right of the image are dropped instead of wrapping into the next row.
class RunCanvas {
public:
    RunCanvas(const BmpLayout& layout, std::uint8_t* buffer, std::size_t stride)
        : layout_(layout), buffer_(buffer), stride_(stride),
          width_(static_cast<std::size_t>(layout.width)),
          height_(static_cast<std::size_t>(layout.height)) {}

    bool Full() const { return y_ >= height_; }

    // Draws `count` pixels whose palette indices index(i) gives, then moves past them.
    template <typename Index> void Draw(std::size_t count, Index index) {
        const std::size_t drawn = x_ < width_ ? std::min(count, width_ - x_) : 0;
        std::uint8_t* out = buffer_ + (height_ - 1 - y_) * stride_ + x_ * 3;
        for (std::size_t i = 0; i < drawn; ++i, out += 3)
            std::memcpy(out, &layout_.palette[index(i) * 3u], 3);
        x_ = std::min(x_ + count, width_);
    }

    void NextLine() {
        x_ = 0;
        ++y_;
    }

    void Move(std::size_t right, std::size_t up) {
        x_ = std::min(x_ + right, width_);
        y_ += up;
    }

private:
    const BmpLayout& layout_;
    std::uint8_t* buffer_;
    std::size_t stride_;
    std::size_t width_;
    std::size_t height_;
    std::size_t x_ = 0;
    std::size_t y_ = 0;
};

// An absolute run: `count` stored indices, padded to a whole 16-bit word. Returns the bytes it
// spans, or 0 when the data ends inside it (the pixels that are there are still drawn).
std::size_t DrawAbsolute(RunCanvas& canvas, bool fourBit, std::size_t count,
                         const std::uint8_t* data, std::size_t size) {
    const std::size_t bytes = fourBit ? (count + 1) / 2 : count;
    const std::size_t present = std::min(count, fourBit ? size * 2 : size);
    if (fourBit)
        canvas.Draw(present,
                    [&](std::size_t i) { return data[i / 2] >> (i % 2 == 0 ? 4 : 0) & 15; });
    else
        canvas.Draw(present, [&](std::size_t i) { return data[i]; });
    const std::size_t padded = bytes + bytes % 2;
    return present < count || padded > size ? 0 : padded;
}

} // namespace

void DecodeRunLength(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                     std::uint8_t* buffer, std::size_t stride) {
    const bool fourBit = layout.format == PixelFormat::Rle4;
    RunCanvas canvas(layout, buffer, stride);
    std::size_t at = 0;
    while (!canvas.Full() && size - at >= 2) {
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count != 0) {
            // An encoded run; four-bit data alternates the value's two nibbles.
            if (fourBit)
                canvas.Draw(count,
                            [&](std::size_t i) { return i % 2 == 0 ? value >> 4 : value & 15; });
            else
                canvas.Draw(count, [&](std::size_t) { return value; });
        } else if (value == EndOfLine) {
            canvas.NextLine();
        } else if (value == EndOfBitmap) {
            return;
        } else if (value == Delta) {
            if (size - at < 2)
                return;
            canvas.Move(data[at], data[at + 1]);
            at += 2;
        } else {
            const std::size_t spanned = DrawAbsolute(canvas, fourBit, value, data + at, size - at);
            if (spanned == 0)
                return;
            at += spanned;
        }
    }
}

} // namespace bildorax::bmp
