// SPDX-License-Identifier: GPL-3.0-or-later
// The WebP reader's guards and its partial decoding; the pixels of its fixtures are checked
// against dwebp and Pillow in ReaderReferences_test.cpp.

#include "DecoderFixtures.h"
#include "codec/layer/ImageFailure.h"

#include <fcntl.h>
#include <unistd.h>

namespace bildorax::test {
namespace {

class WebpDecoderTest : public DecoderTest {};

// Data that breaks off gives the rows it holds, the others black, as the other readers do.
TEST_F(WebpDecoderTest, CutFileKeepsTheRowsItHolds) {
    const std::vector<std::uint8_t> whole = ReadBytes(TestDataPath("webp/libwebp-test.webp"));
    const Image full = Read(whole);
    ASSERT_NE(full, 0u);
    const std::vector<Bgr> expected = PixelsOf(full);
    const Image cut = Read({whole.begin(), whole.begin() + whole.size() * 3 / 5});
    ASSERT_NE(cut, 0u);
    ASSERT_EQ(CurrentImageWidth(), 128);
    ASSERT_EQ(CurrentImageHeight(), 128);
    const std::vector<Bgr> pixels = PixelsOf(cut);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 128 * 16, expected.begin()))
        << "the first macroblock row is whole";
    EXPECT_TRUE(std::all_of(pixels.end() - 128 * 16, pixels.end(), [](const Bgr& p) {
        return p == Bgr{};
    })) << "the last macroblock row is missing";
}

// An animation's canvas, whatever its first frame covers, is held to the layer's cap.
TEST_F(WebpDecoderTest, CanvasBeyondTheLayersCapIsRefused) {
    std::vector<std::uint8_t> bytes =
        ReadBytes(TestDataPath("webp/gen-star-img2webp-loop3-mixed.webp"));
    ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "VP8X");
    const auto setCanvas = [&bytes](std::uint32_t width, std::uint32_t height) {
        for (int i = 0; i < 3; ++i) {
            bytes[24 + i] = static_cast<std::uint8_t>((width - 1) >> (8 * i));
            bytes[27 + i] = static_cast<std::uint8_t>((height - 1) >> (8 * i));
        }
    };
    setCanvas(300, 200);
    ASSERT_NE(Read(bytes), 0u);
    EXPECT_EQ(CurrentImageWidth(), 300);
    EXPECT_EQ(CurrentImageHeight(), 200);
    setCanvas(20000, 20000);
    EXPECT_EQ(Read(bytes), 0u);
}

TEST_F(WebpDecoderTest, FilesWithoutAFrameFail) {
    std::vector<std::uint8_t> bytes = ReadBytes(TestDataPath("webp/libwebp-test.webp"));
    for (std::size_t length : {std::size_t{0}, std::size_t{12}, std::size_t{20}, std::size_t{29}}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Read({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)}), 0u);
    }
}

// A file of `bytes`, then a hole up to `size` bytes.
std::string WriteHoled(const TempDir& dir, const char* name, const std::vector<std::uint8_t>& bytes,
                       std::uint64_t size) {
    const std::string path = dir.file(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
    return path;
}

// The reader copies only what the RIFF header says the file holds, counted in the image's share
// beside the pixels: padding after it is never read, and a file that says it holds more than an
// image may take is refused before anything is copied.
TEST_F(WebpDecoderTest, TheCopyIsTheDeclaredFileCountedInTheImagesShare) {
    std::vector<std::uint8_t> bytes = ReadBytes(TestDataPath("webp/libwebp-test.webp"));
    TempDir dir;
    const Image padded =
        ReadImageFile(WriteHoled(dir, "padded.webp", bytes, MaxImageBytes + 4096).c_str());
    ASSERT_NE(padded, 0u);
    EXPECT_EQ(PixelsOf(padded), PixelsOf(Read(bytes)));

    const std::uint32_t declared = 0xFFFFFFF0; // 4 GiB, beyond any image's share
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(declared >> (8 * i));
    EXPECT_EQ(ReadImageFile(WriteHoled(dir, "declared.webp", bytes, MaxImageBytes).c_str()), 0u);
    EXPECT_EQ(ImageFailureReason(), MemoryLimitFailure);
}

// A lossless file promises every pixel as stored: cut, it fails instead of loading with black
// rows.
TEST_F(WebpDecoderTest, CutLosslessFileFails) {
    const std::vector<std::uint8_t> whole =
        ReadBytes(TestDataPath("webp/goimage-gopher-doc.4bpp.lossless.webp"));
    ASSERT_NE(Read(whole), 0u);
    for (const std::size_t length : {whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)}), 0u);
        EXPECT_EQ(ImageFailureReason(), "the lossless WebP file is cut off");
    }
}

} // namespace
} // namespace bildorax::test
