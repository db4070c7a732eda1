// SPDX-License-Identifier: GPL-3.0-or-later
// The palette PNG writer: libimagequant's colours, dithered, in a file any PNG reader takes.
#include "ReadBack.h"
#include "TestFiles.h"
#include "TestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace bildorax::test {
namespace {

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// IHDR comes first, its colour type at byte 9 of its data.
std::uint8_t ColourType(const std::vector<std::uint8_t>& file) {
    return file.size() > 25 ? file[25] : 0;
}

// The entries of the PLTE chunk; 0 without one.
std::size_t PaletteEntries(const std::vector<std::uint8_t>& file) {
    static constexpr std::string_view type = "PLTE";
    const auto found = std::search(file.begin(), file.end(), type.begin(), type.end());
    if (found == file.end() || found - file.begin() < 4)
        return 0;
    return BigEndianAt(file, static_cast<std::size_t>(found - file.begin() - 4)) / 3;
}

using PngPalette = ImageTest;

// A picture of no more colours than the palette holds comes back exactly: dithering has no
// error to spread.
TEST_F(PngPalette, FewColoursComeBackExactly) {
    for (const int colours : {2, 12, 256}) {
        std::vector<Bgr> pixels;
        for (std::int32_t i = 0; i < 64 * 48; ++i) {
            const int c = (i * 7 + i / 64 * 3) % std::min(colours, 12);
            pixels.push_back({static_cast<std::uint8_t>(20 * c),
                              static_cast<std::uint8_t>(255 - 9 * c),
                              static_cast<std::uint8_t>(c * c)});
        }
        const Image image = MakeImage(64, 48, pixels);
        ASSERT_NE(image, 0u);
        TempDir dir;
        const std::string path = dir.file("few.png");
        ASSERT_EQ(WriteImageFile(image, path.c_str(), PngPaletteFormatTag, colours), 1);
        const std::vector<std::uint8_t> file = ReadBytes(path);
        EXPECT_EQ(ColourType(file), 3) << colours;
        EXPECT_LE(PaletteEntries(file), static_cast<std::size_t>(std::min(colours, 12)));
        const DecodedImage back = ReadBackPng(path);
        ASSERT_EQ(back.width, 64);
        ASSERT_EQ(back.height, 48);
        for (std::int32_t i = 0; i < 64 * 48; ++i)
            ASSERT_EQ(back.at(i % 64, i / 64), pixels[static_cast<std::size_t>(i)])
                << colours << " colours, pixel " << i;
    }
}

struct PhotoCase {
    int Colours;
    // Of a channel, on 0 to 255: a quarter above what libimagequant 2.17 leaves on the photo
    // (3.8, 6.3, 10.5 and 35.3 for 256, 64, 16 and 2 colours).
    double MostRootMeanSquare;
};

class PngPalettePhoto : public ImageTestWithParam<PhotoCase> {};

// A photo decodes to within the quantiser's error, in a palette of at most the colours asked for,
// and in a file far smaller than the truecolour one.
TEST_P(PngPalettePhoto, DecodesWithinTheQuantisersError) {
    const PhotoCase& c = GetParam();
    const Image photo = ReadImageFile(TestDataPath("batch/photos/BytheWater.jpg").c_str());
    ASSERT_NE(photo, 0u);
    const Image image = ScaleImage(photo, 640, 400);
    ASSERT_NE(image, 0u);
    TempDir dir;
    const std::string path = dir.file("photo.png");
    ASSERT_EQ(WriteImageFile(image, path.c_str(), PngPaletteFormatTag, c.Colours), 1);
    ASSERT_EQ(WriteImageFile(image, dir.file("truecolour.png").c_str(), PngFormatTag), 1);
    const std::vector<std::uint8_t> file = ReadBytes(path);
    EXPECT_EQ(ColourType(file), 3);
    EXPECT_LE(PaletteEntries(file), static_cast<std::size_t>(c.Colours));
    EXPECT_LT(file.size(), ReadBytes(dir.file("truecolour.png")).size() / 2);
    const DecodedImage back = ReadBackPng(path);
    ASSERT_EQ(back.width, 640);
    ASSERT_EQ(back.height, 400);
    double squares = 0;
    std::set<std::uint32_t> seen;
    for (std::int32_t y = 0; y < 400; ++y)
        for (std::int32_t x = 0; x < 640; ++x) {
            const Bgr want = PixelAt(image, x, y);
            const Bgr got = back.at(x, y);
            seen.insert(std::uint32_t{got.b} << 16 | std::uint32_t{got.g} << 8 | got.r);
            for (const int d : {got.b - want.b, got.g - want.g, got.r - want.r})
                squares += d * d;
        }
    EXPECT_LE(seen.size(), static_cast<std::size_t>(c.Colours));
    const double rms = std::sqrt(squares / (3.0 * 640 * 400));
    EXPECT_LE(rms, c.MostRootMeanSquare);
}

INSTANTIATE_TEST_SUITE_P(Colours, PngPalettePhoto,
                         testing::Values(PhotoCase{256, 5}, PhotoCase{64, 8}, PhotoCase{16, 13},
                                         PhotoCase{2, 40}),
                         [](const auto& info) { return std::to_string(info.param.Colours); });

} // namespace
} // namespace bildorax::test
