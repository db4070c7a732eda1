// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/formats/bmp/BmpFormat.h"
#include "codec/layer/ImageLayer.h"

#include <algorithm>
#include <cstring>

namespace bildorax::bmp {
namespace {

std::uint32_t Read16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The DIB header's fields that decide how the pixels are read, whatever the header's kind.
struct DibFields {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: top-down rows
    std::uint32_t bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t coloursUsed = 0;
    bool core = false;
    bool os2 = false; // OS/2 2.x: compression 3 and 4 mean Huffman 1D and RLE24
};

bool IsWindowsHeaderSize(std::uint32_t size) {
    return size == InfoHeaderSize || size == V2HeaderSize || size == V3HeaderSize ||
           size == V4HeaderSize || size == V5HeaderSize;
}

// A 32-bit field of a header that ends before the field reads as 0.
std::uint32_t Field32(const std::uint8_t* dib, std::uint32_t headerSize, std::size_t offset) {
    return offset + 4 <= headerSize ? Read32(dib + offset) : 0;
}

bool ReadDibFields(const std::uint8_t* dib, std::size_t available, DibFields& f) {
    if (available < 4)
        return false;
    f.headerSize = Read32(dib);
    f.core = f.headerSize == CoreHeaderSize;
    f.os2 = !IsWindowsHeaderSize(f.headerSize) && f.headerSize >= Os2MinHeaderSize &&
            f.headerSize <= Os2MaxHeaderSize;
    if (!(f.core || f.os2 || IsWindowsHeaderSize(f.headerSize)) || available < f.headerSize)
        return false;
    if (f.core) {
        f.width = Read16(dib + CoreWidthField);
        f.height = Read16(dib + CoreHeightField);
        f.bitCount = Read16(dib + CoreBitCountField);
        return true;
    }
    f.width = static_cast<std::int32_t>(Read32(dib + WidthField));
    f.height = static_cast<std::int32_t>(Read32(dib + HeightField));
    f.bitCount = Read16(dib + BitCountField);
    f.compression = Field32(dib, f.headerSize, CompressionField);
    f.coloursUsed = Field32(dib, f.headerSize, ColoursUsedField);
    return true;
}

// False for the storage this reader has no decoder for, among them JPEG and PNG inside a BMP,
// OS/2 Huffman and RLE24, and run-length data claiming top-down rows, which the format forbids.
bool ChoosePixelFormat(const DibFields& f, PixelFormat& format) {
    const bool bottomUp = f.height > 0;
    switch (f.compression) {
    case Rgb:
        format = f.bitCount == 24   ? PixelFormat::Bgr24
                 : f.bitCount == 32 ? PixelFormat::Bgrx32
                 : f.bitCount == 16 ? PixelFormat::Masked
                                    : PixelFormat::Indexed;
        return f.bitCount == 1 || f.bitCount == 2 || f.bitCount == 4 || f.bitCount == 8 ||
               f.bitCount == 16 || f.bitCount == 24 || f.bitCount == 32;
    case Rle8:
        format = PixelFormat::Rle8;
        return f.bitCount == 8 && bottomUp;
    case Rle4:
        format = PixelFormat::Rle4;
        return f.bitCount == 4 && bottomUp;
    case BitFields:
    case AlphaBitFields:
        format = PixelFormat::Masked;
        return !f.os2 && (f.bitCount == 16 || f.bitCount == 32);
    default:
        return false;
    }
}

// Sets the masks of a masked format and returns where the palette would start: after the DIB
// header, and after masks that follow a 40-byte header. 0 when the masks lie beyond `size`.
std::size_t ReadMasks(const std::uint8_t* head, std::size_t size, const DibFields& f,
                      BmpLayout& layout) {
    std::size_t end = FileHeaderSize + f.headerSize;
    if (layout.format != PixelFormat::Masked)
        return end;
    if (f.compression == Rgb) {
        layout.masks = {0x001F, 0x03E0, 0x7C00}; // 5-5-5, the 16-bit default
        return end;
    }
    // Inside the header from V2 on, right after it for a 40-byte header: the same place.
    const std::size_t at = FileHeaderSize + MasksField;
    if (size < at + 12)
        return 0;
    layout.masks = {Read32(head + at + 8), Read32(head + at + 4), Read32(head + at)};
    if (f.headerSize == InfoHeaderSize)
        end += f.compression == AlphaBitFields ? 16 : 12;
    return end;
}

// Colours used, or as many as the depth can index; never more than fit between the palette's
// start and the pixel data, since the OS/2 writers leave short palettes that way. Returns the
// number of entries the file holds.
std::uint64_t ReadPalette(const std::uint8_t* head, std::size_t size, const DibFields& f,
                          std::size_t start, BmpLayout& layout) {
    const std::size_t entryBytes = f.core ? CorePaletteEntryBytes : PaletteEntryBytes;
    std::uint64_t count = std::uint64_t{1} << f.bitCount;
    if (f.coloursUsed != 0)
        count = std::min<std::uint64_t>(count, f.coloursUsed);
    count = std::min<std::uint64_t>(count, (layout.pixelOffset - start) / entryBytes);
    count = std::min<std::uint64_t>(count, size > start ? (size - start) / entryBytes : 0);
    for (std::uint64_t i = 0; i < count; ++i)
        std::memcpy(&layout.palette[i * 3], head + start + i * entryBytes, 3);
    return count;
}

std::uint64_t PixelDataLimit(const BmpLayout& layout) {
    const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
    if (layout.format != PixelFormat::Rle8 && layout.format != PixelFormat::Rle4)
        return StoredRowBytes(layout) * height;
    // No encoding that draws each pixel once spends more than four bytes on a pixel or a row end.
    return (static_cast<std::uint64_t>(layout.width) + 1) * height * 4 + 2;
}

} // namespace

std::uint64_t StoredRowBytes(const BmpLayout& layout) {
    return (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
}

bool ParseBmpHeaders(const std::uint8_t* head, std::size_t size, BmpLayout& layout) {
    if (size < FileHeaderSize || head[0] != 'B' || head[1] != 'M')
        return false;
    DibFields f;
    if (!ReadDibFields(head + FileHeaderSize, size - FileHeaderSize, f))
        return false;
    const std::int64_t rows = f.height < 0 ? -f.height : f.height;
    if (!ImageSizeAllowed(f.width, rows) || !ChoosePixelFormat(f, layout.format))
        return false;
    layout.width = static_cast<std::int32_t>(f.width);
    layout.height = static_cast<std::int32_t>(rows);
    layout.topDown = f.height < 0;
    layout.bitsPerPixel = static_cast<int>(f.bitCount);
    const std::size_t paletteStart = ReadMasks(head, size, f, layout);
    layout.pixelOffset = Read32(head + PixelOffsetField);
    // Pixel data inside the headers is a damaged offset, not an image.
    if (paletteStart == 0 || layout.pixelOffset < paletteStart)
        return false;
    if (f.bitCount <= 8 && ReadPalette(head, size, f, paletteStart, layout) == 0)
        return false;
    layout.pixelDataLimit = PixelDataLimit(layout);
    return true;
}

} // namespace bildorax::bmp
