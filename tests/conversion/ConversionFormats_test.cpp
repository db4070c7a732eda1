// SPDX-License-Identifier: GPL-3.0-or-later
// What an output format can hold shapes what the run writes.

#include "ConversionFixture.h"

#include <gtest/gtest.h>
#include <tiffio.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using namespace test;

// A 16 x 16 TIFF of one colour with the ROMM RGB profile padded to 17 MB, beyond the 255
// segments JPEG has for a profile.
void WriteTiffWithLargeProfile(const fs::path& path) {
    std::vector<std::uint8_t> icc = ReadBytes(TestDataPath("icc/rommrgb.icc"));
    const std::uint32_t size = 17u << 20;
    icc.resize(size, 0);
    for (int i = 0; i < 4; ++i)
        icc[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, size, icc.data());
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 16; ++x)
        row.insert(row.end(), {160, 60, 30});
    for (std::uint32_t y = 0; y < 16; ++y)
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    TIFFClose(tiff);
}

// A kept profile that JPEG cannot hold would leave the pixels in a space the file does not
// name: they are converted to sRGB as without --keep-metadata (as a BMP file shows them).
TEST(ConversionFormats, AProfileTooLargeForTheWriterIsAppliedInstead) {
    ConversionFolders folders;
    WriteTiffWithLargeProfile(folders.Source() / "p.tif");
    ConversionSettings settings = folders.Settings({"p.tif"});
    settings.KeepMetadata = true;
    for (const int target : {TargetJpeg, TargetBmp}) {
        settings.TargetIndex = target;
        ASSERT_EQ(folders.Run(settings).Result, 0);
    }
    const Image written =
        ReadImageFile((folders.Target() / "p(New).jpg").c_str(), ReadOptions{.KeepMetadata = true});
    ASSERT_NE(written, 0u);
    EXPECT_TRUE(LookupImage(written)->kept.Icc.empty());
    ReleaseAllImages();
    const std::vector<std::uint8_t> jpeg = PixelBytes(folders.Target() / "p(New).jpg");
    const std::vector<std::uint8_t> srgb = PixelBytes(folders.Target() / "p(New).bmp");
    ASSERT_EQ(jpeg.size(), srgb.size());
    // The ROMM pixels differ from their sRGB reading far beyond JPEG's rounding.
    EXPECT_GT(std::abs(srgb[2] - 160) + std::abs(srgb[1] - 60) + std::abs(srgb[0] - 30), 20);
    for (std::size_t i = 0; i < jpeg.size(); ++i)
        ASSERT_LE(std::abs(jpeg[i] - srgb[i]), 3) << "at byte " << i;
}

} // namespace
} // namespace bildorax
