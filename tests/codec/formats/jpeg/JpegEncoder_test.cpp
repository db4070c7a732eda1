// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadBack.h"
#include "TestFiles.h"
#include "TestImages.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>

namespace bildorax::test {
namespace {

using QuantTable = std::array<unsigned, DCTSIZE2>;

// The plain way of handing an image to libjpeg: each row swapped into R,G,B on its own, one row
// per call. The encoder must give exactly these bytes.
std::vector<std::uint8_t> EncodeThroughRgbRows(Image image, int level) {
    const PixelBuffer& pixels = LookupImage(image)->pixels;
    // cinfo.err has to be in place before jpeg_create_compress, which keeps that pointer while
    // clearing the rest and reports its own errors through it. The standard handler ends the
    // process on a fatal error, so a libjpeg failure here stops the whole test run.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer of size zero makes jpeg_mem_dest allocate with malloc and grow as needed; the
    // result then belongs to the caller.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &memory, &size);
    cinfo.image_width = static_cast<JDIMENSION>(pixels.width());
    cinfo.image_height = static_cast<JDIMENSION>(pixels.height());
    // Both fields must be set before jpeg_set_defaults, which picks the file's colour space from
    // in_color_space.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Level 7 becomes quality 70, and 12 is clamped to 100. FALSE lets quantisation values exceed
    // 255 instead of capping them to stay baseline.
    jpeg_set_quality(&cinfo, 10 * std::clamp(level, 0, 10), FALSE);
    jpeg_start_compress(&cinfo, TRUE);
    // Exactly three bytes per pixel. The swap loop is bounded by this size, so padding at the end
    // of a source row is never read.
    std::vector<JSAMPLE> rgb(3 * static_cast<std::size_t>(pixels.width()));
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        const std::uint8_t* bgr = pixels.row(y);
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // The last bytes are flushed here; memory and size are final only afterwards.
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> bytes(memory, memory + size);
    std::free(memory);
    jpeg_destroy_compress(&cinfo);
    return bytes;
}

// The luminance and chrominance tables libjpeg itself makes for a quality, in natural order.
std::array<QuantTable, 2> LibjpegTables(int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // This fills the tables at once, so no destination, image size or started compression is
    // needed to read them.
    jpeg_set_quality(&cinfo, quality, FALSE);
    std::array<QuantTable, 2> tables{};
    for (int t = 0; t < 2; ++t)
        std::copy_n(cinfo.quant_tbl_ptrs[t]->quantval, DCTSIZE2, tables[t].begin());
    jpeg_destroy_compress(&cinfo);
    return tables;
}

// The defaults double as the result for a file that cannot be opened: zero components and all-zero
// tables match no real JPEG, so the comparisons fail.
struct JpegHeader {
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool jfif = false;
    bool progressive = false;
    unsigned restartInterval = 0;
    std::array<std::array<int, 3>, 3> sampling{}; // per component: h, v, table
    std::array<QuantTable, 2> tables{};
};

JpegHeader ReadHeader(const std::string& path) {
    JpegHeader header;
    JpegFileReader reader(path);
    if (!reader.opened())
        return header;
    const jpeg_decompress_struct& cinfo = reader.cinfo;
    header.components = cinfo.num_components;
    header.colorSpace = cinfo.jpeg_color_space;
    header.jfif = cinfo.saw_JFIF_marker;
    header.progressive = cinfo.progressive_mode;
    header.restartInterval = cinfo.restart_interval;
    // Capped at the three entries of sampling; a grey file would leave the last two at zero.
    for (int c = 0; c < std::min(cinfo.num_components, 3); ++c)
        header.sampling[c] = {cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor,
                              cinfo.comp_info[c].quant_tbl_no};
    // A table slot the file never defines is null and stays all zero here.
    for (int t = 0; t < 2; ++t)
        if (cinfo.quant_tbl_ptrs[t] != nullptr)
            std::copy_n(cinfo.quant_tbl_ptrs[t]->quantval, DCTSIZE2, header.tables[t].begin());
    return header;
}

// The payload excludes the marker and the two length bytes.
struct JpegSegment {
    std::uint8_t marker;
    std::vector<std::uint8_t> payload;
};

// The marker segments from SOI up to the first scan.
std::vector<JpegSegment> SegmentsOf(const std::vector<std::uint8_t>& file) {
    std::vector<JpegSegment> segments;
    // Skips the two bytes of SOI, which has no length field.
    std::size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        const std::uint8_t marker = file[at + 1];
        // The big-endian length counts its own two bytes: 0x00 0x43 is 67, so 65 payload bytes
        // follow, enough for one 8-bit quantisation table and its leading byte.
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        // A length below 2 would make the payload's end precede its beginning; one past the end of
        // the file would read outside it. Either ends the list with the segments found so far.
        if (length < 2 || at + 2 + length > file.size())
            break;
        const auto begin = file.begin() + static_cast<std::ptrdiff_t>(at + 4);
        segments.push_back({marker, {begin, begin + static_cast<std::ptrdiff_t>(length - 2)}});
        // The scan header is kept as the last entry. Entropy-coded data follows it without length
        // fields, so the walk cannot go on.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

// Returns an empty vector when the write fails, so callers check for that first. The file name
// depends on the level alone: two writes at one level in the same directory share a path.
std::vector<std::uint8_t> WriteJpeg(Image image, int level, const TempDir& dir) {
    const std::string path = dir.file("level" + std::to_string(level) + ".jpg");
    if (WriteImageFile(image, path.c_str(), JpegFormatTag, level) != 1)
        return {};
    return ReadBytes(path);
}

struct IdentityCase {
    std::int32_t width;
    std::int32_t height;
    int level;
};

class JpegBytes : public ImageTestWithParam<IdentityCase> {};

// Handing libjpeg the image's own B,G,R rows, many per call, changes nothing in the file.
TEST_P(JpegBytes, EqualThoseOfSwappedRgbRows) {
    const auto [width, height, level] = GetParam();
    TempDir dir;
    const Image image = MakeImage(width, height, Noise);
    ASSERT_NE(image, 0u);
    const std::vector<std::uint8_t> written = WriteJpeg(image, level, dir);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, EncodeThroughRgbRows(image, level));
}

// With 2 x 2 luminance sampling libjpeg codes blocks of 16 x 16 pixels. 64 x 48 fills them
// exactly; the other sizes leave partial blocks at the right and bottom, where edge pixels are
// padded.
INSTANTIATE_TEST_SUITE_P(SizesAndLevels, JpegBytes,
                         ::testing::Values(IdentityCase{1, 1, 7}, IdentityCase{37, 23, 0},
                                           IdentityCase{37, 23, 7}, IdentityCase{64, 48, 10},
                                           IdentityCase{17, 301, 5}, IdentityCase{515, 70, 3}),
                         [](const auto& info) {
                             // Gives names such as 37x23Level7; GoogleTest allows only letters,
                             // digits and underscores here.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "Level" +
                                    std::to_string(info.param.level);
                         });

class JpegLevel : public ImageTestWithParam<int> {
protected:
    void SetUp() override {
        image = MakeImage(24, 16, Ramp);
        ASSERT_NE(image, 0u);
        bytes = WriteJpeg(image, GetParam(), dir);
        ASSERT_FALSE(bytes.empty());
    }
    // Must match the name WriteJpeg builds for the same level.
    std::string path() const { return dir.file("level" + std::to_string(GetParam()) + ".jpg"); }

    TempDir dir;
    Image image = 0;
    std::vector<std::uint8_t> bytes;
};

TEST_P(JpegLevel, QuantisationTablesAreLibjpegsForTenTimesTheLevel) {
    const JpegHeader header = ReadHeader(path());
    const auto expected = LibjpegTables(10 * GetParam());
    EXPECT_EQ(header.tables[0], expected[0]) << "luminance";
    EXPECT_EQ(header.tables[1], expected[1]) << "chrominance";
}

// Levels 0 to 2 need quantisation values above 255: 16-bit tables in an extended-sequential
// frame. From level 3 on the file is baseline with 8-bit tables.
TEST_P(JpegLevel, FrameIsExtendedSequentialOnlyBelowLevelThree) {
    const bool extended = GetParam() <= 2;
    bool sawFrame = false;
    bool sixteenBitTable = false;
    for (const JpegSegment& segment : SegmentsOf(bytes)) {
        // Rejects the wrong frame type; sawFrame catches a file with neither.
        EXPECT_NE(segment.marker, extended ? 0xC0 : 0xC1);
        if (segment.marker == 0xC0 || segment.marker == 0xC1)
            sawFrame = true;
        if (segment.marker != 0xDB)
            continue;
        // One DQT segment may hold several tables. Each starts with a byte whose high four bits
        // give the precision, then 64 values of one or two bytes: two 8-bit tables start at 0 and
        // 65 and end at 130.
        for (std::size_t at = 0; at < segment.payload.size();) {
            const bool precise = segment.payload[at] >> 4 != 0;
            sixteenBitTable = sixteenBitTable || precise;
            at += 1 + (precise ? 128 : 64);
        }
    }
    EXPECT_TRUE(sawFrame);
    EXPECT_EQ(sixteenBitTable, extended);
}

TEST_P(JpegLevel, IsJfifYCbCrWithQuarterSizeChroma) {
    const JpegHeader header = ReadHeader(path());
    EXPECT_TRUE(header.jfif);
    EXPECT_EQ(header.colorSpace, JCS_YCbCr);
    EXPECT_FALSE(header.progressive);
    EXPECT_EQ(header.restartInterval, 0u);
    // Fatal, since the sampling entries mean nothing with another component count.
    ASSERT_EQ(header.components, 3);
    EXPECT_EQ(header.sampling[0], (std::array<int, 3>{2, 2, 0})) << "Y";
    EXPECT_EQ(header.sampling[1], (std::array<int, 3>{1, 1, 1})) << "Cb";
    EXPECT_EQ(header.sampling[2], (std::array<int, 3>{1, 1, 1})) << "Cr";
}

// The end of Range is exclusive, so this runs levels 0 to 10.
INSTANTIATE_TEST_SUITE_P(AllLevels, JpegLevel, ::testing::Range(0, 11));

struct ClampCase {
    int level;
    int writtenAs;
};

class JpegLevelOutOfRange : public ImageTestWithParam<ClampCase> {};

TEST_P(JpegLevelOutOfRange, IsWrittenAsTheNearestLevel) {
    const auto [level, writtenAs] = GetParam();
    TempDir dir;
    const Image image = MakeImage(40, 24, Noise);
    ASSERT_NE(image, 0u);
    const std::vector<std::uint8_t> bytes = WriteJpeg(image, level, dir);
    ASSERT_FALSE(bytes.empty());
    // The two levels differ in every case, so the second write gets its own file. Should it fail,
    // its empty result differs from the non-empty bytes.
    EXPECT_EQ(bytes, WriteJpeg(image, writtenAs, dir));
}

// The extreme values catch a multiplication by ten done before clamping, which would overflow.
INSTANTIATE_TEST_SUITE_P(Levels, JpegLevelOutOfRange,
                         ::testing::Values(ClampCase{11, 10}, ClampCase{100, 10},
                                           ClampCase{INT_MAX, 10}, ClampCase{-1, 0},
                                           ClampCase{-3, 0}, ClampCase{INT_MIN, 0}));

using JpegEncoderTest = ImageTest;

// libjpeg refuses sides above 65500 pixels; the refusal comes back as a failed write, not as an
// ended program, and leaves nothing behind.
TEST_F(JpegEncoderTest, ImageTooWideForJpegFailsWithoutAFile) {
    TempDir dir;
    // One pixel past the limit in width; two rows keep the image small.
    const Image image = CreateBlankImage(JPEG_MAX_DIMENSION + 1, 2);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(WriteImageFile(image, dir.file("wide.jpg").c_str(), JpegFormatTag, 7), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace bildorax::test
