// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own small reader of EXIF blocks: the TIFF structure (byte order mark, image file
// directories) that JPEG's APP1 "Exif" segment, PNG's eXIf chunk and HEIF's Exif item carry.
// Every read is bounded by the block's bytes: an offset out of range, a count that overflows, a
// cut block or a wrong byte order mark never reaches outside it and simply finds nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bildorax {

// The two directories the layer looks into: the picture's own (IFD0) and the camera's Exif
// directory that IFD0 points to. Following only that one pointer means no chain of
// directories can loop.
enum class ExifDirectory { Image, Camera };

inline constexpr std::uint16_t ExifOrientationTag = 0x0112;
inline constexpr std::uint16_t ExifImageWidthTag = 0x0100;
inline constexpr std::uint16_t ExifImageLengthTag = 0x0101;
inline constexpr std::uint16_t ExifPixelXDimensionTag = 0xA002;
inline constexpr std::uint16_t ExifPixelYDimensionTag = 0xA003;
inline constexpr std::uint16_t ExifMakeTag = 0x010F;
inline constexpr std::uint16_t ExifModelTag = 0x0110;
inline constexpr std::uint16_t ExifDateTimeOriginalTag = 0x9003;

// One directory entry that holds a single SHORT or LONG, where its value lies in the block.
struct ExifNumber {
    std::size_t At = 0; // offset of the value within the block
    bool Long = false;  // 4 bytes; else 2
    std::uint32_t Value = 0;
};

class ExifBlock {
public:
    // `bytes` starts at the byte order mark ("II*\0" or "MM\0*").
    ExifBlock(const std::uint8_t* bytes, std::size_t size);

    bool Valid() const { return imageDirectory_.has_value(); }
    bool BigEndian() const { return bigEndian_; }

    // The entry `tag` of `directory` when it holds exactly one SHORT or LONG.
    std::optional<ExifNumber> FindNumber(ExifDirectory directory, std::uint16_t tag) const;
    // The text of the entry `tag` of `directory` when it is of type ASCII, up to its first NUL;
    // at most `limit` bytes of it.
    std::optional<std::string> FindText(ExifDirectory directory, std::uint16_t tag,
                                        std::size_t limit) const;

private:
    std::optional<std::size_t> Directory(ExifDirectory directory) const;
    // The offset of the entry `tag` of `directory`.
    std::optional<std::size_t> FindEntry(ExifDirectory directory, std::uint16_t tag) const;
    std::optional<std::uint32_t> Read(std::size_t at, std::size_t width) const;

    const std::uint8_t* bytes_;
    std::size_t size_;
    bool bigEndian_ = false;
    std::optional<std::size_t> imageDirectory_;
};

// Writes `value` over the number found at `number` in a block of the given byte order; the
// caller's block is the one the number was found in.
void PatchExifNumber(std::uint8_t* bytes, bool bigEndian, const ExifNumber& number,
                     std::uint32_t value);

// Writes `value` into the number `tag` of both directories, where the block has it and the value
// fits (a SHORT takes up to 65535).
void SetExifNumber(std::uint8_t* bytes, std::size_t size, std::uint16_t tag, std::uint32_t value);

// The orientation 1 to 8 that the block's IFD0 gives; 1 (as stored) when the block has none, or
// a value out of range, or cannot be read.
int ExifOrientation(const std::uint8_t* bytes, std::size_t size);

} // namespace bildorax
