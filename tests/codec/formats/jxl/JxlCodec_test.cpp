// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG XL reader and writer together: files written are read back by djxl, libjxl's own
// tool, as they are by the reader; a file cut short is refused whole. The reader's pixels on the
// corpus's files are checked against djxl in CorpusReferences_test.cpp.

#include "DecoderFixtures.h"
#include "codec/layer/ImageFailure.h"

#include <cstdlib>

namespace bildorax::test {
namespace {

// djxl's 8-bit R,G,B of `path`, through a PPM file.
std::vector<Bgr> Djxl(const std::string& path, const TempDir& dir) {
    const std::string ppm = dir.file("djxl.ppm");
    const std::string command = "djxl '" + path + "' '" + ppm + "' --quiet --bits_per_sample=8";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::vector<std::uint8_t> bytes = ReadBytes(ppm);
    // "P6\n<w> <h>\n255\n": the samples follow the third line break.
    std::size_t at = 0;
    for (int breaks = 0; at < bytes.size() && breaks < 3; ++at)
        breaks += bytes[at] == '\n' ? 1 : 0;
    std::vector<Bgr> pixels;
    for (; at + 2 < bytes.size(); at += 3)
        pixels.push_back({bytes[at + 2], bytes[at + 1], bytes[at]});
    return pixels;
}

class JxlCodecTest : public DecoderTest {};

// Lossless files give back every pixel, to djxl and to the reader; lossy ones come close, and
// both decoders agree on them.
TEST_F(JxlCodecTest, WrittenFilesReadBackWithDjxl) {
    TempDir dir;
    const Image image = MakeImage(67, 41, Ramp);
    ASSERT_NE(image, 0u);
    const std::vector<Bgr> original = PixelsOf(image);
    for (const auto& [tag, level] :
         {std::pair{JxlLosslessFormatTag, DefaultQuality}, {JxlFormatTag, 10}, {JxlFormatTag, 2}}) {
        SCOPED_TRACE(testing::Message() << tag << " " << level);
        const std::string path = dir.file("out.jxl");
        ASSERT_EQ(WriteImageFile(image, path.c_str(), tag, level), 1);
        const std::vector<Bgr> djxl = Djxl(path, dir);
        ASSERT_EQ(djxl.size(), original.size());
        if (tag == JxlLosslessFormatTag)
            EXPECT_EQ(djxl, original);
        else
            EXPECT_LT(MeanDifference(djxl, original), level == 10 ? 4 : 30);
        const Image read = ReadImageFile(path.c_str());
        ASSERT_NE(read, 0u);
        EXPECT_EQ(CurrentImageWidth(), 67);
        EXPECT_EQ(CurrentImageHeight(), 41);
        EXPECT_EQ(PixelsOf(read), djxl);
        ReleaseImage(read);
    }
}

// libjxl decodes a frame whole or not at all: a cut file fails with its reason, never loads
// black or half black.
TEST_F(JxlCodecTest, CutFileFails) {
    TempDir dir;
    const Image image = MakeImage(300, 200, Noise);
    ASSERT_NE(image, 0u);
    const std::string path = dir.file("whole.jxl");
    ASSERT_EQ(WriteImageFile(image, path.c_str(), JxlLosslessFormatTag), 1);
    const std::vector<std::uint8_t> whole = ReadBytes(path);
    for (const std::size_t length :
         {std::size_t{2}, std::size_t{12}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)}), 0u);
        EXPECT_NE(ImageFailureReason(), "not an image file");
    }
}

} // namespace
} // namespace bildorax::test
