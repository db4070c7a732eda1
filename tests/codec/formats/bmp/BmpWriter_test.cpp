// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadBack.h"
#include "TestFiles.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

// Checks the BMP writer by storing images built in memory and examining the files it leaves on
// disk. Small images are compared with complete expected files, odd widths are used to inspect row
// padding, and one large image is decoded again and compared pixel by pixel. Each test writes into
// its own TempDir, and the ImageTest base releases the thread's images afterwards, so no image
// carries over into the next test.
struct BmpFileCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    // Needs exactly width x height entries: MakeImage puts entry i at column i % width and row i /
    // width, so surplus entries would land below the last row.
    std::vector<Bgr> pixels; // top row first
    // The size fields must agree with the rows: 3 x 2 pixels take 9 bytes a row, padded to 12, so
    // the pixel data is 24 bytes and the file 14 + 40 + 24 = 78.
    std::vector<std::uint8_t> file;
};

// Whole files written out by hand: headers, rows bottom first, zero padding to 32-bit words.
// clang-format off
const BmpFileCase bmpFileCases[] = {
    {"OnePixelGivesFiftyEightBytes", 1, 1,
     {{0x11, 0x22, 0x33}},
     {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
      40, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  4, 0, 0, 0,
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      0x11, 0x22, 0x33, 0}},
    {"ThreeWideRowsEndInThreeZeroBytes", 3, 2,
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9},
      {10, 11, 12}, {13, 14, 15}, {16, 17, 18}},
     {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
      40, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  24, 0, 0, 0,
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      10, 11, 12,  13, 14, 15,  16, 17, 18,  0, 0, 0,
      1, 2, 3,  4, 5, 6,  7, 8, 9,  0, 0, 0}},
    {"FourWideRowsAreTwelveBytesWithoutPadding", 4, 2,
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12},
      {13, 14, 15}, {16, 17, 18}, {19, 20, 21}, {22, 23, 24}},
     {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
      40, 0, 0, 0,  4, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  24, 0, 0, 0,
      0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
      13, 14, 15,  16, 17, 18,  19, 20, 21,  22, 23, 24,
      1, 2, 3,  4, 5, 6,  7, 8, 9,  10, 11, 12}},
};
// clang-format on

class BmpFile : public ImageTestWithParam<BmpFileCase> {};

TEST_P(BmpFile, IsWrittenByteForByte) {
    const BmpFileCase& c = GetParam();
    TempDir dir;
    const Image image = MakeImage(c.width, c.height, c.pixels);
    ASSERT_NE(image, 0u);
    ASSERT_EQ(WriteImageFile(image, dir.file("out.bmp").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir.file("out.bmp")), c.file);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpFile, ::testing::ValuesIn(bmpFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

class BmpPadding : public ImageTestWithParam<std::int32_t> {};

// The padding is the writer's own: bytes left in the image's buffer beyond a row's pixels, and
// its spare row, never reach the file.
TEST_P(BmpPadding, IsZeroWhateverTheBufferHolds) {
    const std::int32_t width = GetParam();
    const std::int32_t height = 3;
    TempDir dir;
    const Image image = MakeImage(width, height, Noise);
    ASSERT_NE(image, 0u);
    PixelBuffer& pixels = LookupImage(image)->pixels;
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    // Runs one step past the last row on purpose: rows 0 to 2 are overwritten only behind their
    // pixels, row 3 from its first byte.
    for (std::int32_t y = 0; y <= height; ++y)
        std::fill(pixels.row(y) + (y < height ? pixelBytes : 0), pixels.row(y) + pixels.stride(),
                  0xEE);

    ASSERT_EQ(WriteImageFile(image, dir.file("out.bmp").c_str()), 1);
    const std::vector<std::uint8_t> file = ReadBytes(dir.file("out.bmp"));
    // Fatal, because the loop below indexes the file by this size.
    ASSERT_EQ(file.size(), 54 + pixels.stride() * height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::size_t i = pixelBytes; i < pixels.stride(); ++i)
            EXPECT_EQ(file[54 + y * pixels.stride() + i], 0) << "stored row " << y << " byte " << i;
}

// Multiples of four are left out since their rows need no padding; width 5 has 15 pixel bytes and
// one of padding.
INSTANTIATE_TEST_SUITE_P(Widths, BmpPadding, ::testing::Values(1, 2, 3, 5, 6, 7));

using BmpWriterTest = ImageTest;

// Several megabytes go out in blocks of many rows; the row order must survive the blocking,
// including a last block that is only partly filled.
TEST_F(BmpWriterTest, LargeImageKeepsEveryRowInPlace) {
    TempDir dir;
    const std::int32_t width = 1001;
    const std::int32_t height = 1100;
    const Image image = MakeImage(width, height, Noise);
    ASSERT_NE(image, 0u);
    ASSERT_EQ(WriteImageFile(image, dir.file("out.bmp").c_str(), BmpFormatTag), 1);

    EXPECT_EQ(ReadBytes(dir.file("out.bmp")).size(), 54 + RowStride(width) * height);
    const DecodedImage back = ReadBackBmp(dir.file("out.bmp"));
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, height);
    // Noise depends on both coordinates, so a displaced row shows up; the fatal check stops at the
    // first wrong pixel instead of reporting up to 1101100 of them.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            ASSERT_EQ(back.at(x, y), Noise(x, y, width, height)) << x << "," << y;
}

} // namespace
} // namespace bildorax::test
