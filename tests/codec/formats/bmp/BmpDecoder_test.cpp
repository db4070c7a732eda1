// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace bildorax::test {
namespace {

constexpr Bgr Black{0, 0, 0};
constexpr Bgr Red{0, 0, 255};
constexpr Bgr Green{0, 255, 0};
constexpr Bgr Blue{255, 0, 0};
constexpr Bgr White{255, 255, 255};
constexpr Bgr Gray{128, 128, 128};

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitFields = 3;
constexpr std::uint32_t BiAlphaBitFields = 6;

// Field offsets in the file, for patching a fixture.
constexpr std::size_t PixelOffsetAt = 10;
constexpr std::size_t HeaderSizeAt = 14;
constexpr std::size_t WidthAt = 18;
constexpr std::size_t HeightAt = 22;
constexpr std::size_t BitCountAt = 28;
constexpr std::size_t CompressionAt = 30;

// A Windows BMP as a writer would make it: file header, DIB header, masks (inside the header
// from 52 bytes on, else after it), palette, then the pixel data as given.
struct BmpFixture {
    std::int32_t width = 2;
    std::int32_t height = 2; // negative: top-down rows
    std::uint16_t bits = 24;
    std::uint32_t compression = BiRgb;
    std::uint32_t headerSize = 40;
    std::vector<Bgr> palette;
    std::vector<std::uint32_t> masks; // red, green, blue, alpha
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> Encode(const BmpFixture& f) {
    std::vector<std::uint8_t> dib;
    AppendLittleEndian(dib, f.headerSize, 4);
    AppendLittleEndian(dib, static_cast<std::uint32_t>(f.width), 4);
    AppendLittleEndian(dib, static_cast<std::uint32_t>(f.height), 4);
    AppendLittleEndian(dib, 1, 2);
    AppendLittleEndian(dib, f.bits, 2);
    AppendLittleEndian(dib, f.compression, 4);
    AppendLittleEndian(dib, f.pixels.size(), 4);
    AppendLittleEndian(dib, 2835, 4);
    AppendLittleEndian(dib, 2835, 4);
    AppendLittleEndian(dib, f.palette.size(), 4);
    AppendLittleEndian(dib, 0, 4);
    for (std::uint32_t mask : f.masks)
        AppendLittleEndian(dib, mask, 4);
    if (dib.size() < f.headerSize)
        dib.resize(f.headerSize);
    for (const Bgr& entry : f.palette)
        dib.insert(dib.end(), {entry.b, entry.g, entry.r, 0});

    std::vector<std::uint8_t> file{'B', 'M'};
    AppendLittleEndian(file, 14 + dib.size() + f.pixels.size(), 4);
    AppendLittleEndian(file, 0, 4);
    AppendLittleEndian(file, 14 + dib.size(), 4);
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    return file;
}

// A 2x2 24-bit image, bottom row first in the file: red, green / blue, white.
BmpFixture TwoByTwo() {
    BmpFixture f;
    f.pixels = {255, 0, 0,   255, 255, 255, 0, 0,  // bottom row: blue, white, padding
                0,   0, 255, 0,   255, 0,   0, 0}; // top row: red, green, padding
    return f;
}

class BmpReference : public DecoderTestWithParam<PixelReference> {};

TEST_P(BmpReference, DecodesLikeAnIndependentDecoder) {
    const PixelReference& reference = GetParam();
    const Image image = ReadImageFile(TestDataPath("bmp/" + reference.file).c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), reference.width);
    EXPECT_EQ(CurrentImageHeight(), reference.height);
    EXPECT_EQ(PixelChecksum(image), reference.crc) << "reference: " << reference.madeBy;
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, BmpReference, ::testing::ValuesIn(LoadPixelReferences("bmp")),
                         PrintedName());

// Damaged files load as far as they can be read, or fail; never more.
struct DamagedFile {
    const char* file;
    // "" when the file must fail; else a good file with the same picture, or "partial" when
    // only the size is known.
    const char* loadsAs;
};

const DamagedFile damagedFiles[] = {
    {"b/badbitcount.bmp", ""},   // 30000 bits per pixel
    {"b/badheadersize.bmp", ""}, // a DIB header of 66 bytes
    {"b/badwidth.bmp", ""},      // negative width
    {"b/reallybig.bmp", ""},     // 3000000 x 2000000 pixels, beyond the layer's cap
    {"b/rletopdown.bmp", ""},    // run-length data cannot be top-down
    {"q/rgb24jpeg.bmp", ""},     // JPEG inside a BMP
    {"q/rgb24png.bmp", ""},      // PNG inside a BMP
    {"q/pal1huffmsb.bmp", ""},   // OS/2 Huffman 1D
    {"q/rgb24rle24.bmp", ""},    // OS/2 RLE24
    {"x/ba-bm.bmp", ""},         // an OS/2 bitmap array starts with "BA": no reader takes it
    {"b/badbitssize.bmp", "g/pal1.bmp"}, // fields the pixels do not depend on are ignored
    {"b/baddens1.bmp", "g/pal1.bmp"},
    {"b/baddens2.bmp", "g/pal1.bmp"},
    {"b/badfilesize.bmp", "g/pal1.bmp"},
    {"b/badplanes.bmp", "g/pal1.bmp"},
    {"b/badpalettesize.bmp", "g/pal8.bmp"}, // 305402420 colours used: a full palette is read
    {"b/badrle.bmp", "partial"},            // runs past the image
    {"b/badrle4.bmp", "partial"},
    {"b/badrle4bis.bmp", "partial"}, // deltas past the image
    {"b/badrle4ter.bmp", "partial"},
    {"b/badrlebis.bmp", "partial"},
    {"b/badrleter.bmp", "partial"},
    {"b/pal8badindex.bmp", "partial"}, // indices beyond the palette
    {"b/rgb16-880.bmp", "partial"},    // overlapping masks
    {"b/shortfile.bmp", "partial"},    // pixel data cut short
};

void PrintTo(const DamagedFile& damaged, std::ostream* out) {
    *out << damaged.file;
}

class BmpDamaged : public DecoderTestWithParam<DamagedFile> {};

TEST_P(BmpDamaged, FailsOrLoadsWhatCanBeRead) {
    const DamagedFile& damaged = GetParam();
    const Image image = ReadImageFile(TestDataPath(std::string("bmp/") + damaged.file).c_str());
    if (*damaged.loadsAs == '\0') {
        EXPECT_EQ(image, 0u);
        return;
    }
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), 127);
    EXPECT_EQ(CurrentImageHeight(), 64);
    if (std::strcmp(damaged.loadsAs, "partial") == 0)
        return;
    const std::vector<PixelReference> references = LoadPixelReferences("bmp");
    const auto good = std::find_if(references.begin(), references.end(),
                                   [&](const auto& r) { return r.file == damaged.loadsAs; });
    ASSERT_NE(good, references.end());
    EXPECT_EQ(PixelChecksum(image), good->crc) << "same picture as " << damaged.loadsAs;
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, BmpDamaged, ::testing::ValuesIn(damagedFiles), PrintedName());

using BmpDecoderTest = DecoderTest;

TEST_F(BmpDecoderTest, PixelDataCutShortLeavesTheRestBlack) {
    BmpFixture f = TwoByTwo();
    f.height = 3;
    f.pixels.resize(8 + 4); // the bottom row, then the middle row's first pixel and one byte
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{Black, Black, Red, Black, Blue, White}));
}

TEST_F(BmpDecoderTest, IndexBeyondThePaletteIsBlack) {
    BmpFixture f;
    f.width = 3;
    f.height = 1;
    f.bits = 8;
    f.palette = {Red, Green};
    f.pixels = {1, 5, 0, 0};
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{Green, Black, Red}));
}

TEST_F(BmpDecoderTest, TopDownRowsKeepTheirOrder) {
    BmpFixture f = TwoByTwo();
    f.height = -2;
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{Blue, White, Red, Green}));
}

// One pixel of 16 or 32 bits under masks, scaled so that each mask's largest value is 255.
struct MaskCase {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t headerSize;
    std::vector<std::uint32_t> masks;
    std::uint32_t pixel;
    Bgr expected;
};

const MaskCase maskCases[] = {
    {"BitFields8888", 32, BiBitFields, 40, {0xFF0000, 0xFF00, 0xFF}, 0x123456, {0x56, 0x34, 0x12}},
    {"ZeroMasksGiveBlack", 32, BiBitFields, 40, {0, 0, 0}, 0xFFFFFFFF, Black},
    {"FullWidthMask", 32, BiBitFields, 40, {0xFFFFFFFF, 0, 0}, 0x80000000, {0, 0, 128}},
    {"OneBitMasks", 16, BiBitFields, 40, {0x1, 0x2, 0x4}, 0x5, {255, 0, 255}},
    {"TenBitGreen", 32, BiBitFields, 40, {0, 0x3FF << 10, 0}, 512 << 10, {0, 128, 0}},
    {"Rgb565White", 16, BiBitFields, 40, {0xF800, 0x07E0, 0x001F}, 0xFFFF, White},
    {"Rgb565HalfGreen", 16, BiBitFields, 40, {0xF800, 0x07E0, 0x001F}, 0x0400, {0, 130, 0}},
    {"Default555White", 16, BiRgb, 40, {}, 0x7FFF, White},
    {"Default555IgnoresTopBit", 16, BiRgb, 40, {}, 0x8000, Black},
    {"Default555IgnoresHeaderMasks", 16, BiRgb, 124, {0xF800, 0x07E0, 0x001F}, 0x7C00, Red},
    {"Rgb32IgnoresFourthByte", 32, BiRgb, 40, {}, 0xAA112233, {0x33, 0x22, 0x11}},
    {"AlphaBitFieldsIgnoreAlpha",
     32,
     BiAlphaBitFields,
     40,
     {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
     0x80102030,
     {0x10, 0x20, 0x30}},
    {"V5MasksInsideTheHeader",
     32,
     BiBitFields,
     124,
     {0xFF000000, 0xFF0000, 0xFF00},
     0x11223344,
     {0x33, 0x22, 0x11}},
};

void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpMasks : public DecoderTestWithParam<MaskCase> {};

TEST_P(BmpMasks, ScaleEachChannelToEightBits) {
    const MaskCase& c = GetParam();
    BmpFixture f;
    f.width = 1;
    f.height = 1;
    f.bits = c.bits;
    f.compression = c.compression;
    f.headerSize = c.headerSize;
    f.masks = c.masks;
    AppendLittleEndian(f.pixels, c.pixel, 4);
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelAt(image, 0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(BmpDecoder, BmpMasks, ::testing::ValuesIn(maskCases), PrintedName());

// Run-length data, drawn from the bottom row up; pixels it does not reach stay black.
struct RunLengthCase {
    const char* name;
    std::uint32_t compression;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> data;
    std::vector<Bgr> expected; // top row first
};

// Index 0 is black, so that drawn pixels can be told from skipped ones.
const std::vector<Bgr> runPalette{Black, Red, Green, Blue, White, Gray};

const RunLengthCase runLengthCases[] = {
    {"Rle8EscapesAndClipping",
     BiRle8,
     4,
     3,
     {6, 1,             // six red: the row holds four, the rest is dropped, not wrapped
      0, 0,             // end of line
      0, 3, 2, 3, 4, 0, // absolute: green, blue, white, padding
      0, 2, 0, 1,       // delta: one row up
      1, 2,             // one green at x = 3
      0, 1,             // end of bitmap
      4, 3},            // after the end: not drawn
     {Black, Black, Black, Green, Green, Blue, White, Black, Red, Red, Red, Red}},
    {"Rle4AlternatesNibbles",
     BiRle4,
     5,
     2,
     {5, 0x12,          // red, green, red, green, red
      0, 0,             // end of line
      0, 3, 0x34, 0x50, // absolute: blue, white, gray
      0, 1},
     {Blue, White, Gray, Black, Black, Red, Green, Red, Green, Red}},
    {"DeltaPastTheTopEndsTheImage", BiRle8, 2, 2, {0, 2, 0, 5, 2, 1}, {Black, Black, Black, Black}},
    {"DeltaPastTheRightEdgeStaysInTheRow",
     BiRle8,
     2,
     2,
     {0, 2, 9, 0, 2, 1, 0, 0, 1, 2},
     {Green, Black, Black, Black}},
    {"AbsoluteRunCutByTheEndOfData", BiRle8, 3, 1, {0, 5, 1, 2}, {Red, Green, Black}},
    {"DataEndingWithoutEndOfBitmap", BiRle8, 3, 2, {2, 1}, {Black, Black, Black, Red, Red, Black}},
    {"Rle4AbsoluteRunCutShort", BiRle4, 4, 1, {0, 4, 0x12}, {Red, Green, Black, Black}},
};

void PrintTo(const RunLengthCase& c, std::ostream* out) {
    *out << c.name;
}

class BmpRunLength : public DecoderTestWithParam<RunLengthCase> {};

TEST_P(BmpRunLength, DrawsTheRunsItReaches) {
    const RunLengthCase& c = GetParam();
    BmpFixture f;
    f.width = c.width;
    f.height = c.height;
    f.bits = c.compression == BiRle8 ? 8 : 4;
    f.compression = c.compression;
    f.palette = runPalette;
    f.pixels = c.data;
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(BmpDecoder, BmpRunLength, ::testing::ValuesIn(runLengthCases),
                         PrintedName());

// Headers that describe no image this reader can decode safely: each is refused.
struct HostileHeader {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>& file);
};

const HostileHeader hostileHeaders[] = {
    {"WidthZero", [](auto& f) { PatchLittleEndian(f, WidthAt, 0, 4); }},
    {"WidthNegative", [](auto& f) { PatchLittleEndian(f, WidthAt, 0xFFFFFFFE, 4); }},
    {"HeightZero", [](auto& f) { PatchLittleEndian(f, HeightAt, 0, 4); }},
    {"HeightMostNegative", [](auto& f) { PatchLittleEndian(f, HeightAt, 0x80000000, 4); }},
    {"SidesBeyondTheCap",
     [](auto& f) {
         PatchLittleEndian(f, WidthAt, 100000, 4);
         PatchLittleEndian(f, HeightAt, 100000, 4);
     }},
    {"PixelOffsetPastTheEnd", [](auto& f) { PatchLittleEndian(f, PixelOffsetAt, 0xFFFFFFF0, 4); }},
    {"PixelOffsetAtTheEnd", [](auto& f) { PatchLittleEndian(f, PixelOffsetAt, f.size(), 4); }},
    {"PixelOffsetInsideTheHeaders", [](auto& f) { PatchLittleEndian(f, PixelOffsetAt, 20, 4); }},
    {"HeaderSizeZero", [](auto& f) { PatchLittleEndian(f, HeaderSizeAt, 0, 4); }},
    {"HeaderSizeUnknown", [](auto& f) { PatchLittleEndian(f, HeaderSizeAt, 41, 4); }},
    {"HeaderSizeHuge", [](auto& f) { PatchLittleEndian(f, HeaderSizeAt, 0xFFFFFFFF, 4); }},
    {"BitCountZero", [](auto& f) { PatchLittleEndian(f, BitCountAt, 0, 2); }},
    {"BitCountThree", [](auto& f) { PatchLittleEndian(f, BitCountAt, 3, 2); }},
    {"EightBitsWithoutRoomForAPalette", [](auto& f) { PatchLittleEndian(f, BitCountAt, 8, 2); }},
    {"BitCount64", [](auto& f) { PatchLittleEndian(f, BitCountAt, 64, 2); }},
    {"JpegInside", [](auto& f) { PatchLittleEndian(f, CompressionAt, 4, 4); }},
    {"PngInside", [](auto& f) { PatchLittleEndian(f, CompressionAt, 5, 4); }},
    {"CompressionUnknown", [](auto& f) { PatchLittleEndian(f, CompressionAt, 0x12345678, 4); }},
    {"Rle8On24Bits", [](auto& f) { PatchLittleEndian(f, CompressionAt, BiRle8, 4); }},
    {"BitFieldsOn24Bits", [](auto& f) { PatchLittleEndian(f, CompressionAt, BiBitFields, 4); }},
    {"CutInsideTheInfoHeader", [](auto& f) { f.resize(30); }},
    {"CutAfterTheFileHeader", [](auto& f) { f.resize(14); }},
    {"OnlyTheSignature", [](auto& f) { f.resize(2); }},
};

void PrintTo(const HostileHeader& c, std::ostream* out) {
    *out << c.name;
}

class BmpHostileHeader : public DecoderTestWithParam<HostileHeader> {};

TEST_P(BmpHostileHeader, IsRefused) {
    std::vector<std::uint8_t> file = Encode(TwoByTwo());
    ASSERT_NE(Read(file, "intact.bmp"), 0u);
    GetParam().damage(file);
    EXPECT_EQ(Read(file), 0u);
}

INSTANTIATE_TEST_SUITE_P(BmpDecoder, BmpHostileHeader, ::testing::ValuesIn(hostileHeaders),
                         PrintedName());

TEST_F(BmpDecoderTest, FileStartingWithBmThatTheBmpReaderRefusesFails) {
    // Its third byte makes it a TGA file of type 2 to every other reader.
    std::vector<std::uint8_t> file(18 + 3 * 4, 0x01);
    file[0] = 'B';
    file[1] = 'M';
    file[2] = 2;
    file[16] = 24;
    file[17] = 0;
    EXPECT_EQ(Read(file), 0u);
    file[0] = 'X';
    EXPECT_NE(Read(file), 0u) << "the same bytes without \"BM\" are a TGA file";
}

TEST_F(BmpDecoderTest, LoadsWhateverItsName) {
    const std::vector<std::uint8_t> file = Encode(TwoByTwo());
    for (const char* name : {"picture.png", "picture.tga", "picture.jpg", "picture"}) {
        const Image image = Read(file, name);
        ASSERT_NE(image, 0u) << name;
        EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{Red, Green, Blue, White})) << name;
    }
}

} // namespace
} // namespace bildorax::test
