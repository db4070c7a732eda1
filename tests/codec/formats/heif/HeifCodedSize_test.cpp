// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF reader checks the size the AV1 or HEVC stream itself declares, and what libheif holds
// while decoding a grid, before anything is decoded. The fixtures are real streams in files built
// around them; the bombs among them are made here and decoded by nothing.

#include "DecoderFixtures.h"
#include "HeifFiles.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/MemoryBudget.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bildorax::test {
namespace {

// Writes bits most significant first, as the codecs' headers are read.
class BitWriter {
public:
    void Put(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (bit_ % 8 == 0)
                bytes_.push_back(0);
            const std::uint64_t bit = i < 64 ? (value >> i) & 1 : 0;
            bytes_.back() |= static_cast<std::uint8_t>(bit << (7 - bit_ % 8));
            ++bit_;
        }
    }
    // Exp-Golomb, as HEVC's ue(v).
    void Golomb(std::uint64_t value) {
        int length = 0;
        while ((value + 1) >> (length + 1) != 0)
            ++length;
        Put(0, length);
        Put(value + 1, length + 1);
    }
    FileBytes Bytes() const { return bytes_; }

private:
    FileBytes bytes_;
    int bit_ = 0;
};

// An AV1 sequence header OBU (with its header and size) for a width x height 8-bit 4:2:0 still
// picture.
FileBytes Av1SequenceHeader(std::uint32_t width, std::uint32_t height) {
    BitWriter bits;
    bits.Put(0, 3);  // seq_profile
    bits.Put(3, 2);  // still_picture, reduced_still_picture_header
    bits.Put(31, 5); // seq_level_idx
    bits.Put(15, 4);
    bits.Put(15, 4);
    bits.Put(width - 1, 16);
    bits.Put(height - 1, 16);
    bits.Put(0, 6); // superblocks and filters off
    bits.Put(0, 4); // 8 bits, not monochrome, no colour description, limited range
    bits.Put(0, 4); // chroma sample position, uv delta q, film grain
    bits.Put(1, 1); // trailing bits
    FileBytes obu{0x0A, static_cast<std::uint8_t>(bits.Bytes().size())};
    Append(obu, bits.Bytes());
    return obu;
}

// An HEVC sequence parameter set NAL unit for a width x height 8-bit 4:2:0 picture, with the
// emulation prevention bytes its many zero bytes need.
FileBytes HevcSequenceParameters(std::uint32_t width, std::uint32_t height) {
    BitWriter bits;
    bits.Put(0, 4); // sps_video_parameter_set_id
    bits.Put(0, 3); // one sub-layer
    bits.Put(1, 1);
    bits.Put(0, 96); // profile, tier and level
    bits.Golomb(0);  // sps_seq_parameter_set_id
    bits.Golomb(1);  // 4:2:0
    bits.Golomb(width);
    bits.Golomb(height);
    bits.Put(0, 1); // no conformance window
    bits.Golomb(0);
    bits.Golomb(0);
    bits.Golomb(4);
    bits.Put(1, 1);
    for (int i = 0; i < 3; ++i)
        bits.Golomb(0);
    bits.Golomb(0); // 8 x 8 minimum coding blocks
    bits.Put(1, 1);
    FileBytes nal{0x42, 0x01};
    int zeros = 0;
    for (const std::uint8_t byte : bits.Bytes()) {
        if (zeros >= 2 && byte <= 3) {
            nal.push_back(3);
            zeros = 0;
        }
        nal.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return nal;
}

// The tile's 'hvcC' with one more parameter set array, holding `nal`.
FileBytes WithHevcParameterSet(const FileBytes& hvcC, const FileBytes& nal) {
    FileBytes payload(hvcC.begin() + 8, hvcC.end());
    ++payload[22];
    Append(payload, 0x21, 1);
    Append(payload, 1, 2);
    Append(payload, nal.size(), 2);
    Append(payload, nal);
    return Box("hvcC", payload);
}

class HeifCodedSizeTest : public DecoderTest {
protected:
    // A 64 x 64 AVIF written by the project's own writer.
    CodedTile Av1Tile() {
        const Image blank = CreateBlankImage(64, 64);
        const std::string path = folder_.file("tile.avif");
        EXPECT_NE(WriteImageFile(blank, path.c_str(), AvifFormatTag, 50), 0);
        ReleaseImage(blank);
        return PrimaryTile(ReadBytes(path));
    }
    static CodedTile HevcTile(const char* name) {
        return PrimaryTile(ReadBytes(TestDataPath(std::string("heif/") + name)));
    }
    void ExpectRefused(const FileBytes& file, const std::string& reason) {
        EXPECT_EQ(Read(file), 0u);
        EXPECT_EQ(ImageFailureReason(), reason);
    }
    void ExpectLoads(const FileBytes& file, std::int32_t width, std::int32_t height) {
        const Image image = Read(file);
        ASSERT_NE(image, 0u) << ImageFailureReason();
        EXPECT_EQ(CurrentImageWidth(), width);
        EXPECT_EQ(CurrentImageHeight(), height);
        ReleaseImage(image);
    }

private:
    TempDir folder_;
};

// AV1 sizes are whole samples; decoders work on 8 x 8 blocks, so a stream up to 7 samples
// larger than stated fits the same buffers. Anything else is a file that lies about its size.
TEST_F(HeifCodedSizeTest, Av1StreamMustHaveTheStatedSize) {
    const CodedTile tile = Av1Tile();
    ASSERT_EQ(tile.Type, "av01");
    ExpectLoads(HeifFile(tile, 64, 64), 64, 64);
    ExpectLoads(HeifFile(tile, 60, 57), 64, 64);
    ExpectRefused(HeifFile(tile, 56, 64),
                  "damaged: its AV1 data is 64 x 64 pixels where the file says 56 x 64");
    ExpectRefused(HeifFile(tile, 128, 128),
                  "damaged: its AV1 data is 64 x 64 pixels where the file says 128 x 128");
}

// A 6 KB file stating 64 x 64 around a 16384 x 16384 stream, which the decoder would make at
// 3.3 GB: refused from the sequence header, wherever it is, before anything is decoded.
TEST_F(HeifCodedSizeTest, Av1SequenceHeaderIsCheckedInTheConfigurationAndInTheStream) {
    CodedTile tile = Av1Tile();
    const FileBytes configHeader(tile.ConfigBox.begin() + 8, tile.ConfigBox.begin() + 12);
    const FileBytes bomb = Av1SequenceHeader(16384, 16384);
    const std::string refused =
        "damaged: its AV1 data is 16384 x 16384 pixels where the file says 64 x 64";

    CodedTile inConfig = tile;
    FileBytes config = configHeader;
    Append(config, bomb);
    inConfig.ConfigBox = Box("av1C", config);
    ExpectRefused(HeifFile(inConfig, 64, 64), refused);

    // An 'av1C' without configuration OBUs exists in the wild: the stream's own header counts.
    CodedTile inStream = tile;
    inStream.ConfigBox = Box("av1C", configHeader);
    ExpectLoads(HeifFile(inStream, 64, 64), 64, 64);
    inStream.Data = bomb;
    Append(inStream.Data, tile.Data);
    ExpectRefused(HeifFile(inStream, 64, 64), refused);

    inStream.Data = tile.Data;
    inStream.Data.resize(1);
    ExpectRefused(HeifFile(inStream, 64, 64), "its AV1 data declares no readable picture size");
}

// HEVC codes whole minimum coding blocks (8 samples here) and crops them with its conformance
// window: this 64 x 104 picture is cropped to 64 x 100. The file states the cropped size, or the
// coded one short of a block.
TEST_F(HeifCodedSizeTest, HevcParameterSetMustHaveTheStatedSize) {
    const CodedTile tile = HevcTile("pillowheif-L_12__29x100.heif");
    ASSERT_EQ(tile.Type, "hvc1");
    ASSERT_EQ(tile.Width, 64u);
    ExpectLoads(HeifFile(tile, 64, 100), 64, 100);
    ExpectLoads(HeifFile(tile, 57, 97), 64, 100);
    ExpectRefused(HeifFile(tile, 56, 100),
                  "damaged: its HEVC data is 64 x 104 pixels where the file says 56 x 100");
    ExpectRefused(HeifFile(tile, 64, 112),
                  "damaged: its HEVC data is 64 x 104 pixels where the file says 64 x 112");

    CodedTile bomb = tile;
    bomb.ConfigBox = WithHevcParameterSet(tile.ConfigBox, HevcSequenceParameters(16384, 16384));
    ExpectRefused(HeifFile(bomb, 64, 100),
                  "damaged: its HEVC data is 16384 x 16384 pixels where the file says 64 x 100");
    bomb.ConfigBox = WithHevcParameterSet(tile.ConfigBox, HevcSequenceParameters(40000, 40000));
    ExpectRefused(HeifFile(bomb, 64, 100),
                  "larger than the pixel limit: its HEVC data is 40000 x 40000 pixels");
}

// Each tile of a grid, and each layer of an overlay, is checked, once however often it is named.
TEST_F(HeifCodedSizeTest, GridTilesAndOverlayLayersAreChecked) {
    CodedTile tile = HevcTile("pillowheif-RGB_10__128x128.heif");
    ExpectLoads(HeifFile(tile, 256, 384, 3, 2), 256, 384);
    ExpectLoads(HeifFile(tile, 256, 384, 1, 2, true), 256, 384);
    tile.Width = tile.Height = 64;
    const std::string refused =
        "damaged: its HEVC data is 128 x 128 pixels where the file says 64 x 64";
    ExpectRefused(HeifFile(tile, 128, 192, 3, 2), refused);
    ExpectRefused(HeifFile(tile, 128, 192, 1, 2, true), refused);
}

// A 10752 x 10752 grid naming one 10-bit tile 7056 times is a 40 KB file: libheif would hold
// its planes, a converted copy and its intermediate pictures, more than 2 GB, where only the
// converted copy (0.7 GB) was counted. It is refused before decoding.
TEST_F(HeifCodedSizeTest, GridCountsWhatLibheifHoldsWhileDecoding) {
    const CodedTile tile = HevcTile("pillowheif-RGB_10__128x128.heif");
    const FileBytes grid = HeifFile(tile, 10752, 10752, 84, 84);
    ExpectRefused(grid, MemoryLimitFailure);
    EXPECT_EQ(ImageMemoryInUse(), 0u);
}

// An HEVC stream whose NAL unit declares no bytes asks an item in 'idat' for none, and gets
// none, the sanitizers watching; a fuzzed file found it.
TEST(HeifItemData, ComesInPiecesOfWhatIsAskedForAndThere) {
    const std::uint8_t idat[] = {1, 2, 3, 4, 5};
    HeifItems items;
    items.Idat = {idat, sizeof idat};
    items.Locations[1] = {1, {{1, 0}}};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    ASSERT_TRUE(file);
    EXPECT_TRUE(ReadItemData(file.get(), items, 1, 0, 0).empty());
    EXPECT_EQ(ReadItemData(file.get(), items, 1, 1, 2), (std::vector<std::uint8_t>{3, 4}));
    EXPECT_EQ(ReadItemData(file.get(), items, 1, 2, 9), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(ReadItemData(file.get(), items, 2, 0, 1).empty());
}

} // namespace
} // namespace bildorax::test
