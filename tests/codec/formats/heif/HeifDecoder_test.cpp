// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF and AVIF reader's guards; the pixels of its fixtures are checked against heif-convert
// in ReaderReferences_test.cpp.

#include "DecoderFixtures.h"
#include "codec/layer/CodecTables.h"
#include "codec/layer/ImageFailure.h"
#include "codec/metadata/ExifBlock.h"
#include "codec/metadata/ImageMetadata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

namespace bildorax::test {
namespace {

class HeifDecoderTest : public DecoderTest {};

// The sides of the image size property (ispe) set to `width` x `height`.
std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> bytes, std::uint32_t width,
                                           std::uint32_t height) {
    const char ispe[] = "ispe";
    const auto at = std::search(bytes.begin(), bytes.end(), ispe, ispe + 4);
    EXPECT_NE(at, bytes.end());
    // After the type come the box's version and flags, then the two sides, big-endian.
    std::uint8_t* sides = &*at + 8;
    for (int i = 0; i < 4; ++i) {
        sides[i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        sides[4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
}

// libheif checks every item's declared size while it reads the boxes, before any decoding.
TEST_F(HeifDecoderTest, RefusesAnImageBeyondTheLayersCapFromItsHeader) {
    const std::vector<std::uint8_t> bytes =
        ReadBytes(TestDataPath("heif/libavif-draw_points_idat.avif"));
    EXPECT_NE(Read(WithDeclaredSize(bytes, 33, 11)), 0u);
    EXPECT_EQ(Read(WithDeclaredSize(bytes, 18918, 18918)), 0u);
    EXPECT_EQ(Read(WithDeclaredSize(bytes, 100000, 1)), 0u);
    EXPECT_EQ(Read(WithDeclaredSize(bytes, 0xFFFFFFFF, 0xFFFFFFFF)), 0u);
}

// libheif decodes an image whole or not at all: a file it cannot decode fails instead of
// loading black.
TEST_F(HeifDecoderTest, FileCutInItsCodedDataFails) {
    EXPECT_EQ(ReadImageFile(TestDataPath("heif/broken/pillowheif-truncated.heic").c_str()), 0u);
    const std::vector<std::uint8_t> whole = ReadBytes(TestDataPath("heif/kde-orientation6.heic"));
    for (std::size_t length :
         {std::size_t{0}, std::size_t{12}, std::size_t{40}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)}), 0u);
    }
}

// The primary image's ICC profile, EXIF and XMP are told beside the pixels; its EXIF orientation
// is not, and the EXIF says 1, since libheif has already turned the picture by the file's own
// rotation.
TEST_F(HeifDecoderTest, TellsProfileExifAndXmpButNoOrientation) {
    const std::string path = TestDataPath("heif/kde-orientation6.heic");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    ASSERT_TRUE(file);
    const ImageDecoder* reader = ProbeReader(file.get(), nullptr);
    ASSERT_NE(reader, nullptr) << "no reader took the file";
    const ImageDecoder& decoder = *reader;
    ASSERT_NE(decoder.Describe, nullptr);
    ImageMetadata found;
    decoder.Describe(found);
    decoder.Release();
    EXPECT_EQ(found.Orientation, 1);
    ASSERT_GT(found.Icc.size(), 40u);
    EXPECT_EQ(std::string(found.Icc.begin() + 36, found.Icc.begin() + 40), "acsp");
    const ExifBlock exif(found.Exif.data(), found.Exif.size());
    ASSERT_TRUE(exif.Valid());
    EXPECT_EQ(exif.FindNumber(ExifDirectory::Image, ExifOrientationTag)->Value, 1u);
    const std::string xmp(found.Xmp.begin(), found.Xmp.end());
    EXPECT_NE(xmp.find("SSimpleXmp 2.10.0"), std::string::npos) << xmp;
}

// An ISO base media file of another kind (an MP4 video) is not offered to libheif as an image.
TEST_F(HeifDecoderTest, OtherBrandsAreNotRead) {
    std::vector<std::uint8_t> video(64, 0);
    std::memcpy(video.data(),
                "\0\0\0\x18"
                "ftypisom\0\0\0\0isomiso2",
                24);
    EXPECT_EQ(Read(video, "clip.heic"), 0u);
}

// A box: its size, its type and its payload.
std::vector<std::uint8_t> Box(std::string_view type, const std::vector<std::uint8_t>& payload) {
    const std::size_t size = 8 + payload.size();
    std::vector<std::uint8_t> box(size);
    for (std::size_t i = 0; i < 4; ++i) {
        box[i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
        box[4 + i] = static_cast<std::uint8_t>(type[i]);
    }
    std::copy(payload.begin(), payload.end(), box.begin() + 8);
    return box;
}

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const std::vector<std::uint8_t>& part : parts)
        std::copy(part.begin(), part.end(), std::back_inserter(all));
    return all;
}

// A HEIF file whose primary item is of a codec libheif cannot decode here fails naming it,
// instead of as "not an image file".
TEST_F(HeifDecoderTest, UndecodableCodecIsNamed) {
    for (const auto& [type, named] :
         {std::pair{"j2k1", "JPEG 2000"}, {"unci", "uncompressed"}, {"abcd", "codec: 'abcd'"}}) {
        SCOPED_TRACE(type);
        const std::vector<std::uint8_t> infe =
            Joined({{2, 0, 0, 0, 0, 1, 0, 0}, std::vector<std::uint8_t>(type, type + 4), {'i', 0}});
        const std::vector<std::uint8_t> file = Joined(
            {Box("ftyp", {'m', 'i', 'f', '1', 0, 0, 0, 0, 'm', 'i', 'f', '1'}),
             Box("meta", Joined({{0, 0, 0, 0},
                                 Box("hdlr", {0, 0, 0, 0, 0, 0, 0, 0, 'p', 'i', 'c', 't', 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,   0}),
                                 Box("pitm", {0, 0, 0, 0, 0, 1}),
                                 Box("iinf", Joined({{0, 0, 0, 0, 0, 1}, Box("infe", infe)}))}))});
        EXPECT_EQ(Read(file), 0u);
        EXPECT_NE(ImageFailureReason().find(named), std::string::npos) << ImageFailureReason();
    }
}

} // namespace
} // namespace bildorax::test
