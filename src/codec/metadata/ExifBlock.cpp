// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/metadata/ExifBlock.h"

namespace bildorax {
namespace {

// Looks up single numbers and texts in an EXIF block and overwrites numbers in place. The
// constructor settles the byte order and the offset of the first directory. A lookup then goes
// from Directory through FindEntry to the value, and a step that fails makes the whole lookup find
// nothing. Writing reuses the offset and width that FindNumber reports, so a block never changes
// its length or layout.
constexpr std::size_t HeaderBytes = 8;
constexpr std::size_t EntryBytes = 12;
constexpr std::uint16_t TypeAscii = 2;
constexpr std::uint16_t TypeShort = 3;
constexpr std::uint16_t TypeLong = 4;
constexpr std::uint16_t ExifPointerTag = 0x8769;

} // namespace

ExifBlock::ExifBlock(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {
    if (bytes == nullptr || size < HeaderBytes)
        return;
    if (bytes[0] == 'M' && bytes[1] == 'M')
        bigEndian_ = true;
    else if (bytes[0] != 'I' || bytes[1] != 'I')
        return;
    // These reads depend on bigEndian_, so the byte order mark has to be handled first. If either
    // fails, imageDirectory_ stays empty and every lookup finds nothing.
    const auto magic = Read(2, 2);
    const auto first = Read(4, 4);
    if (magic == 42u && first.has_value())
        imageDirectory_ = *first;
}

std::optional<std::uint32_t> ExifBlock::Read(std::size_t at, std::size_t width) const {
    // Subtracting after the first test cannot wrap, as `at + width` could. With 20 bytes, a 4-byte
    // read at 18 has only 2 left and is refused.
    if (at > size_ || size_ - at < width)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Takes the most significant byte first in either order: for little-endian 2A 00, i = 0
        // picks the 00 and i = 1 the 2A, which gives 42.
        const std::uint32_t byte = bytes_[at + (bigEndian_ ? i : width - 1 - i)];
        value = value << 8 | byte;
    }
    return value;
}

std::optional<std::size_t> ExifBlock::Directory(ExifDirectory directory) const {
    if (directory == ExifDirectory::Image)
        return imageDirectory_;
    // FindNumber comes back into this method, but with Image, which returns above, so the
    // recursion is one level deep.
    const auto pointer = FindNumber(ExifDirectory::Image, ExifPointerTag);
    if (!pointer.has_value() || !pointer->Long)
        return std::nullopt;
    return pointer->Value;
}

std::optional<std::size_t> ExifBlock::FindEntry(ExifDirectory directory, std::uint16_t tag) const {
    const auto start = Directory(directory);
    if (!start.has_value())
        return std::nullopt;
    const auto count = Read(*start, 2);
    if (!count.has_value())
        return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries past the block's end are a cut directory: the search stops there.
        const std::size_t entry = *start + 2 + EntryBytes * i;
        // If the entry's last byte is in range, so are the eleven before it. FindNumber and
        // FindText rely on this when they dereference the type and count without a test.
        if (!Read(entry + EntryBytes - 1, 1).has_value())
            return std::nullopt;
        if (Read(entry, 2) == tag)
            return entry;
    }
    return std::nullopt;
}

std::optional<ExifNumber> ExifBlock::FindNumber(ExifDirectory directory, std::uint16_t tag) const {
    const auto entry = FindEntry(directory, tag);
    if (!entry.has_value())
        return std::nullopt;
    const auto type = Read(*entry + 2, 2);
    const auto values = Read(*entry + 4, 4);
    if (*values != 1 || (*type != TypeShort && *type != TypeLong))
        return std::nullopt;
    ExifNumber number;
    // A single SHORT or LONG fits the entry's four value bytes, so it lies there and not behind an
    // offset; a SHORT takes the first two in both byte orders.
    number.At = *entry + 8;
    number.Long = *type == TypeLong;
    const auto value = Read(number.At, number.Long ? 4 : 2);
    if (!value.has_value())
        return std::nullopt;
    number.Value = *value;
    return number;
}

std::optional<std::string> ExifBlock::FindText(ExifDirectory directory, std::uint16_t tag,
                                               std::size_t limit) const {
    const auto entry = FindEntry(directory, tag);
    if (!entry.has_value() || Read(*entry + 2, 2) != TypeAscii)
        return std::nullopt;
    const std::uint32_t count = *Read(*entry + 4, 4);
    // Up to four bytes are held in the entry itself, longer texts where its offset points.
    const std::optional<std::uint32_t> at =
        count <= 4 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*entry + 8))
                   : Read(*entry + 8, 4);
    // The loop below reads bytes_ directly, so this check must cover the full count, even where
    // `limit` or a NUL ends the text sooner.
    if (!at.has_value() || *at > size_ || size_ - *at < count)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < count && i < limit && bytes_[*at + i] != 0; ++i)
        text.push_back(static_cast<char>(bytes_[*at + i]));
    return text;
}

void PatchExifNumber(std::uint8_t* bytes, bool bigEndian, const ExifNumber& number,
                     std::uint32_t value) {
    const std::size_t width = number.Long ? 4 : 2;
    for (std::size_t i = 0; i < width; ++i) {
        // Big-endian SHORT 0x0102: i = 0 shifts by 8 and stores 01, i = 1 shifts by 0 and stores
        // 02.
        const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
        bytes[number.At + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

void SetExifNumber(std::uint8_t* bytes, std::size_t size, std::uint16_t tag, std::uint32_t value) {
    const ExifBlock block(bytes, size);
    for (const ExifDirectory directory : {ExifDirectory::Image, ExifDirectory::Camera}) {
        const auto number = block.FindNumber(directory, tag);
        // Without the range test a SHORT would keep only the low 16 bits: 70000 would be stored as
        // 4464.
        if (number.has_value() && (number->Long || value <= 0xFFFF))
            PatchExifNumber(bytes, block.BigEndian(), *number, value);
    }
}

int ExifOrientation(const std::uint8_t* bytes, std::size_t size) {
    const ExifBlock block(bytes, size);
    const auto orientation = block.FindNumber(ExifDirectory::Image, ExifOrientationTag);
    // FindNumber also accepts a LONG, but here one counts as no orientation.
    if (!orientation.has_value() || orientation->Long || orientation->Value < 1 ||
        orientation->Value > 8)
        return 1;
    return static_cast<int>(orientation->Value);
}

} // namespace bildorax
