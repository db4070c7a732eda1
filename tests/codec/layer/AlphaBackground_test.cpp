// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TestImages.h"
#include "codec/pixels/AlphaBlend.h"

#include <array>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace bildorax::test {
namespace {

// Four pixels from clear to opaque, each its own colour, as straight R,G,B,A.
constexpr std::int32_t Width = 4;
// Both rows hold the same four pixels, so the expected colour of a pixel depends on its column
// alone.
constexpr std::int32_t Height = 2;
constexpr std::array<std::array<std::uint8_t, 4>, Width> Pixels{{
    {200, 10, 30, 0},
    {40, 250, 90, 64},
    {120, 60, 220, 128},
    {15, 35, 55, 255},
}};

// The rows are packed without padding: 4 pixels of 4 bytes make 16 bytes a row and 32 in all. The
// PNG, WebP and TIFF writers rely on that stride.
std::vector<std::uint8_t> Rgba() {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < Height; ++y)
        for (const auto& pixel : Pixels)
            bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return bytes;
}

// An ASSERT leaves only the function it stands in, so after a failure here the calling test goes
// on and meets the missing file at its own read.
void WritePng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Width;
    image.height = Height;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<std::uint8_t> rgba = Rgba();
    // A row stride of 0 tells libpng that the rows are packed; the call returns 0 on failure.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr), 0);
}

void WriteWebp(const std::string& path) {
    const std::vector<std::uint8_t> rgba = Rgba();
    std::uint8_t* bytes = nullptr;
    // Lossy coding would shift the colours beyond the tolerance of 0. The lossless default may
    // still rewrite the colour under alpha 0, which does no harm because blending gives that
    // colour no weight.
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), Width, Height, 4 * Width, &bytes);
    ASSERT_GT(size, 0u);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(bytes), size);
    // The encoder allocated the buffer and leaves it to the caller, so it is freed once the bytes
    // are written.
    WebPFree(bytes);
}

void WriteTiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    // Unassociated alpha marks the colours as not yet multiplied by it, which is how Rgba() stores
    // them.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    std::vector<std::uint8_t> rgba = Rgba();
    for (std::int32_t y = 0; y < Height; ++y)
        TIFFWriteScanline(tiff, rgba.data() + 4 * Width * y, y, 0);
    // Closing writes out the buffered strip and the directory; before that the file can't be read
    // back.
    TIFFClose(tiff);
}

// Uncompressed, top row first, eight alpha bits: B,G,R,A pixels.
void WriteTga(const std::string& path) {
    // The zeros left in the header mean no image ID, no colour map and an origin of 0. Width and
    // height are 16-bit little-endian, so setting only their low bytes works for sizes below 256.
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = Width;
    bytes[14] = Height;
    bytes[16] = 32;
    bytes[17] = 0x20 | 8;
    for (std::int32_t y = 0; y < Height; ++y)
        for (const auto& p : Pixels)
            bytes.insert(bytes.end(), {p[2], p[1], p[0], p[3]});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char*>(bytes.data()), bytes.size());
}

struct AlphaCase {
    const char* Name;
    void (*Write)(const std::string& path);
    int Tolerance; // libtiff multiplies the colours by alpha first, rounding once more
};

// GoogleTest finds this by argument type and shows the name in place of the struct's raw bytes.
void PrintTo(const AlphaCase& c, std::ostream* out) {
    *out << c.Name;
}

class AlphaOverBackground : public testing::TestWithParam<AlphaCase> {
protected:
    void SetUp() override { InitImageLayer(); }
    // Runs after a failed ASSERT too, when the test body never reaches its own ReleaseImage.
    void TearDown() override { ReleaseAllImages(); }
    TempDir dir;
};

// Each pixel is alpha of its colour and the rest of the background: a clear one the background
// itself, an opaque one its own colour. Without a background the colours stay as stored.
TEST_P(AlphaOverBackground, LaysEveryPixelOnTheColour) {
    // The name has no extension, so it gives no hint of the format.
    const std::string path = (dir.path() / "alpha").string();
    GetParam().Write(path);
    // Three different channel values, so that swapped channels show up.
    const Colour background{255, 128, 0};
    const Image image = ReadImageFile(path.c_str(), ReadOptions{.Background = background});
    ASSERT_NE(image, 0u) << ImageFailureReason();
    ASSERT_EQ(CurrentImageWidth(), Width);
    const int tolerance = GetParam().Tolerance;
    for (std::int32_t y = 0; y < Height; ++y)
        for (std::int32_t x = 0; x < Width; ++x) {
            const auto& p = Pixels[x];
            // Adding 127 before dividing by 255 rounds to the nearest value. For red of the second
            // pixel: 40 * 64 + 255 * 191 = 51265, plus 127 is 51392, and the division gives 201.
            const auto blend = [&](int colour, int under) {
                return (colour * p[3] + under * (255 - p[3]) + 127) / 255;
            };
            const Bgr got = PixelAt(image, x, y);
            EXPECT_NEAR(got.r, blend(p[0], background.Red), tolerance) << x;
            EXPECT_NEAR(got.g, blend(p[1], background.Green), tolerance) << x;
            EXPECT_NEAR(got.b, blend(p[2], background.Blue), tolerance) << x;
        }
    ReleaseImage(image);
}

INSTANTIATE_TEST_SUITE_P(Readers, AlphaOverBackground,
                         testing::Values(AlphaCase{"Png", WritePng, 0},
                                         AlphaCase{"Webp", WriteWebp, 0},
                                         AlphaCase{"Tiff", WriteTiff, 1},
                                         AlphaCase{"Tga", WriteTga, 0}));

// Without a background a PNG's colours stay as stored, whatever their alpha.
TEST(AlphaOverBackground, WithoutABackgroundTheStoredColoursStay) {
    // A plain TEST doesn't run the fixture of the same name, so the layer is set up and emptied by
    // hand.
    InitImageLayer();
    TempDir dir;
    const std::string path = (dir.path() / "alpha.png").string();
    WritePng(path);
    const Image image = ReadImageFile(path.c_str());
    ASSERT_NE(image, 0u);
    // Bgr lists blue first, hence the reversed indices: the clear pixel {200, 10, 30, 0} must come
    // back as blue 30, green 10, red 200.
    for (std::int32_t x = 0; x < Width; ++x)
        EXPECT_EQ(PixelAt(image, x, 1), (Bgr{Pixels[x][2], Pixels[x][1], Pixels[x][0]})) << x;
    ReleaseAllImages();
}

} // namespace
} // namespace bildorax::test
