// SPDX-License-Identifier: GPL-3.0-or-later
// The EXIF block reader on real camera blocks and on blocks damaged every way a crafted or cut
// file can be: whatever it is given, it finds a number only inside the block, or nothing.

#include "LittleEndian.h"
#include "TestFiles.h"
#include "codec/metadata/ExifBlock.h"

#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

// A little-endian block: IFD0 at offset 8 with the given entries (tag, type, count, value),
// then a next-directory offset of 0.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

std::vector<std::uint8_t> Block(const std::vector<Entry>& entries, std::uint32_t first = 8) {
    std::vector<std::uint8_t> bytes = {'I', 'I', 42, 0};
    AppendLittleEndian(bytes, first, 4);
    AppendLittleEndian(bytes, entries.size(), 2);
    for (const Entry& e : entries) {
        AppendLittleEndian(bytes, e.tag, 2);
        AppendLittleEndian(bytes, e.type, 2);
        AppendLittleEndian(bytes, e.count, 4);
        AppendLittleEndian(bytes, e.value, 4);
    }
    AppendLittleEndian(bytes, 0, 4);
    return bytes;
}

int OrientationOf(const std::vector<std::uint8_t>& bytes) {
    return ExifOrientation(bytes.data(), bytes.size());
}

constexpr std::uint16_t Short = 3;
constexpr std::uint16_t Long = 4;

TEST(ExifBlock, ReadsTheOrientationOfRealCameraBlocks) {
    EXPECT_EQ(OrientationOf(ReadBytes(TestDataPath("exif/hopper-orientation-6-le.exif"))), 6);
    EXPECT_EQ(OrientationOf(ReadBytes(TestDataPath("exif/landscape-6-be.exif"))), 6);
    EXPECT_EQ(OrientationOf(ReadBytes(TestDataPath("exif/flower-canon-le.exif"))), 1);
}

// The Canon block's Exif directory gives the picture's size: 2272 x 1704 as the camera took it.
TEST(ExifBlock, FindsAndPatchesNumbersInTheCameraDirectory) {
    std::vector<std::uint8_t> bytes = ReadBytes(TestDataPath("exif/flower-canon-le.exif"));
    const ExifBlock block(bytes.data(), bytes.size());
    ASSERT_TRUE(block.Valid());
    const auto width = block.FindNumber(ExifDirectory::Camera, ExifPixelXDimensionTag);
    const auto height = block.FindNumber(ExifDirectory::Camera, ExifPixelYDimensionTag);
    ASSERT_TRUE(width.has_value() && height.has_value());
    EXPECT_EQ(width->Value, 2272u);
    EXPECT_EQ(height->Value, 1704u);
    PatchExifNumber(bytes.data(), block.BigEndian(), *width, 480);
    const ExifBlock patched(bytes.data(), bytes.size());
    EXPECT_EQ(patched.FindNumber(ExifDirectory::Camera, ExifPixelXDimensionTag)->Value, 480u);
    EXPECT_EQ(patched.FindNumber(ExifDirectory::Camera, ExifPixelYDimensionTag)->Value, 1704u);
}

struct DamagedBlock {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int orientation;
};

void PrintTo(const DamagedBlock& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

const std::vector<std::uint8_t> good = Block({{0x0112, Short, 1, 8}});

const DamagedBlock damagedBlocks[] = {
    {"Good", good, 8},
    {"Empty", {}, 1},
    {"CutHeader", Cut(good, 7), 1},
    {"CutEntry", Cut(good, 20), 1},
    {"CutValue", Cut(good, 21), 1},
    {"NoTag", Block({{0x0100, Short, 1, 8}}), 1},
    {"WrongByteOrderMark", WithByte(good, 0, 'X'), 1},
    {"MixedByteOrderMark", WithByte(good, 1, 'M'), 1},
    {"WrongMagic", WithByte(good, 2, 43), 1},
    {"DirectoryBeyondTheEnd", Block({{0x0112, Short, 1, 8}}, 0xFFFFFFF0u), 1},
    {"DirectoryInTheHeader", Block({{0x0112, Short, 1, 8}}, 2), 1},
    {"CountOverflows", Block({{0x0112, Short, 0x80000001u, 8}}), 1},
    {"TwoValues", Block({{0x0112, Short, 2, 8}}), 1},
    {"LongValue", Block({{0x0112, Long, 1, 8}}), 1},
    {"TextValue", Block({{0x0112, 2, 1, 8}}), 1},
    {"OutOfRange", Block({{0x0112, Short, 1, 9}}), 1},
    {"Zero", Block({{0x0112, Short, 1, 0}}), 1},
    // More entries announced than the block holds: the search stops at its end.
    {"TooManyEntries", WithByte(good, 8, 0xFF), 8},
};

class DamagedBlocks : public ::testing::TestWithParam<DamagedBlock> {};

TEST_P(DamagedBlocks, MeanNoOrientationAndStayInside) {
    const DamagedBlock& c = GetParam();
    // An exact-size copy, so a read past the end shows under the sanitizers.
    const std::vector<std::uint8_t> bytes = c.bytes;
    EXPECT_EQ(OrientationOf(bytes), c.orientation);
}

INSTANTIATE_TEST_SUITE_P(Exif, DamagedBlocks, ::testing::ValuesIn(damagedBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

// The Exif directory pointer leads back to IFD0 itself: found once, followed no further.
TEST(ExifBlock, ADirectoryPointingToItselfIsReadOnce) {
    const std::vector<std::uint8_t> bytes = Block({{0x8769, Long, 1, 8}, {0xA002, Short, 1, 64}});
    const ExifBlock block(bytes.data(), bytes.size());
    const auto width = block.FindNumber(ExifDirectory::Camera, ExifPixelXDimensionTag);
    ASSERT_TRUE(width.has_value());
    EXPECT_EQ(width->Value, 64u);
}

} // namespace
} // namespace bildorax::test
