// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"

#include <algorithm>

namespace bildorax::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name) {
    return ReadBytes(TestDataPath("png/" + name));
}

void AppendBigEndian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(Bytes& file, const char* type, const Bytes& data) {
    AppendBigEndian(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    AppendBigEndian(file, static_cast<std::uint32_t>(crc32(
                              0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt))));
}

// An 8-bit RGB header of any size, with image data that the header's reading never reaches.
Bytes PngWithSize(std::uint32_t width, std::uint32_t height) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", {0x78, 0x01});
    AppendChunk(file, "IEND", {});
    return file;
}

using PngDecoderTest = DecoderTest;

// libpng fails on the first row; the image keeps its size and stays black.
TEST_F(PngDecoderTest, ImageDataThatCannotBeReadLeavesAllRowsBlack) {
    const Image image = Read(PngWithSize(3, 2));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), std::vector<Bgr>(6));
}

struct HostileSize {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

void PrintTo(const HostileSize& c, std::ostream* out) {
    *out << c.name;
}

const HostileSize hostileSizes[] = {
    {"BeyondTheLayersCap", 100000, 100000},
    {"WiderThanAnyRowTheLayerHolds", 0x7FFFFFFF, 1},
    {"TallerThanAnyImageTheLayerHolds", 1, 0x7FFFFFFF},
    {"ZeroWidth", 0, 1},
};

class PngHostileSize : public DecoderTestWithParam<HostileSize> {};

TEST_P(PngHostileSize, IsRefused) {
    EXPECT_EQ(Read(PngWithSize(GetParam().width, GetParam().height)), 0u);
}

INSTANTIATE_TEST_SUITE_P(PngDecoder, PngHostileSize, ::testing::ValuesIn(hostileSizes),
                         PrintedName());

// libpng reads the image data chunk by chunk; this file has many small ones.
TEST_F(PngDecoderTest, DataThatBreaksOffLeavesTheRestBlack) {
    const Bytes intact = Fixture("oi9n2c16.png");
    const std::vector<Bgr> whole = PixelsOf(Read(intact, "intact.png"));
    const std::string idatType = "IDAT";
    const auto idat = std::search(intact.begin(), intact.end(), idatType.begin(), idatType.end());
    const Bytes cut(intact.begin(), idat + 4 + (intact.end() - idat) / 2);
    const Image image = Read(cut);
    ASSERT_NE(image, 0u);
    const std::vector<Bgr> pixels = PixelsOf(image);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    const std::size_t row = 32;
    std::size_t intactRows = 0;
    while (intactRows < 32 &&
           std::equal(pixels.begin() + intactRows * row, pixels.begin() + (intactRows + 1) * row,
                      whole.begin() + intactRows * row))
        ++intactRows;
    EXPECT_GT(intactRows, 0u);
    EXPECT_LT(intactRows, 32u);
    EXPECT_TRUE(std::all_of(pixels.begin() + intactRows * row, pixels.end(),
                            [](const Bgr& p) { return p == Bgr{}; }));
}

struct BrokenPng {
    const char* file;    // below png/broken
    const char* loadsAs; // the fixture it then equals; empty when it must fail
};

void PrintTo(const BrokenPng& c, std::ostream* out) {
    *out << c.file;
}

const BrokenPng brokenPngs[] = {
    {"xs1n0g01.png", ""}, // damaged signatures
    {"xs2n0g01.png", ""},
    {"xs4n0g01.png", ""},
    {"xs7n0g01.png", ""},
    {"xcrn0g04.png", ""}, // line ends changed by a text-mode transfer
    {"xlfn0g04.png", ""},
    {"xc1n0g08.png", ""}, // colour types 1 and 9
    {"xc9n2c08.png", ""},
    {"xd0n2c08.png", ""}, // bit depths 0, 3 and 99
    {"xd3n2c08.png", ""},
    {"xd9n2c08.png", ""},
    {"xhdn0g08.png", ""}, // header checksum wrong
    {"xdtn0g01.png", ""}, // no image data
    // The image data's checksum is checked after its last row: the image is complete.
    {"xcsn0g01.png", "basn0g01.png"},
};

class PngBroken : public DecoderTestWithParam<BrokenPng> {};

// libpng's messages stay out of standard error: the run reports failed files itself.
TEST_P(PngBroken, FailsOrLoadsWhatCanBeRead) {
    const BrokenPng& broken = GetParam();
    ::testing::internal::CaptureStderr();
    const Image image =
        ReadImageFile(TestDataPath(std::string("png/broken/") + broken.file).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (*broken.loadsAs == '\0') {
        EXPECT_EQ(image, 0u);
        return;
    }
    ASSERT_NE(image, 0u);
    const std::vector<Bgr> pixels = PixelsOf(image);
    const Image good = ReadImageFile(TestDataPath(std::string("png/") + broken.loadsAs).c_str());
    ASSERT_NE(good, 0u);
    EXPECT_EQ(pixels, PixelsOf(good)) << "same picture as " << broken.loadsAs;
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngBroken, ::testing::ValuesIn(brokenPngs), PrintedName());

} // namespace
} // namespace bildorax::test
