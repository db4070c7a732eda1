// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BMP file layout as the BMP reader sees it: named header fields, and the description of one
// file's pixel data that the header parser hands to the pixel decoders.

#include <array>
#include <cstddef>
#include <cstdint>

namespace bildorax::bmp {

// BITMAPFILEHEADER: "BM", file size, two reserved words, offset of the pixel data.
inline constexpr std::size_t FileHeaderSize = 14;
inline constexpr std::size_t PixelOffsetField = 10;

// The DIB header follows the file header; its first field is its own size, which names its kind.
inline constexpr std::uint32_t CoreHeaderSize = 12; // OS/2 1.x BITMAPCOREHEADER
inline constexpr std::uint32_t InfoHeaderSize = 40; // BITMAPINFOHEADER
inline constexpr std::uint32_t V2HeaderSize = 52;   // adds the red, green and blue masks
inline constexpr std::uint32_t V3HeaderSize = 56;   // adds the alpha mask
inline constexpr std::uint32_t V4HeaderSize = 108;
inline constexpr std::uint32_t V5HeaderSize = 124;
// OS/2 2.x BITMAPINFOHEADER2 may end after any of its fields; it shares the first 40 bytes'
// layout with BITMAPINFOHEADER, but not the meaning of every compression value.
inline constexpr std::uint32_t Os2MinHeaderSize = 16;
inline constexpr std::uint32_t Os2MaxHeaderSize = 64;

// Fields of BITMAPCOREHEADER, from the DIB header's start: 16-bit unsigned sides.
inline constexpr std::size_t CoreWidthField = 4;
inline constexpr std::size_t CoreHeightField = 6;
inline constexpr std::size_t CoreBitCountField = 10;
// Fields of BITMAPINFOHEADER and its successors: 32-bit signed sides, a negative height marks
// top-down rows.
inline constexpr std::size_t WidthField = 4;
inline constexpr std::size_t HeightField = 8;
inline constexpr std::size_t BitCountField = 14;
inline constexpr std::size_t CompressionField = 16;
inline constexpr std::size_t ColoursUsedField = 32;
inline constexpr std::size_t MasksField = 40; // red, green, blue, then alpha in V3 and later

inline constexpr std::size_t CorePaletteEntryBytes = 3; // B, G, R
inline constexpr std::size_t PaletteEntryBytes = 4;     // B, G, R, unused
inline constexpr std::size_t MaxPaletteEntries = 256;

// Compression values of the Windows headers. OS/2 2.x uses 3 for Huffman 1D and 4 for RLE24.
enum Compression : std::uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

// The longest start of a file that the header parser reads: headers, masks and a full palette.
inline constexpr std::size_t MaxHeadBytes =
    FileHeaderSize + V5HeaderSize + 4 * 4 + MaxPaletteEntries * PaletteEntryBytes;

// How the pixel data is stored, among the ways this reader decodes.
enum class PixelFormat {
    Indexed, // 1, 2, 4 or 8 bits of palette index per pixel
    Bgr24,
    Bgrx32,
    Masked, // 16 or 32 bits, each channel under a bit mask
    Rle8,
    Rle4,
};

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    PixelFormat format = PixelFormat::Indexed;
    // Masked: the masks of blue, green and red, the order of the output bytes.
    std::array<std::uint32_t, 3> masks{};
    // Indexed and run-length formats: B, G, R per entry. Entries the file does not hold stay
    // black, so every index has a colour.
    std::array<std::uint8_t, MaxPaletteEntries * 3> palette{};
    std::uint64_t pixelOffset = 0;
    // The most bytes of pixel data the image can use; a longer file's tail is never read.
    std::uint64_t pixelDataLimit = 0;
};

// Describes the file from its first `size` bytes (the whole file, or at least MaxHeadBytes of
// it). False when it is not a BMP file that this reader can decode, or its image is too large.
bool ParseBmpHeaders(const std::uint8_t* head, std::size_t size, BmpLayout& layout);

// Bytes of one stored row of uncompressed pixels, padded to whole 32-bit words.
std::uint64_t StoredRowBytes(const BmpLayout& layout);

// Fill the top-down B,G,R rows of a black buffer from the pixel data. Pixels that the data does
// not reach stay black.
void DecodeUncompressed(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                        std::uint8_t* buffer, std::size_t stride);
void DecodeRunLength(const BmpLayout& layout, const std::uint8_t* data, std::size_t size,
                     std::uint8_t* buffer, std::size_t stride);

} // namespace bildorax::bmp
