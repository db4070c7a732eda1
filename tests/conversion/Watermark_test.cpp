// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "codec/layer/ImageStore.h"
#include "conversion/PictureSteps.h"

#include <fstream>
#include <gtest/gtest.h>

namespace bildorax {
namespace {

constexpr std::uint8_t Under = 100; // the grey of the picture
constexpr std::uint8_t Red = 200;
constexpr std::uint8_t Alpha = 128;

// A 20 x 10 TGA of one red at half alpha: B,G,R,A pixels, top row first, eight alpha bits.
void WriteWatermark(const std::string& path) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = 20;
    bytes[14] = 10;
    bytes[16] = 32;
    bytes[17] = 0x20 | 8;
    for (int i = 0; i < 200; ++i)
        bytes.insert(bytes.end(), {0, 0, Red, Alpha});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class WatermarkStep : public testing::Test {
protected:
    void SetUp() override {
        InitImageLayer();
        WriteWatermark(path);
    }
    void TearDown() override { ReleaseAllImages(); }

    Image Grey() {
        Image image = CreateBlankImage(200, 100);
        PixelBuffer& pixels = LookupImage(image)->pixels;
        for (std::int32_t y = 0; y < 100; ++y)
            std::fill_n(pixels.row(y), 600, Under);
        return image;
    }

    test::TempDir dir;
    const std::string path = (dir.path() / "logo.tga").string();
};

// The watermark lands where its gravity and margin say, at its size, covering what lies under it
// by its alpha times the opacity, and nothing else changes.
TEST_F(WatermarkStep, LiesInItsCornerAtItsOpacity) {
    for (const int opacity : {100, 50}) {
        WatermarkCache watermarks(path);
        ConversionSettings settings;
        settings.Watermark =
            WatermarkChoice{path, Gravity::SouthEast, 10, opacity, 5}; // 20 pixels across
        Image image = Grey();
        ASSERT_EQ(ShapePicture(image, false, settings, std::nullopt, watermarks), "");
        const PixelBuffer& pixels = LookupImage(image)->pixels;
        const double cover = opacity / 100.0 * Alpha / 255.0;
        for (std::int32_t y = 0; y < 100; ++y)
            for (std::int32_t x = 0; x < 200; ++x) {
                const bool inside = x >= 175 && x < 195 && y >= 85 && y < 95;
                const std::uint8_t* p = pixels.row(y) + 3 * x;
                const double red = inside ? Under + cover * (Red - Under) : Under;
                const double blue = inside ? Under * (1 - cover) : Under;
                ASSERT_NEAR(p[2], red, 1.0) << x << "," << y << " at " << opacity;
                ASSERT_NEAR(p[0], blue, 1.0) << x << "," << y << " at " << opacity;
            }
        ReleaseImage(image);
    }
}

// The file is read once and scaled once per width, whichever thread asks.
TEST_F(WatermarkStep, IsReadAndScaledOncePerWidth) {
    WatermarkCache watermarks(path);
    std::string reason;
    const auto first = watermarks.ScaledTo(40, reason);
    ASSERT_NE(first, nullptr) << reason;
    EXPECT_EQ(OverlaySize(*first), (PictureSize{40, 20}));
    std::filesystem::remove(path);
    EXPECT_EQ(watermarks.ScaledTo(40, reason), first);
    EXPECT_NE(watermarks.ScaledTo(7, reason), nullptr);
}

TEST_F(WatermarkStep, AnUnreadableFileFailsTheImageWithTheReason) {
    WatermarkCache watermarks((dir.path() / "missing.png").string());
    ConversionSettings settings;
    settings.Watermark = WatermarkChoice{(dir.path() / "missing.png").string()};
    Image image = Grey();
    EXPECT_NE(ShapePicture(image, false, settings, std::nullopt, watermarks)
                  .find("cannot read the watermark: cannot read: "),
              std::string::npos);
}

} // namespace
} // namespace bildorax
