/*
 * Writes a noise picture as PNG at several sizes and takes the file apart by hand, without a PNG
 * library, to check its exact layout. The fixture writes and reads the file once for each test and
 * splits it into chunks. The tests then check the chunk sequence, the header fields and, after
 * joining and inflating the image data, each stored pixel against the noise function that made it.
 */
#include "TestFiles.h"
#include "TestImages.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace bildorax::test {
namespace {

// PNG stores numbers highest byte first: 00 00 01 2C is 300. The caller makes sure that four bytes
// follow `at`.
std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// The chunks after the signature; a chunk running past the end ends the list.
std::vector<PngChunk> ChunksOf(const std::vector<std::uint8_t>& file) {
    std::vector<PngChunk> chunks;
    // Skips the eight bytes of the signature, which the first test checks.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: four each for length, type and checksum. The
    // checksum is stepped over, not verified.
    while (at + 12 <= file.size()) {
        const std::size_t length = BigEndianAt(file, at);
        if (at + 12 + length > file.size())
            break;
        const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4), data),
                          {data, data + static_cast<std::ptrdiff_t>(length)}});
        at += 12 + length;
    }
    return chunks;
}

class PngFile : public ImageTestWithParam<ImageSize> {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a file
    // having been written.
    void SetUp() override {
        const auto [width, height] = GetParam();
        const Image image = MakeImage(width, height, Noise);
        ASSERT_NE(image, 0u);
        ASSERT_EQ(WriteImageFile(image, dir.file("out.png").c_str(), PngFormatTag), 1);
        file = ReadBytes(dir.file("out.png"));
        chunks = ChunksOf(file);
    }

    TempDir dir;
    std::vector<std::uint8_t> file;
    std::vector<PngChunk> chunks;
};

TEST_P(PngFile, HoldsOnlyHeaderImageDataAndEnd) {
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(file.size(), sizeof signature);
    EXPECT_EQ(std::memcmp(file.data(), signature, sizeof signature), 0);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i)
        EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    // Adds up the signature and the chunks. ChunksOf stops quietly at a chunk that is cut short,
    // and this sum then falls below the file's size.
    std::size_t chunkBytes = 8;
    for (const PngChunk& chunk : chunks)
        chunkBytes += 12 + chunk.data.size();
    EXPECT_EQ(chunkBytes, file.size()) << "bytes outside the chunks";
}

TEST_P(PngFile, HeaderSaysEightBitRgbWithoutInterlacing) {
    const auto [width, height] = GetParam();
    ASSERT_FALSE(chunks.empty());
    const std::vector<std::uint8_t>& header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(BigEndianAt(header, 0), static_cast<std::uint32_t>(width));
    EXPECT_EQ(BigEndianAt(header, 4), static_cast<std::uint32_t>(height));
    EXPECT_EQ(header[8], 8) << "bit depth";
    EXPECT_EQ(header[9], 2) << "colour type";
    EXPECT_EQ(header[10], 0) << "compression method";
    EXPECT_EQ(header[11], 0) << "filter method";
    EXPECT_EQ(header[12], 0) << "interlace method";
}

// The zlib stream names its level, every row carries filter type 0, and the rows are the
// image's own pixels in R,G,B order, top row first.
TEST_P(PngFile, ImageDataIsUnfilteredRowsAtLevelNine) {
    const auto [width, height] = GetParam();
    std::vector<std::uint8_t> stream;
    for (const PngChunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0] & 0x0F, 8) << "deflate";
    // The top two bits of the second byte hold the level. A header of 78 DA gives 3 here, and as
    // 30938 it is 998 times 31, which meets the check below.
    EXPECT_EQ(stream[1] >> 6, 3) << "FLEVEL of the slowest, best compression";
    EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0);

    // Each row is one filter byte and three bytes a pixel: 22 bytes for a width of 7.
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    // The spare byte exposes a stream that holds too much. For 7x5 the rows take 110 bytes of 111,
    // so one byte extra makes the length 111, and more than that makes uncompress fail.
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height) + 1);
    uLongf length = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &length, stream.data(), static_cast<uLong>(stream.size())),
              Z_OK);
    ASSERT_EQ(length, rows.size() - 1);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
        ASSERT_EQ(row[0], 0) << "filter type of row " << y;
        for (std::int32_t x = 0; x < width; ++x) {
            const Bgr pixel = Noise(x, y, width, height);
            const std::uint8_t* stored = row + 1 + 3 * x;
            // The file holds R,G,B, so the bytes are swapped to compare with a Bgr.
            ASSERT_EQ((Bgr{stored[2], stored[1], stored[0]}), pixel) << x << "," << y;
        }
    }
}

// Covers a single pixel, narrow and wide shapes, and a width of 300, which needs more than one
// byte in the header.
INSTANTIATE_TEST_SUITE_P(Sizes, PngFile,
                         ::testing::Values(ImageSize{1, 1}, ImageSize{7, 5}, ImageSize{64, 3},
                                           ImageSize{3, 64}, ImageSize{300, 41}),
                         [](const auto& info) { return NameOf(info.param); });

} // namespace
} // namespace bildorax::test
