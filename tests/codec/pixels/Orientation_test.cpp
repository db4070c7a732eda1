// SPDX-License-Identifier: GPL-3.0-or-later
// Photos stored turned or mirrored, with an EXIF or TIFF orientation tag, read upright when asked
// and as stored otherwise.

#include "DecoderFixtures.h"
#include "codec/pixels/Orientation.h"

namespace bildorax::test {
namespace {

const ReadOptions Upright{.Upright = true};

std::string Numbered(const char* pattern, int n) {
    std::string name = pattern;
    name.replace(name.find('#'), 1, std::to_string(n));
    return name;
}

// One picture compressed anew in the EXIF orientations 2 to 8: read upright, each shows the
// picture of the upright file. They were made from copies of the picture compressed before, and
// Pillow's own upright readings of them differ from pil-hopper.jpg by up to 4.9 levels on
// average; a wrong turn differs by about 80.
TEST_F(ImageTest, JpegsInEveryOrientationReadUpright) {
    const Image upright = ReadImageFile(TestDataPath("jpeg/orientation/pil-hopper.jpg").c_str());
    ASSERT_NE(upright, 0u);
    for (int orientation = 2; orientation <= 8; ++orientation) {
        const std::string file =
            Numbered("jpeg/orientation/pil-hopper_orientation_#.jpg", orientation);
        SCOPED_TRACE(file);
        const Image turned = ReadImageFile(TestDataPath(file).c_str(), Upright);
        ASSERT_NE(turned, 0u);
        EXPECT_LT(MeanDifference(PixelsOf(turned), PixelsOf(upright)), 6.0);
    }
}

// A WebP file keeps its EXIF block in a chunk of its own; the picture is the hopper stored as
// orientation 6, compressed anew by cwebp, which copies the block without turning the pixels.
TEST_F(ImageTest, WebpReadsUprightByItsExifChunk) {
    const Image upright = ReadImageFile(TestDataPath("jpeg/orientation/pil-hopper.jpg").c_str());
    ASSERT_NE(upright, 0u);
    const std::string file = TestDataPath("webp/gen-hopper-orientation6.webp");
    const Image stored = ReadImageFile(file.c_str());
    ASSERT_NE(stored, 0u);
    EXPECT_GT(MeanDifference(PixelsOf(stored), PixelsOf(upright)), 30.0);
    const Image turned = ReadImageFile(file.c_str(), Upright);
    ASSERT_NE(turned, 0u);
    EXPECT_LT(MeanDifference(PixelsOf(turned), PixelsOf(upright)), 6.0);
}

// A bilevel text stored in each of the eight TIFF orientations; the checksums are ImageMagick's
// upright readings (`convert FILE -auto-orient`), all 590 x 88. The orientations 2 to 4 are the
// ones libtiff itself can mirror; 5 to 8 need the quarter turn it does not make.
TEST_F(ImageTest, TiffsInEveryOrientationReadUpright) {
    const std::uint32_t checksums[] = {0x00f91bdb, 0xf08668cd, 0xc6834a15, 0xf0872d79,
                                       0xbe8ab781, 0x93b14d15, 0x772def0c, 0x772def0c};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string file = Numbered("tiff/orientation/pil-g4_orientation_#.tif", orientation);
        SCOPED_TRACE(file);
        const Image turned = ReadImageFile(TestDataPath(file).c_str(), Upright);
        ASSERT_NE(turned, 0u);
        EXPECT_EQ(CurrentImageWidth(), 590);
        EXPECT_EQ(CurrentImageHeight(), 88);
        EXPECT_EQ(PixelChecksum(turned), checksums[orientation - 1]);
    }
}

// Without the option every reader delivers the rows as the file stores them; libtiff, left to
// itself, would mirror a TIFF with orientation 3.
TEST_F(ImageTest, WithoutTheOptionTheStoredRowsAreRead) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string file = Numbered("tiff/orientation/pil-g4_orientation_#.tif", orientation);
        SCOPED_TRACE(file);
        const Image stored = ReadImageFile(TestDataPath(file).c_str());
        ASSERT_NE(stored, 0u);
        PixelBuffer& pixels = LookupImage(stored)->pixels;
        const Image upright = ReadImageFile(TestDataPath(file).c_str(), Upright);
        ASSERT_TRUE(TurnUpright(pixels, orientation));
        EXPECT_EQ(PixelsOf(stored), PixelsOf(upright));
    }
}

// Each orientation moves the stored corner pixels to the corners its definition names: the
// stored first row becomes the top (1-4: the bottom for 3 and 4) or a side (5-8).
struct CornerCase {
    int orientation;
    // Where the stored top-left, top-right and bottom-left pixels end up: 0 top-left,
    // 1 top-right, 2 bottom-left, 3 bottom-right.
    int topLeft, topRight, bottomLeft;
};

void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << "orientation" << c.orientation;
}

const CornerCase cornerCases[] = {
    {1, 0, 1, 2}, {2, 1, 0, 3}, {3, 3, 2, 1}, {4, 2, 3, 0},
    {5, 0, 2, 1}, {6, 1, 3, 0}, {7, 3, 1, 2}, {8, 2, 0, 3},
};

class Corners : public ImageTestWithParam<CornerCase> {};

TEST_P(Corners, StoredCornersLandWhereTheTagSays) {
    const CornerCase& c = GetParam();
    // 5 x 3 with odd sides, so a middle column and row stay in place where they should.
    const Image image = MakeImage(5, 3, Noise);
    const std::vector<Bgr> stored = PixelsOf(image);
    PixelBuffer& pixels = LookupImage(image)->pixels;
    ASSERT_TRUE(TurnUpright(pixels, c.orientation));
    const bool swapped = SwapsSides(c.orientation);
    ASSERT_EQ(pixels.width(), swapped ? 3 : 5);
    ASSERT_EQ(pixels.height(), swapped ? 5 : 3);
    const auto corner = [&](int which) {
        return PixelAt(image, which % 2 == 0 ? 0 : pixels.width() - 1,
                       which < 2 ? 0 : pixels.height() - 1);
    };
    EXPECT_EQ(corner(c.topLeft), stored[0]);
    EXPECT_EQ(corner(c.topRight), stored[4]);
    EXPECT_EQ(corner(c.bottomLeft), stored[10]);
    // Every pixel is moved, none lost or doubled.
    const std::vector<Bgr> after = PixelsOf(image);
    const auto key = [](const Bgr& p) { return p.b << 16 | p.g << 8 | p.r; };
    std::vector<int> before;
    std::vector<int> now;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        before.push_back(key(stored[i]));
        now.push_back(key(after[i]));
    }
    std::sort(before.begin(), before.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, before);
}

INSTANTIATE_TEST_SUITE_P(Orientation, Corners, ::testing::ValuesIn(cornerCases), PrintedName());

} // namespace
} // namespace bildorax::test
