// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadBack.h"
#include "TestFiles.h"
#include "TestImages.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace bildorax::test {
namespace {

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcRight = false;
};

// The chunks after the signature; a chunk running past the end ends the list.
std::vector<PngChunk> ChunksOf(const std::vector<std::uint8_t>& file) {
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::size_t length = BigEndianAt(file, at);
        if (at + 12 + length > file.size())
            break;
        const auto type = file.begin() + static_cast<std::ptrdiff_t>(at + 4);
        const auto data = type + 4;
        const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4));
        chunks.push_back({std::string(type, data),
                          {data, data + static_cast<std::ptrdiff_t>(length)},
                          crc == BigEndianAt(file, at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}

// The zlib stream the IDAT chunks carry together.
std::vector<std::uint8_t> ImageData(const std::vector<PngChunk>& chunks) {
    std::vector<std::uint8_t> stream;
    for (const PngChunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    return stream;
}

std::string Write(Image image, const TempDir& dir, const std::string& name, int quality) {
    const std::string path = dir.file(name);
    EXPECT_EQ(WriteImageFile(image, path.c_str(), PngFormatTag, quality), 1) << name;
    return path;
}

struct PngCase {
    ImageSize size;
    int quality;
};

std::string NameOf(const PngCase& c) {
    return NameOf(c.size) + (c.quality == PngMaxEffort ? "_MaxEffort" : "");
}
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << NameOf(c);
}

class PngFile : public ImageTestWithParam<PngCase> {
protected:
    void SetUp() override {
        const auto [width, height] = GetParam().size;
        const Image image = MakeImage(width, height, Noise);
        ASSERT_NE(image, 0u);
        file = ReadBytes(Write(image, dir, "out.png", GetParam().quality));
        chunks = ChunksOf(file);
    }

    TempDir dir;
    std::vector<std::uint8_t> file;
    std::vector<PngChunk> chunks;
};

// IDAT chunks are split at a size every reader can hold, and no chunk is empty but IEND.
TEST_P(PngFile, HoldsOnlyHeaderImageDataAndEndWithRightChecksums) {
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(file.size(), sizeof signature);
    EXPECT_EQ(std::memcmp(file.data(), signature, sizeof signature), 0);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
        EXPECT_GT(chunks[i].data.size(), 0u) << "chunk " << i;
        EXPECT_LE(chunks[i].data.size(), 1u << 20) << "chunk " << i;
    }
    std::size_t chunkBytes = 8;
    for (const PngChunk& chunk : chunks) {
        chunkBytes += 12 + chunk.data.size();
        EXPECT_TRUE(chunk.crcRight) << chunk.type;
    }
    EXPECT_EQ(chunkBytes, file.size()) << "bytes outside the chunks";
}

TEST_P(PngFile, HeaderSaysEightBitRgbWithoutInterlacing) {
    const auto [width, height] = GetParam().size;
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

// The zlib stream says it is compressed hardest, zlib's own inflate accepts it with its Adler-32,
// every row carries filter type 0, and the rows are the image's own pixels in R,G,B order, top
// row first.
TEST_P(PngFile, ImageDataIsUnfilteredRowsAtMaximumCompression) {
    const auto [width, height] = GetParam().size;
    const std::vector<std::uint8_t> stream = ImageData(chunks);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0] & 0x0F, 8) << "deflate";
    EXPECT_EQ(stream[1] >> 6, 3) << "FLEVEL of the slowest, best compression";
    EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0);

    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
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
            ASSERT_EQ((Bgr{stored[2], stored[1], stored[0]}), pixel) << x << "," << y;
        }
    }
}

// 700 x 500 noise needs several IDAT chunks.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PngFile,
    ::testing::Values(PngCase{{1, 1}, DefaultQuality}, PngCase{{7, 5}, DefaultQuality},
                      PngCase{{64, 3}, DefaultQuality}, PngCase{{3, 64}, DefaultQuality},
                      PngCase{{300, 41}, DefaultQuality}, PngCase{{700, 500}, DefaultQuality},
                      PngCase{{7, 5}, PngMaxEffort}, PngCase{{700, 500}, PngMaxEffort}),
    [](const auto& info) { return NameOf(info.param); });

// The byte a picture at the buffer cap holds for channel c (0: red) of pixel x in row y: cheap
// to make and to check at a gigabyte, different in every row and column, and quick to compress.
std::uint8_t CapByte(std::int32_t x, std::int32_t y, int c) {
    return static_cast<std::uint8_t>((3 * static_cast<std::uint64_t>(x) + c + 5u * y) % 251);
}

class PngAtTheCap : public ImageTestWithParam<ImageSize> {};

// The largest pictures the layer holds: one row as wide as the cap allows, one column as tall,
// and a photo-shaped one. The file is inflated a piece at a time, never whole.
TEST_P(PngAtTheCap, KeepsEveryRowAndPixel) {
    const auto [width, height] = GetParam();
    ASSERT_TRUE(ImageSizeAllowed(width, height));
    ASSERT_GT(PixelBufferBytes(width, height) + RowStride(width), MaxImageBytes);
    const Image image = CreateBlankImage(width, height);
    ASSERT_NE(image, 0u);
    PixelBuffer& pixels = LookupImage(image)->pixels;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.row(y);
        for (std::int32_t x = 0; x < width; ++x, row += 3)
            for (int c = 0; c < 3; ++c)
                row[2 - c] = CapByte(x, y, c);
    }
    TempDir dir;
    const std::vector<PngChunk> chunks =
        ChunksOf(ReadBytes(Write(image, dir, "cap.png", DefaultQuality)));
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(BigEndianAt(chunks.front().data, 0), static_cast<std::uint32_t>(width));
    EXPECT_EQ(BigEndianAt(chunks.front().data, 4), static_cast<std::uint32_t>(height));
    EXPECT_EQ(chunks.back().type, "IEND");
    std::vector<std::uint8_t> stream = ImageData(chunks);

    z_stream inflater{};
    ASSERT_EQ(inflateInit(&inflater), Z_OK);
    inflater.next_in = stream.data();
    inflater.avail_in = static_cast<uInt>(stream.size());
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    std::vector<std::uint8_t> piece(std::size_t{1} << 20);
    std::int32_t y = 0;
    std::size_t column = 0; // of the row's bytes, its filter byte first
    int status = Z_OK;
    while (status == Z_OK) {
        inflater.next_out = piece.data();
        inflater.avail_out = static_cast<uInt>(piece.size());
        status = inflate(&inflater, Z_NO_FLUSH);
        const std::size_t got = piece.size() - inflater.avail_out;
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t want = column == 0
                                          ? 0
                                          : CapByte(static_cast<std::int32_t>((column - 1) / 3), y,
                                                    static_cast<int>((column - 1) % 3));
            if (piece[i] != want) {
                ADD_FAILURE() << "row " << y << ", byte " << column;
                status = Z_DATA_ERROR;
                break;
            }
            if (++column == rowBytes) {
                column = 0;
                ++y;
            }
        }
    }
    inflateEnd(&inflater);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(y, height);
    EXPECT_EQ(column, 0u);
}

constexpr std::int32_t CapHeightFor(std::int32_t width) {
    return static_cast<std::int32_t>(MaxImageBytes / RowStride(width)) - 1;
}
constexpr std::int32_t CapWidthOfOneRow() {
    auto width = static_cast<std::int32_t>(MaxImageBytes / 2 / 3);
    while (PixelBufferBytes(width, 1) > MaxImageBytes)
        --width;
    return width;
}
INSTANTIATE_TEST_SUITE_P(Sizes, PngAtTheCap,
                         ::testing::Values(ImageSize{CapWidthOfOneRow(), 1},
                                           ImageSize{1, CapHeightFor(1)},
                                           ImageSize{16384, CapHeightFor(16384)}),
                         [](const auto& info) { return NameOf(info.param); });

// What zlib at level 9 makes of the same rows through libpng, set up as the writer was before it
// compressed with libdeflate. Owns nothing with a destructor across libpng's jump.
void WriteThroughZlib(const PixelBuffer& pixels, std::FILE* out) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer)) == 0) {
        png_init_io(writer, out);
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(writer, 9);
        png_set_IHDR(writer, info, static_cast<png_uint_32>(pixels.width()),
                     static_cast<png_uint_32>(pixels.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(writer, info);
        png_set_bgr(writer);
        for (std::int32_t y = 0; y < pixels.height(); ++y)
            png_write_row(writer, pixels.row(y));
        png_write_end(writer, nullptr);
    }
    png_destroy_write_struct(&writer, &info);
}

std::size_t ZlibLevelNineSize(Image image, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    WriteThroughZlib(LookupImage(image)->pixels, out);
    std::fclose(out);
    return ReadBytes(path).size();
}

using PngEncoderTest = ImageTest;

struct Photo {
    const char* name;
    // How much larger than zlib's the normal effort's file may be. libdeflate's lazy parser at
    // its level 9 loses a few per cent on grey pictures, whose three channels repeat every byte
    // (3.4 % on the corpus's grey photo at half size); on colour photos it is within a few
    // tenths of a per cent of zlib either way.
    double allowance;
};

// Real photographs: colour, grey and one decoded from a progressive file. The slowest effort
// gives the same pixels in a file no larger than zlib's.
TEST_F(PngEncoderTest, PhotosComeOutAboutAsSmallAsAtZlibLevelNine) {
    const Photo photos[] = {{"batch/photos/BytheWater.jpg", 1.005},
                            {"batch/photos/Grey.jpeg", 1.04},
                            {"batch/photos/Urlaub/ColorfulCups.JPG", 1.005}};
    for (const Photo& photo : photos) {
        const std::string name = photo.name;
        TempDir dir;
        const Image image = ReadImageFile(TestDataPath(name).c_str());
        ASSERT_NE(image, 0u) << name;
        const double zlib = static_cast<double>(ZlibLevelNineSize(image, dir.file("zlib.png")));
        const std::string normal = Write(image, dir, "normal.png", DefaultQuality);
        const std::string max = Write(image, dir, "max.png", PngMaxEffort);
        ASSERT_GT(zlib, 0) << name;
        EXPECT_LE(static_cast<double>(ReadBytes(normal).size()), zlib * photo.allowance) << name;
        EXPECT_LE(static_cast<double>(ReadBytes(max).size()), zlib) << name;
        const DecodedImage back = ReadBackPng(normal);
        ASSERT_EQ(back.width, CurrentImageWidth()) << name;
        ASSERT_EQ(back.height, CurrentImageHeight()) << name;
        for (std::int32_t y = 0; y < back.height; ++y)
            for (std::int32_t x = 0; x < back.width; ++x)
                ASSERT_EQ(back.at(x, y), PixelAt(image, x, y)) << name << " " << x << "," << y;
        EXPECT_EQ(ReadBackPng(max).pixels, back.pixels) << name;
    }
}

// Runs a shell command; true when it exits with 0.
bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The benchmark tools check the files the way other programs read them; where they are not
// installed (they come with install-deps --tools) there is nothing to ask.
TEST_F(PngEncoderTest, PngcheckAndPillowAcceptTheFile) {
    const bool pngcheck = Succeeds("command -v pngcheck");
    // Debian's own Python, the one python3-pil is installed for.
    const bool pillow = Succeeds("/usr/bin/python3 -c 'import PIL'");
    if (!pngcheck && !pillow)
        GTEST_SKIP() << "neither pngcheck nor Pillow is installed";
    TempDir dir;
    for (const ImageSize size : {ImageSize{1, 1}, ImageSize{700, 500}}) {
        const Image image = MakeImage(size.width, size.height, Noise);
        ASSERT_NE(image, 0u);
        const std::string path = Write(image, dir, NameOf(size) + ".png", DefaultQuality);
        if (pngcheck) {
            EXPECT_TRUE(Succeeds("pngcheck -q '" + path + "'")) << NameOf(size);
        }
        if (!pillow)
            continue;
        // Pillow checks every chunk's CRC while loading; its pixels come back as R,G,B rows.
        const std::string raw = dir.file("pillow.raw");
        ASSERT_TRUE(Succeeds("/usr/bin/python3 -c 'import sys; from PIL import Image; "
                             "im = Image.open(sys.argv[1]); im.load(); "
                             "assert (im.mode, im.size) == (\"RGB\", (" +
                             std::to_string(size.width) + ", " + std::to_string(size.height) +
                             ")); open(sys.argv[2], \"wb\").write(im.tobytes())' '" + path + "' '" +
                             raw + "'"))
            << NameOf(size);
        std::vector<std::uint8_t> want;
        for (std::int32_t y = 0; y < size.height; ++y)
            for (std::int32_t x = 0; x < size.width; ++x) {
                const Bgr pixel = Noise(x, y, size.width, size.height);
                want.insert(want.end(), {pixel.r, pixel.g, pixel.b});
            }
        EXPECT_EQ(ReadBytes(raw), want) << NameOf(size);
    }
}

} // namespace
} // namespace bildorax::test
