// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"
#include "LittleEndian.h"

#include <algorithm>

namespace bildorax::test {
namespace {

// Checks which TGA files the image reader takes and where each stored pixel ends up. A test either
// loads a sample and compares its checksum with a reference, or fills in a TgaFixture, turns it
// into bytes with Encode and hands them to Read. An image handle of 0 means the file was refused;
// otherwise the pixels are compared top row first. The parameterised suites pair a small case
// struct with a PrintTo that describes it and a list of cases.
constexpr Bgr Black{0, 0, 0};
// Distinct colours, stored as B,G,R bytes in 24-bit pixel data.
constexpr Bgr A{10, 20, 30};
constexpr Bgr B{40, 50, 60};
constexpr Bgr C{70, 80, 90};
constexpr Bgr D{100, 110, 120};
constexpr Bgr E{130, 140, 150};
constexpr Bgr F{160, 170, 180};

// Values of the header's image type byte, the two types that load. Bit 3 is what tells 10 from 2.
constexpr std::uint8_t Uncompressed = 2;
constexpr std::uint8_t RunLength = 10;
// Bits 5 and 4 of the descriptor byte. Without bit 5 the first stored row is the bottom one.
constexpr std::uint8_t TopRowFirst = 0x20;
constexpr std::uint8_t RightToLeft = 0x10;

// The defaults describe a 1 x 1 uncompressed 24-bit image, so a test sets only the fields it is
// about. Nothing ties data to the size or depth: it is written as given, which lets tests store
// too little or too much.
struct TgaFixture {
    std::uint8_t type = Uncompressed;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t depth = 24;
    std::uint8_t descriptor = 0;
    std::uint8_t idLength = 0;
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapBits = 0;
    std::vector<std::uint8_t> data; // pixel data as stored
};

// The header, then an image ID and colour map of filler bytes that a misplaced read would show.
std::vector<std::uint8_t> Encode(const TgaFixture& f) {
    // The second byte, the colour map type, is derived: 1 when the map has entries, otherwise 0.
    // With the fields below the header comes to 18 bytes, multi-byte values low byte first.
    std::vector<std::uint8_t> file{f.idLength, f.colourMapLength != 0, f.type};
    AppendLittleEndian(file, 0, 2);
    AppendLittleEndian(file, f.colourMapLength, 2);
    file.push_back(f.colourMapBits);
    AppendLittleEndian(file, 0, 4); // origin
    AppendLittleEndian(file, f.width, 2);
    AppendLittleEndian(file, f.height, 2);
    file.push_back(f.depth);
    file.push_back(f.descriptor);
    // Entry sizes round up to whole bytes: 5 entries of 15 bits take 5 * ((15 + 7) / 8) = 10
    // bytes. A map length of 0 adds nothing, whatever the entry size.
    file.insert(file.end(), f.idLength + f.colourMapLength * ((f.colourMapBits + 7) / 8), 0xCC);
    file.insert(file.end(), f.data.begin(), f.data.end());
    return file;
}

// Adds three bytes a pixel in the order blue, green, red, so it suits 24-bit data only. Run-length
// packet headers have to be pushed separately, before their pixels.
void Append(std::vector<std::uint8_t>& data, std::initializer_list<Bgr> pixels) {
    for (const Bgr& p : pixels)
        data.insert(data.end(), {p.b, p.g, p.r});
}

class TgaReference : public DecoderTestWithParam<PixelReference> {};

TEST_P(TgaReference, DecodesLikeAnIndependentDecoder) {
    const PixelReference& reference = GetParam();
    const Image image = ReadImageFile(TestDataPath("tga/" + reference.file).c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), reference.width);
    EXPECT_EQ(CurrentImageHeight(), reference.height);
    // The checksum stands for the whole picture, so a flipped or shifted image fails here although
    // its size is right.
    EXPECT_EQ(PixelChecksum(image), reference.crc) << "reference: " << reference.madeBy;
}

INSTANTIATE_TEST_SUITE_P(TgaSamples, TgaReference, ::testing::ValuesIn(LoadPixelReferences("tga")),
                         PrintedName());

class TgaRefusedSample : public DecoderTestWithParam<const char*> {};

TEST_P(TgaRefusedSample, FailsToLoad) {
    EXPECT_EQ(ReadImageFile(TestDataPath(std::string("tga/") + GetParam()).c_str()), 0u);
}

// Colour-mapped and gray images, plain and run-length encoded: types 1, 3, 9 and 11.
INSTANTIATE_TEST_SUITE_P(TgaSamples, TgaRefusedSample,
                         ::testing::Values("irs-b5-cmap.tga", "UBW8.TGA", "CCM8.TGA", "CBW8.TGA"),
                         [](const auto& info) { return CaseName(info.param); });

class TgaImageType : public DecoderTestWithParam<int> {};

TEST_P(TgaImageType, OnlyTrueColourTypesLoad) {
    TgaFixture f;
    f.type = static_cast<std::uint8_t>(GetParam());
    // The run-length form needs a packet header: 0x80 has the run bit set and a count of 0, which
    // means one pixel. Both forms therefore hold the same single pixel 1, 2, 3.
    f.data = f.type == RunLength ? std::vector<std::uint8_t>{0x80, 1, 2, 3}
                                 : std::vector<std::uint8_t>{1, 2, 3};
    const Image image = Read(Encode(f));
    if (f.type == Uncompressed || f.type == RunLength) {
        ASSERT_NE(image, 0u);
        EXPECT_EQ(PixelAt(image, 0, 0), (Bgr{1, 2, 3}));
    } else {
        EXPECT_EQ(image, 0u);
    }
}

// The neighbours of both accepted types are included, 1 and 3 around 2, 9 and 11 around 10, so a
// test of a single bit or a range in the reader would show.
INSTANTIATE_TEST_SUITE_P(TgaDecoder, TgaImageType,
                         ::testing::Values(0, 1, 2, 3, 9, 10, 11, 32, 33, 255));

// A 2x2 image stored A B, C D, as plain or run-length data with each descriptor.
struct Orientation {
    std::uint8_t type;
    std::uint8_t descriptor;
    std::vector<Bgr> expected; // top row first
};

// The int conversions matter: a std::uint8_t would be streamed as a character. The text, such as
// Type2Descriptor32, keeps to letters and digits, as GoogleTest demands of parameter names.
void PrintTo(const Orientation& o, std::ostream* out) {
    *out << "Type" << int{o.type} << "Descriptor" << int{o.descriptor};
}

class TgaOrientation : public DecoderTestWithParam<Orientation> {};

// Four different colours make any flip visible: a vertical one swaps A B with C D, a horizontal
// one would give B A.
TEST_P(TgaOrientation, FollowsBitFiveAndIgnoresBitFour) {
    const Orientation& o = GetParam();
    TgaFixture f;
    f.type = o.type;
    f.width = 2;
    f.height = 2;
    f.descriptor = o.descriptor;
    if (o.type == RunLength)
        f.data.push_back(3); // one raw packet of four pixels
    Append(f.data, {A, B, C, D});
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), o.expected);
}

// Expected pixels are listed top row first, so a file whose first row A B belongs at the bottom
// reads C D, A B.
const std::vector<Bgr> firstRowAtTheBottom{C, D, A, B};
const std::vector<Bgr> firstRowAtTheTop{A, B, C, D};

// The last case also sets the descriptor's low four bits, which must not change the picture
// either.
INSTANTIATE_TEST_SUITE_P(
    TgaDecoder, TgaOrientation,
    ::testing::Values(Orientation{Uncompressed, 0, firstRowAtTheBottom},
                      Orientation{Uncompressed, TopRowFirst, firstRowAtTheTop},
                      Orientation{Uncompressed, RightToLeft, firstRowAtTheBottom},
                      Orientation{Uncompressed, TopRowFirst | RightToLeft, firstRowAtTheTop},
                      Orientation{RunLength, 0, firstRowAtTheBottom},
                      Orientation{RunLength, TopRowFirst, firstRowAtTheTop},
                      Orientation{RunLength, RightToLeft | 0x0F, firstRowAtTheBottom}),
    PrintedName());

using TgaDecoderTest = DecoderTest;

// The packets hold 7 + 4 + 4 = 15 pixels, exactly 5 x 3. In stored order the rows are A A A A A,
// then A A B C D, then E F F F F, so both row ends fall inside a packet.
TEST_F(TgaDecoderTest, RunLengthRowsOfOddWidthEndUpUprightAndPadded) {
    TgaFixture f;
    f.type = RunLength;
    f.width = 5;
    f.height = 3;
    // Packets across row ends: a run of seven, four raw pixels, a run of four.
    f.data.push_back(0x80 | 6);
    Append(f.data, {A});
    // A header without the run bit announces its value plus one literal pixels, here four.
    f.data.push_back(3);
    Append(f.data, {B, C, D, E});
    f.data.push_back(0x80 | 3);
    Append(f.data, {F});
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{E, F, F, F, F, // last row stored, on top
                                                 A, A, B, C, D, //
                                                 A, A, A, A, A}));
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    // The loop goes one row past the picture on purpose: y = 3 checks a whole further stride of
    // bytes. The buffer must therefore hold at least four strides for this 3-row image.
    for (std::int32_t y = 0; y <= 3; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * pixels.stride();
        // Picture rows are checked from byte 15, after five pixels of three bytes; the extra row
        // is checked from its first byte.
        const std::size_t end = y < 3 ? 3 * 5 : 0;
        EXPECT_TRUE(std::all_of(row + end, row + pixels.stride(), [](auto v) { return v == 0; }))
            << "row " << y << " has bytes beyond its pixels";
    }
}

// Blue sits in bits 0 to 4, green in 5 to 9 and red in 10 to 14. A full channel gives 31 << 3 =
// 248, not 255, as the low three bits stay zero. Bit 15 has no effect: 0x7FFF and 0xFFFF give the
// same colour, and 0x8000 is black.
TEST_F(TgaDecoderTest, SixteenBitChannelsKeepFiveBitsInTheHighBits) {
    TgaFixture f;
    f.depth = 16;
    f.width = 6;
    for (std::uint32_t v : {0x7FFFu, 0xFFFFu, 0x8000u, 0x001Fu, 0x03E0u, 0x7C00u})
        AppendLittleEndian(f.data, v, 2);
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(
        PixelsOf(image),
        (std::vector<Bgr>{
            {248, 248, 248}, {248, 248, 248}, {0, 0, 0}, {248, 0, 0}, {0, 248, 0}, {0, 0, 248}}));
}

// The fourth bytes are 0xFF and 0, so treating them as opacity would change one of the two pixels.
TEST_F(TgaDecoderTest, ThirtyTwoBitPixelsDropTheirFourthByte) {
    TgaFixture f;
    f.depth = 32;
    f.width = 2;
    f.data = {1, 2, 3, 0xFF, 4, 5, 6, 0};
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), (std::vector<Bgr>{{1, 2, 3}, {4, 5, 6}}));
}

// Accepted, but depths that are not decoded write nothing: the image stays black.
struct UndecodedDepth {
    std::uint8_t type;
    std::uint8_t depth;
};

void PrintTo(const UndecodedDepth& d, std::ostream* out) {
    *out << "Type" << int{d.type} << "Depth" << int{d.depth};
}

class TgaUndecodedDepth : public DecoderTestWithParam<UndecodedDepth> {};

TEST_P(TgaUndecodedDepth, LoadsBlack) {
    TgaFixture f;
    f.type = GetParam().type;
    f.depth = GetParam().depth;
    f.width = 3;
    f.height = 2;
    // Six pixels need 24 bytes even at 32 bits, so 64 non-zero bytes rule out that the image is
    // black merely for lack of data.
    f.data.assign(64, 0x7F);
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), std::vector<Bgr>(6, Black));
}

// Depth 16 is listed for run-length data only; uncompressed 16-bit pixels are decoded, as the test
// of five-bit channels shows.
INSTANTIATE_TEST_SUITE_P(TgaDecoder, TgaUndecodedDepth,
                         ::testing::Values(UndecodedDepth{Uncompressed, 15},
                                           UndecodedDepth{Uncompressed, 8},
                                           UndecodedDepth{Uncompressed, 0},
                                           UndecodedDepth{RunLength, 16},
                                           UndecodedDepth{RunLength, 15}),
                         PrintedName());

// The image ID and the colour map, whatever its entry size, are skipped before the pixels.
struct SkippedBytes {
    std::uint8_t idLength;
    std::uint16_t colourMapLength;
    std::uint8_t colourMapBits;
};

void PrintTo(const SkippedBytes& s, std::ostream* out) {
    *out << "Id" << int{s.idLength} << "Map" << s.colourMapLength << "x" << int{s.colourMapBits};
}

class TgaSkippedBytes : public DecoderTestWithParam<SkippedBytes> {};

// The single pixel starts at 18 bytes plus the ID plus the map: for an ID of 3 and two 24-bit
// entries at 18 + 3 + 6 = 27. Starting too early would give filler bytes instead of A.
TEST_P(TgaSkippedBytes, PixelsStartAfterThem) {
    TgaFixture f;
    f.idLength = GetParam().idLength;
    f.colourMapLength = GetParam().colourMapLength;
    f.colourMapBits = GetParam().colourMapBits;
    Append(f.data, {A});
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelAt(image, 0, 0), A);
}

// Covers the longest ID one byte can state, 15-bit entries that take two bytes like 16-bit ones,
// and an entry size without entries, which skips nothing.
INSTANTIATE_TEST_SUITE_P(TgaDecoder, TgaSkippedBytes,
                         ::testing::Values(SkippedBytes{255, 0, 24}, SkippedBytes{3, 2, 24},
                                           SkippedBytes{0, 5, 15}, SkippedBytes{0, 5, 16},
                                           SkippedBytes{1, 3, 32}, SkippedBytes{0, 0, 24}),
                         PrintedName());

// Data that ends early: what is there is decoded, the rest stays black.
struct CutShort {
    const char* name;
    std::uint8_t type;
    std::vector<std::uint8_t> data;
    std::vector<Bgr> expected; // 3x2, top row first, first stored row at the bottom
};

// The cut is counted in bytes, not pixels, and must not exceed three times the number of pixels,
// or the unsigned size would wrap around.
std::vector<std::uint8_t> Bytes(std::initializer_list<Bgr> pixels, std::size_t cut = 0) {
    std::vector<std::uint8_t> data;
    Append(data, pixels);
    data.resize(data.size() - cut);
    return data;
}

// Strings packet headers and pixel bytes together; a part such as {4} is one header byte.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// PlainMidPixel keeps 15 - 2 = 13 bytes: A to D are whole, and the lone byte of E is dropped.
// Header 4 promises five raw pixels, the last again incomplete. 0x81 repeats A twice, while 0x82
// wants a run of three but has two bytes of its pixel, so nothing is written for it. 0xFF and 0x7F
// announce 128 pixels, of which only the six that fit are used.
const CutShort cutShortCases[] = {
    {"PlainMidPixel", Uncompressed, Bytes({A, B, C, D, E}, 2), {D, Black, Black, A, B, C}},
    {"PlainNoPixels", Uncompressed, {}, std::vector<Bgr>(6, Black)},
    {"RawPacketMidPixel",
     RunLength,
     Join({{4}, Bytes({A, B, C, D, E}, 1)}),
     {D, Black, Black, A, B, C}},
    {"RunPacketWithoutItsPixel",
     RunLength,
     Join({{0x81}, Bytes({A}), {0x82, 1, 2}}),
     {Black, Black, Black, A, A, Black}},
    {"RunPastTheLastPixel", RunLength, Join({{0xFF}, Bytes({A}), {0xFF}, Bytes({B})}),
     std::vector<Bgr>(6, A)},
    {"RawPastTheLastPixel",
     RunLength,
     Join({{0x7F}, Bytes({A, B, C, D, E, F, A, B})}),
     {D, E, F, A, B, C}},
};

void PrintTo(const CutShort& c, std::ostream* out) {
    *out << c.name;
}

class TgaCutShort : public DecoderTestWithParam<CutShort> {};

TEST_P(TgaCutShort, DecodesWhatIsThere) {
    const CutShort& c = GetParam();
    TgaFixture f;
    f.type = c.type;
    f.width = 3;
    f.height = 2;
    f.data = c.data;
    const Image image = Read(Encode(f));
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelsOf(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TgaDecoder, TgaCutShort, ::testing::ValuesIn(cutShortCases),
                         PrintedName());

TEST_F(TgaDecoderTest, HeaderCutShortFails) {
    TgaFixture f;
    Append(f.data, {A});
    std::vector<std::uint8_t> file = Encode(f);
    // One byte less than the header's 18, so the descriptor is missing.
    file.resize(17);
    EXPECT_EQ(Read(file), 0u);
}

TEST_F(TgaDecoderTest, EmptyOrOversizedImageFails) {
    // At three bytes a pixel the largest size would need about 12.9 GB, more than 32-bit
    // arithmetic can count. Missing pixel data alone does not make a file fail, so these refusals
    // come from the size.
    for (auto [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{65535, 65535}}) {
        TgaFixture f;
        f.width = static_cast<std::uint16_t>(width);
        f.height = static_cast<std::uint16_t>(height);
        Append(f.data, {A});
        EXPECT_EQ(Read(Encode(f)), 0u) << width << " x " << height;
    }
}

TEST_F(TgaDecoderTest, AnyFileWhoseThirdByteIsTwoOrTenIsTakenForTga) {
    for (std::uint8_t type : {Uncompressed, RunLength}) {
        // With every other byte 1, width and height both read 0x0101 = 257. The first byte, 'Z',
        // claims a 90-byte image ID in a 40-byte file, so no pixels are left to read, yet the
        // image loads.
        std::vector<std::uint8_t> file(40, 0x01);
        file[0] = 'Z';
        file[2] = type;
        const Image image = Read(file, "notes.txt");
        ASSERT_NE(image, 0u) << int{type};
        EXPECT_EQ(CurrentImageWidth(), 0x0101);
        EXPECT_EQ(CurrentImageHeight(), 0x0101);
    }
}

TEST_F(TgaDecoderTest, CursorAndIconFilesFail) {
    // A cursor's third byte is 2: without the check it would be a 1 x 40 TGA image.
    std::vector<std::uint8_t> cursor{0, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 0, 22, 0};
    // The directory entry gives 40 bytes of data at offset 22, which end exactly at 62, so the
    // entry fits the file.
    cursor.resize(62, 0);
    EXPECT_EQ(Read(cursor, "pointer.cur"), 0u);
    std::vector<std::uint8_t> icon = cursor;
    // Type 1 marks an icon directory. Read as a TGA type it would be refused as well.
    icon[2] = 1;
    EXPECT_EQ(Read(icon, "symbol.ico"), 0u);
    cursor[4] = 0; // no entries: not a cursor after all, so a TGA file
    EXPECT_NE(Read(cursor, "pointer.cur"), 0u);
}

// Type 2 with a colour map length but no colour map starts like a cursor directory; its
// "entry" points far past the file's end, so the TGA rule decides.
TEST_F(TgaDecoderTest, TrueColourWithAColourMapLengthIsNoCursor) {
    // Read as a cursor directory, bytes 4 and 5 would mean 512 entries. Read as TGA, this is a 2 x
    // 2 image of 24 bits with its top row first, a colour map type of 0 and a map length of 2.
    std::vector<std::uint8_t> file{0, 0, 2, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20};
    file.resize(file.size() + 6, 0); // the unused colour map: two entries of 3 bytes
    for (std::uint8_t level : {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120})
        file.push_back(level);
    const Image image = Read(file, "map.tga");
    ASSERT_NE(image, 0u);
    EXPECT_EQ(CurrentImageWidth(), 2);
    // The six map bytes are skipped although the map type is 0; otherwise this pixel would be
    // black.
    EXPECT_EQ(PixelAt(image, 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(PixelAt(image, 1, 1), (Bgr{100, 110, 120}));
}

TEST_F(TgaDecoderTest, LoadsWhateverItsName) {
    const std::vector<std::uint8_t> file = ReadBytes(TestDataPath("tga/CTC24.TGA"));
    const std::vector<PixelReference> references = LoadPixelReferences("tga");
    const auto reference = std::find_if(references.begin(), references.end(),
                                        [](const auto& r) { return r.file == "CTC24.TGA"; });
    // The loop below dereferences the iterator, so a missing reference has to stop the test here.
    ASSERT_NE(reference, references.end());
    // The same bytes go in under names of other formats and without an extension, so only the
    // content can decide.
    for (const char* name : {"picture.bmp", "picture.jpg", "picture.png", "picture"}) {
        const Image image = Read(file, name);
        ASSERT_NE(image, 0u) << name;
        EXPECT_EQ(PixelChecksum(image), reference->crc) << name;
    }
}

} // namespace
} // namespace bildorax::test
