// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/layer/CodecTables.h"
#include "codec/layer/FileBytes.h"
#include "codec/pixels/AlphaBlend.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace bildorax {
namespace {

// Header fields, little-endian; the header is 18 bytes. The colour map type, the first colour-map
// index and the image origin are not read.
constexpr std::size_t HeaderSize = 18;
constexpr std::size_t IdLengthOffset = 0;
constexpr std::size_t ImageTypeOffset = 2;
constexpr std::size_t ColourMapLengthOffset = 5;
constexpr std::size_t ColourMapEntryBitsOffset = 7;
constexpr std::size_t WidthOffset = 12;
constexpr std::size_t HeightOffset = 14;
constexpr std::size_t DepthOffset = 16;
constexpr std::size_t DescriptorOffset = 17;

constexpr std::uint8_t UncompressedTrueColour = 2;
constexpr std::uint8_t RunLengthTrueColour = 10;
// Descriptor bit 5: the first row in the file is the top row. Bit 4 (right to left) is not used.
constexpr std::uint8_t TopRowFirst = 0x20;
// Descriptor bits 0 to 3: the alpha bits of each pixel, 8 for a 32-bit pixel whose fourth byte
// is its alpha; other 32-bit files leave the byte unused.
constexpr std::uint8_t AlphaBitsMask = 0x0F;
constexpr std::uint8_t EightAlphaBits = 8;
// Packet header: the top bit marks a run, the other bits hold the pixel count less one.
constexpr std::uint8_t RunPacket = 0x80;
constexpr std::uint8_t PacketCountMask = 0x7F;

struct TgaState {
    // The file from its first byte to the last byte the pixel data can need.
    std::vector<std::uint8_t> file;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

thread_local TgaState state;

std::uint32_t Word(const std::uint8_t* header, std::size_t offset) {
    return header[offset] | header[offset + 1] << 8;
}

std::size_t PixelDataOffset(const std::uint8_t* header) {
    const std::size_t entryBytes = (header[ColourMapEntryBitsOffset] + 7) / 8;
    return HeaderSize + header[IdLengthOffset] + Word(header, ColourMapLengthOffset) * entryBytes;
}

// Bytes per stored pixel of the depths that are decoded; 0 for the rest, which write nothing.
std::size_t DecodedPixelBytes(const std::uint8_t* header) {
    const std::uint8_t depth = header[DepthOffset];
    if (header[ImageTypeOffset] == UncompressedTrueColour && depth == 16)
        return 2;
    return depth == 24 || depth == 32 ? depth / 8 : 0;
}

// Worst case of the pixel data: one packet header per pixel when run-length encoded.
std::uint64_t MaxPixelDataBytes(const std::uint8_t* header) {
    const std::uint64_t pixels =
        std::uint64_t{Word(header, WidthOffset)} * Word(header, HeightOffset);
    const std::size_t pixelBytes = DecodedPixelBytes(header);
    const bool runLength = header[ImageTypeOffset] == RunLengthTrueColour;
    return pixels * (pixelBytes + (runLength && pixelBytes != 0 ? 1 : 0));
}

// Writes stored pixels in file order, one row after the other, into the buffer's rows: the
// file's first row is the top row when descriptor bit 5 is set, else the bottom row. A run may
// cross row ends; the last pixel of the image ends every run.
class PixelWriter {
public:
    PixelWriter(std::uint8_t* buffer, std::size_t stride, const std::uint8_t* header)
        : buffer_(buffer), stride_(stride), width_(Word(header, WidthOffset)),
          height_(Word(header, HeightOffset)), topRowFirst_(header[DescriptorOffset] & TopRowFirst),
          pixelBytes_(DecodedPixelBytes(header)),
          background_(pixelBytes_ == 4 &&
                              (header[DescriptorOffset] & AlphaBitsMask) == EightAlphaBits
                          ? ReadingBackground()
                          : nullptr) {}

    std::size_t PixelBytes() const { return pixelBytes_; }
    std::size_t Remaining() const { return std::size_t{width_} * height_ - next_; }

    // The next `count` pixels from `count` stored pixels.
    void Raw(const std::uint8_t* source, std::size_t count) {
        ForEachSpan(count, [&](std::uint8_t* out, std::size_t n) {
            Convert(source, n, out);
            source += n * pixelBytes_;
        });
    }

    // The next `count` pixels, all equal to one stored pixel.
    void Run(const std::uint8_t* source, std::size_t count) {
        std::uint8_t bgr[3];
        Convert(source, 1, bgr);
        ForEachSpan(count, [&](std::uint8_t* out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i, out += 3)
                std::memcpy(out, bgr, 3);
        });
    }

private:
    template <typename Write> void ForEachSpan(std::size_t count, Write write) {
        count = std::min(count, Remaining());
        while (count > 0) {
            const std::size_t row = next_ / width_;
            const std::size_t column = next_ % width_;
            const std::size_t n = std::min(count, width_ - column);
            const std::size_t bufferRow = topRowFirst_ ? row : height_ - 1 - row;
            write(buffer_ + bufferRow * stride_ + column * 3, n);
            next_ += n;
            count -= n;
        }
    }

    // 16-bit pixels keep five bits per channel in the high bits; bit 15 is not used. 32-bit ones
    // with alpha are laid on the read's background when it has one.
    void Convert(const std::uint8_t* source, std::size_t count, std::uint8_t* out) const {
        if (pixelBytes_ == 3) {
            std::memcpy(out, source, count * 3);
            return;
        }
        if (background_ != nullptr) {
            BlendOntoBackground(source, AlphaPixels::StraightBgra, count, *background_, out);
            return;
        }
        for (std::size_t i = 0; i < count; ++i, source += pixelBytes_, out += 3) {
            if (pixelBytes_ == 4) {
                std::memcpy(out, source, 3);
                continue;
            }
            const std::uint32_t v = source[0] | source[1] << 8;
            out[0] = static_cast<std::uint8_t>((v & 31) << 3);
            out[1] = static_cast<std::uint8_t>((v >> 5 & 31) << 3);
            out[2] = static_cast<std::uint8_t>((v >> 10 & 31) << 3);
        }
    }

    std::uint8_t* buffer_;
    std::size_t stride_;
    std::size_t width_;
    std::size_t height_;
    bool topRowFirst_;
    std::size_t pixelBytes_;
    const Colour* background_;
    std::size_t next_ = 0;
};

// Packets until the image is full or the data ends; a packet cut short by the end of the data
// writes the whole pixels it has.
void DecodeRunLength(const std::uint8_t* data, std::size_t size, PixelWriter& out) {
    const std::size_t pixelBytes = out.PixelBytes();
    std::size_t at = 0;
    while (out.Remaining() > 0 && at < size) {
        const std::uint8_t packet = data[at++];
        const std::size_t count = (packet & PacketCountMask) + 1u;
        if (packet & RunPacket) {
            if (size - at < pixelBytes)
                return;
            out.Run(data + at, count);
            at += pixelBytes;
            continue;
        }
        const std::size_t present = std::min(count, (size - at) / pixelBytes);
        out.Raw(data + at, present);
        at += present * pixelBytes;
        if (present < count)
            return;
    }
}

void Release() {
    state = TgaState{};
}

int Probe(std::FILE* file, const char*) {
    Release();
    const std::vector<std::uint8_t> header = ReadUpTo(file, HeaderSize);
    if (header.size() < HeaderSize)
        return 0;
    const std::uint8_t type = header[ImageTypeOffset];
    if (type != UncompressedTrueColour && type != RunLengthTrueColour)
        return 0;
    const std::int32_t width = static_cast<std::int32_t>(Word(header.data(), WidthOffset));
    const std::int32_t height = static_cast<std::int32_t>(Word(header.data(), HeightOffset));
    if (!ImageSizeAllowed(width, height))
        return 0;
    std::rewind(file);
    state.file = ReadUpTo(file, PixelDataOffset(header.data()) + MaxPixelDataBytes(header.data()));
    if (state.file.size() < HeaderSize) {
        Release();
        return 0;
    }
    state.width = width;
    state.height = height;
    return 1;
}

void Decode(std::uint8_t* buffer, std::size_t stride) {
    const std::uint8_t* header = state.file.data();
    PixelWriter out(buffer, stride, header);
    const std::size_t offset = PixelDataOffset(header);
    if (out.PixelBytes() != 0 && offset < state.file.size()) {
        const std::uint8_t* data = header + offset;
        const std::size_t size = state.file.size() - offset;
        if (header[ImageTypeOffset] == RunLengthTrueColour)
            DecodeRunLength(data, size, out);
        else
            out.Raw(data, size / out.PixelBytes());
    }
    Release();
}

std::int32_t ProbedWidth() {
    return state.width;
}

std::int32_t ProbedHeight() {
    return state.height;
}

} // namespace

void RegisterTgaDecoder() {
    static constexpr ImageDecoder TgaDecoder{Probe, Decode, ProbedWidth, ProbedHeight, Release};
    RegisterDecoder(TgaDecoder);
}

} // namespace bildorax
