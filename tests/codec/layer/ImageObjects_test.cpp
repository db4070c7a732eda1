// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TestImages.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax::test {
namespace {

// Pins down the rules for image handles and the current image: which sizes get a buffer, when a
// handle stops naming an image, and what the size queries answer meanwhile. The current image is
// shared state: creating an image makes it current, SelectImage switches it, and a refused or dead
// request must leave it alone. The tests of such requests therefore set a current image of known
// size, make the call and read the size back. Handle 0 means failure.
class BlankImage : public ImageTestWithParam<ImageSize> {};

TEST_P(BlankImage, IsBlackAndCurrent) {
    const auto [width, height] = GetParam();
    const Image image = CreateBlankImage(width, height);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), width);
    EXPECT_EQ(CurrentImageHeight(), height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            ASSERT_EQ(PixelAt(image, x, y), Bgr{}) << x << "," << y;
}

// Widths 1, 2, 3 and 4097 are no multiple of 4, so their rows carry padding; rows of 640 pixels
// have none.
INSTANTIATE_TEST_SUITE_P(Sizes, BlankImage,
                         ::testing::Values(ImageSize{1, 1}, ImageSize{3, 2}, ImageSize{640, 480},
                                           ImageSize{4097, 3}, ImageSize{2, 3000}));

class RefusedSize : public ImageTestWithParam<ImageSize> {};

// No refused size is 7 x 5, so a failed creation that still touched the current image would show
// in the queries.
TEST_P(RefusedSize, MakesNoImageAndKeepsTheCurrentOne) {
    const auto [width, height] = GetParam();
    const Image current = CreateBlankImage(7, 5);
    ASSERT_NE(current, 0u);
    EXPECT_EQ(CreateBlankImage(width, height), 0u);
    EXPECT_EQ(CurrentImageWidth(), 7);
    EXPECT_EQ(CurrentImageHeight(), 5);
}

// The buffer cap: one row more than fits is refused before any memory is asked for.
constexpr std::int32_t capWidth = 1024;
// One less than the number of rows that fit the cap, because the allowed size leaves room for one
// row beyond the picture. If 10 rows fitted, capHeight would be 9: a height of 9 is allowed and 10
// is refused.
constexpr std::int32_t capHeight =
    static_cast<std::int32_t>(MaxImageBytes / RowStride(capWidth)) - 1;

INSTANTIATE_TEST_SUITE_P(Sizes, RefusedSize,
                         ::testing::Values(ImageSize{0, 5}, ImageSize{5, 0}, ImageSize{-1, 5},
                                           ImageSize{5, -1}, ImageSize{INT_MIN, INT_MIN},
                                           ImageSize{INT32_MAX, INT32_MAX}, ImageSize{INT32_MAX, 1},
                                           ImageSize{1, INT32_MAX},
                                           ImageSize{capWidth, capHeight + 1}));

TEST(ImageSizeAllowed, EndsExactlyAtTheBufferCap) {
    ASSERT_LE(RowStride(capWidth) * (capHeight + 1), MaxImageBytes);
    ASSERT_GT(RowStride(capWidth) * (capHeight + 2), MaxImageBytes);
    EXPECT_TRUE(ImageSizeAllowed(capWidth, capHeight));
    EXPECT_FALSE(ImageSizeAllowed(capWidth, capHeight + 1));
    EXPECT_TRUE(ImageSizeAllowed(1, 1));
    // The sum is formed in 64 bits, since INT32_MAX + 1 would overflow a 32-bit int.
    EXPECT_FALSE(ImageSizeAllowed(std::int64_t{INT32_MAX} + 1, 1));
}

using ImageRegistryTest = ImageTest;

// A FIFO, say one put where an image was found, has no writer: reading it would wait forever.
TEST_F(ImageRegistryTest, OnlyRegularFilesAreReadAndNothingWaits) {
    // If a read blocks after all, SIGALRM ends the process after 10 seconds instead of hanging the
    // run; alarm(0) below cancels it.
    alarm(10);
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.png");
    // Reading /dev/zero never reaches an end, so following this link to its data would not return.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "device.png");
    for (const char* name : {"pipe.png", "folder.png", "device.png"})
        EXPECT_EQ(ReadImageFile(dir.file(name).c_str()), 0u) << name;
    alarm(0);
}

TEST_F(ImageRegistryTest, HandlesAreNeverZeroAndNeverReused) {
    std::set<Image> seen;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) {
            const Image image = CreateBlankImage(1, 1);
            ASSERT_NE(image, 0u);
            EXPECT_TRUE(seen.insert(image).second) << "handle " << image << " handed out twice";
        }
        // The set outlives the rounds: starting the registry again must not restart the numbering,
        // and all 30 handles have to differ.
        ReleaseAllImages();
        InitImageRegistry();
    }
}

TEST_F(ImageRegistryTest, SelectImageMakesALiveImageCurrent) {
    const Image first = CreateBlankImage(10, 20);
    const Image second = CreateBlankImage(30, 40);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(CurrentImageWidth(), 30);
    EXPECT_EQ(SelectImage(first), first);
    EXPECT_EQ(CurrentImageWidth(), 10);
    EXPECT_EQ(CurrentImageHeight(), 20);
}

// Releasing the current image does not change which image the size queries describe.
TEST_F(ImageRegistryTest, ReleasingTheCurrentImageKeepsItsSize) {
    const Image image = CreateBlankImage(12, 34);
    ASSERT_NE(image, 0u);
    ReleaseImage(image);
    EXPECT_EQ(CurrentImageWidth(), 12);
    EXPECT_EQ(CurrentImageHeight(), 34);
}

// Every operation given a handle that names no live image does nothing and reports 0; the
// live images are untouched.
TEST_F(ImageRegistryTest, DeadHandlesChangeNothing) {
    TempDir dir;
    const Image live = MakeImage(3, 2, Ramp);
    const Image released = CreateBlankImage(9, 9);
    ASSERT_NE(live, 0u);
    ASSERT_NE(released, 0u);
    ReleaseImage(released);
    // The 9 x 9 image is still the one the size queries describe, even though released, so the
    // live one is selected before the loop expects 3 x 2.
    ASSERT_EQ(SelectImage(live), live);

    for (const Image dead : {Image{0}, released, live + released + 1000}) {
        EXPECT_EQ(SelectImage(dead), 0u) << dead;
        EXPECT_EQ(ScaleImage(dead, 4, 4), 0u) << dead;
        EXPECT_EQ(WriteImageFile(dead, dir.file("out").c_str()), 0) << dead;
        ReleaseImage(dead);
        EXPECT_EQ(CurrentImageWidth(), 3) << dead;
        EXPECT_EQ(CurrentImageHeight(), 2) << dead;
    }
    EXPECT_EQ(SelectImage(live), live);
    EXPECT_EQ(PixelAt(live, 2, 1), Ramp(2, 1, 3, 2));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ImageRegistryTest, ReleaseAllImagesEndsEveryImage) {
    const Image images[] = {CreateBlankImage(1, 1), CreateBlankImage(2, 2), CreateBlankImage(3, 3)};
    ReleaseAllImages();
    // The check against 0 matters: SelectImage(0) also gives 0, so a failed creation would
    // otherwise pass as an ended image.
    for (const Image image : images) {
        EXPECT_NE(image, 0u);
        EXPECT_EQ(SelectImage(image), 0u) << image;
    }
    EXPECT_NE(SelectImage(CreateBlankImage(4, 4)), 0u);
}

} // namespace
} // namespace bildorax::test
