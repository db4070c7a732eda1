// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"
#include "LittleEndian.h"

namespace bildorax::test {
namespace {

struct ProbedFile {
    const char* file; // below tests/data
    const char* line; // what standard output shows
    bool loads;
};

void PrintTo(const ProbedFile& c, std::ostream* out) {
    *out << c.file;
}

const ProbedFile probedFiles[] = {
    {"tiff/pil-hopper_lzw.tif", "TIFF: 128x128 - Compression: 5\n", true},
    {"tiff/ci-no-compression-tag.tiff", "TIFF: 200x100 - Compression: 1\n", true},
    {"tiff/quad-jpeg.tif", "TIFF: 512x384 - Compression: 7\n", true},
    // Old-style JPEG and the older Deflate code are refused after the line.
    {"tiff/broken/smallliz.tif", "TIFF: 160x160 - Compression: 6\n", false},
    {"tiff/broken/gox-bw-deflate.tiff", "TIFF: 153x55 - Compression: 32946\n", false},
    // The JPEG and PNG readers take their files before the TIFF reader is asked.
    {"jpeg/testorig.jpg", "", true},
    {"png/basn2c08.png", "", true},
    {"tiff/broken/pil-seek_too_large.tif", "", false},
};

class TiffProbe : public ImageTestWithParam<ProbedFile> {};

TEST_P(TiffProbe, PrintsOneLineForEveryTiffFile) {
    const ProbedFile& probed = GetParam();
    ::testing::internal::CaptureStdout();
    const Image image = ReadImageFile(TestDataPath(probed.file).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), probed.line);
    EXPECT_EQ(image != 0, probed.loads);
}

INSTANTIATE_TEST_SUITE_P(TiffDecoder, TiffProbe, ::testing::ValuesIn(probedFiles), PrintedName());

struct BrokenTiff {
    const char* file;   // below tiff/broken
    std::int32_t width; // 0 when it must fail
    std::int32_t height;
};

void PrintTo(const BrokenTiff& c, std::ostream* out) {
    *out << c.file;
}

// Damaged files load with whatever libtiff can read, or fail; none may crash.
const BrokenTiff brokenTiffs[] = {
    {"pil-seek_too_large.tif", 0, 0}, // the directory lies beyond the end
    {"pil-oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif", 0, 0},
    {"pil-libtiff_segfault.tif", 0, 0}, // bogus strips, in the older Deflate code
    {"ci-bad-offsets-lengths.tiff", 2, 2},
    {"ci-bad-interoperability.tiff", 2, 2},
    {"pil-multipage_single_frame_loop.tiff", 10, 10},
    {"pil-multipage_multiple_frame_loop.tiff", 10, 10},
    {"pil-crash-0c7e0e8e11ce787078f00b5b0ca409a167f070e0.tif", 480, 360},
    {"pil-crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif", 218, 84},
    {"pil-crash-2020-10-test.tif", 20, 1536},
    {"pil-crash-86214e58da443d2b80820cff9677a38a33dcbbca.tif", 300, 225},
};

class TiffBroken : public ImageTestWithParam<BrokenTiff> {};

TEST_P(TiffBroken, FailsOrLoadsWhatCanBeRead) {
    const BrokenTiff& broken = GetParam();
    const Image image =
        ReadImageFile(TestDataPath(std::string("tiff/broken/") + broken.file).c_str());
    if (broken.width == 0) {
        EXPECT_EQ(image, 0u);
        return;
    }
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), broken.width);
    EXPECT_EQ(CurrentImageHeight(), broken.height);
}

INSTANTIATE_TEST_SUITE_P(TiffDecoder, TiffBroken, ::testing::ValuesIn(brokenTiffs), PrintedName());

// A little-endian TIFF of the given size with one uncompressed 8-bit gray strip of 4 bytes.
std::vector<std::uint8_t> GrayTiff(std::uint32_t width, std::uint32_t height) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    constexpr std::uint16_t Short = 3, Long = 4;
    const Entry entries[] = {{256, Long, width},  {257, Long, height}, {258, Short, 8},
                             {259, Short, 1},     {262, Short, 1},     {273, Long, 8},
                             {278, Long, height}, {279, Long, 4}};
    std::vector<std::uint8_t> file{'I', 'I', 42, 0};
    AppendLittleEndian(file, 12, 4); // the directory follows the strip
    file.insert(file.end(), {10, 20, 30, 40});
    AppendLittleEndian(file, std::size(entries), 2);
    for (const Entry& e : entries) {
        AppendLittleEndian(file, e.tag, 2);
        AppendLittleEndian(file, e.type, 2);
        AppendLittleEndian(file, 1, 4);
        AppendLittleEndian(file, e.value, 4);
    }
    AppendLittleEndian(file, 0, 4);
    return file;
}

using TiffDecoderTest = DecoderTest;

TEST_F(TiffDecoderTest, ReadsTheRasterUpright) {
    const Image image = Read(GrayTiff(2, 2));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image),
              (std::vector<Bgr>{{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}}));
}

TEST_F(TiffDecoderTest, SizeBeyondTheLayersCapIsRefused) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Read(GrayTiff(100000, 100000)), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TIFF: 100000x100000 - Compression: 1\n");
}

} // namespace
} // namespace bildorax::test
