// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpWriter.h"

#include "codec/formats/bmp/BmpFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace bildorax {
namespace {

constexpr std::size_t HeaderBytes = bmp::FileHeaderSize + bmp::InfoHeaderSize;

// Rows are gathered into blocks of about this size, so a large picture costs a few big writes
// instead of several small ones per row.
constexpr std::size_t BlockBytes = std::size_t{1} << 20;

void PutLittleEndian(std::uint8_t* at, std::size_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// BITMAPFILEHEADER and a 24-bit uncompressed BITMAPINFOHEADER whose positive height says the
// first stored row is the bottom one. Fields not set (reserved words, resolutions, colour
// counts) are zero.
void FillHeaders(std::uint8_t (&header)[HeaderBytes], std::int32_t width, std::int32_t height,
                 std::uint32_t imageBytes) {
    constexpr std::size_t fileSizeField = 2;
    constexpr std::size_t planesField = 12;
    constexpr std::size_t imageSizeField = 20;
    std::memset(header, 0, sizeof header);
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian(header + fileSizeField, HeaderBytes + imageBytes, 4);
    PutLittleEndian(header + bmp::PixelOffsetField, HeaderBytes, 4);
    std::uint8_t* info = header + bmp::FileHeaderSize;
    PutLittleEndian(info, bmp::InfoHeaderSize, 4);
    PutLittleEndian(info + bmp::WidthField, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(info + bmp::HeightField, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(info + planesField, 1, 2);
    PutLittleEndian(info + bmp::BitCountField, 24, 2);
    PutLittleEndian(info + bmp::CompressionField, bmp::Rgb, 4);
    PutLittleEndian(info + imageSizeField, imageBytes, 4);
}

} // namespace

bool WriteBmp(std::FILE* out, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::size_t stride) {
    const std::uint64_t imageBytes = std::uint64_t{stride} * static_cast<std::uint64_t>(height);
    if (width <= 0 || height <= 0 || HeaderBytes + imageBytes > UINT32_MAX)
        return false;
    std::uint8_t header[HeaderBytes];
    FillHeaders(header, width, height, static_cast<std::uint32_t>(imageBytes));
    if (std::fwrite(header, 1, sizeof header, out) != sizeof header)
        return false;

    // The block starts zeroed and only pixel bytes are copied into it, so every row's padding
    // is written as zeros whatever the image's own buffer holds there.
    const std::size_t rowsPerBlock = std::max<std::size_t>(1, BlockBytes / stride);
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[rowsPerBlock * stride]());
    if (!block)
        return false;
    std::int32_t y = height;
    while (y > 0) {
        const std::size_t rows = std::min<std::size_t>(rowsPerBlock, static_cast<std::size_t>(y));
        for (std::size_t i = 0; i < rows; ++i)
            std::memcpy(block.get() + i * stride, pixels + static_cast<std::size_t>(--y) * stride,
                        pixelBytes);
        if (std::fwrite(block.get(), stride, rows, out) != rows)
            return false;
    }
    return true;
}

} // namespace bildorax
