// SPDX-License-Identifier: GPL-3.0-or-later
// Which files the camera RAW reader takes, how it turns them and which pixels its modes give;
// the pixels of its DNG fixtures are checked against dcraw_emu in ReaderReferences_test.cpp.

#include "DecoderFixtures.h"

#include <sys/inotify.h>
#include <tiffio.h>
#include <unistd.h>

namespace bildorax::test {
namespace {

class RawDecoderTest : public ImageTest {
protected:
    TempDir folder_;
};

// A TIFF that names a camera, as scanners' and cameras' own TIFF files do, is still a plain
// TIFF: LibRaw's identification refuses it and the TIFF reader gives its samples.
TEST_F(RawDecoderTest, PlainTiffNamingACameraStaysWithTheTiffReader) {
    struct Case {
        int samples;
        int bits;
    };
    for (const Case c : {Case{3, 8}, Case{1, 16}}) {
        SCOPED_TRACE(std::to_string(c.samples) + " samples of " + std::to_string(c.bits) + " bits");
        const std::string path = folder_.file("camera.tif");
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, c.bits);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                     c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_MAKE, "NIKON CORPORATION");
        TIFFSetField(tiff, TIFFTAG_MODEL, "NIKON D70");
        std::vector<std::uint8_t> row(4 * c.samples * c.bits / 8, 0x80);
        for (std::uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        TIFFClose(tiff);
        const Image image = ReadImageFile(path.c_str());
        ASSERT_NE(image, 0u);
        EXPECT_EQ(CurrentImageWidth(), 4);
        EXPECT_EQ(CurrentImageHeight(), 2);
        EXPECT_EQ(PixelAt(image, 3, 1), (Bgr{0x80, 0x80, 0x80}));
        ReleaseImage(image);
    }
}

// Read upright, the fixture stands as its orientation tag says: the stored picture turned.
TEST_F(RawDecoderTest, UprightTurnsByTheCamerasOrientation) {
    const std::string path = TestDataPath("raw/rggb-12bit-orientation6.dng");
    const Image stored = ReadImageFile(path.c_str());
    ASSERT_NE(stored, 0u);
    const Image upright = ReadImageFile(path.c_str(), ReadOptions{.Upright = true});
    ASSERT_NE(upright, 0u);
    EXPECT_EQ(CurrentImageWidth(), 48);
    EXPECT_EQ(CurrentImageHeight(), 64);
    // Orientation 6 turns a quarter clockwise: the stored bottom left corner comes to the top
    // left.
    EXPECT_EQ(PixelAt(upright, 0, 0), PixelAt(stored, 0, 47));
    EXPECT_EQ(PixelAt(upright, 47, 63), PixelAt(stored, 63, 0));
}

// A file without an embedded preview gives its demosaiced picture in every mode.
TEST_F(RawDecoderTest, EveryModeDemosaicsAFileWithoutPreview) {
    const std::string path = TestDataPath("raw/bggr-14bit.dng");
    const Image full = ReadImageFile(path.c_str(), ReadOptions{.Raw = RawPixels::Full});
    ASSERT_NE(full, 0u);
    for (const RawPixels mode : {RawPixels::Preview, RawPixels::Auto}) {
        const Image image = ReadImageFile(path.c_str(), ReadOptions{.Raw = mode});
        ASSERT_NE(image, 0u);
        EXPECT_EQ(PixelChecksum(image), PixelChecksum(full));
        ReleaseImage(image);
    }
}

// Preview mode gives the embedded JPEG preview upright, as exiftool extracts it and djpeg decodes
// it (previews.tsv); auto takes it for an output no larger than the preview and demosaics for a
// larger one (the fixtures' previews are half the sensor picture's size).
TEST_F(RawDecoderTest, PreviewModeGivesTheEmbeddedPreviewUpright) {
    const std::vector<PixelReference> previews = LoadPixelReferences("raw", "previews.tsv");
    ASSERT_FALSE(previews.empty());
    for (const PixelReference& r : previews) {
        SCOPED_TRACE(r.file);
        const std::string path = TestDataPath("raw/" + r.file);
        ReadOptions options{.Upright = true, .Raw = RawPixels::Preview};
        const Image preview = ReadImageFile(path.c_str(), options);
        ASSERT_NE(preview, 0u);
        EXPECT_EQ(CurrentImageWidth(), r.width);
        EXPECT_EQ(CurrentImageHeight(), r.height);
        EXPECT_EQ(PixelChecksum(preview), r.crc);
        ReleaseImage(preview);
        options.Raw = RawPixels::Auto;
        for (const std::int32_t scale : {1, 2}) {
            options.ShrinkTarget = [&](PictureSize) {
                return PictureSize{scale * r.width, scale * r.height};
            };
            const Image image = ReadImageFile(path.c_str(), options);
            ASSERT_NE(image, 0u);
            EXPECT_EQ(CurrentImageWidth(), scale * r.width);
            EXPECT_EQ(PixelChecksum(image) == r.crc, scale == 1);
            ReleaseImage(image);
        }
    }
}

// A camera file that LibRaw knows but cannot read fails with LibRaw's reason instead of going on
// to the TIFF reader (which would give a DNG's thumbnail or nothing), and one whose sensor data
// is missing fails instead of loading the black or noise LibRaw makes of it.
TEST_F(RawDecoderTest, CutAndStrippedCameraFilesFailWithTheirReason) {
    const std::vector<std::uint8_t> whole = ReadBytes(TestDataPath("raw/bggr-14bit.dng"));
    const std::string stripped = folder_.file("stripped.dng");
    WriteBytes(stripped, whole);
    // The directory now claims 4000 x 3000 sensor pixels for the 6 KiB of the 64 x 48 ones.
    TIFF* tiff = TIFFOpen(stripped.c_str(), "r+");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4000);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 3000);
    ASSERT_EQ(TIFFRewriteDirectory(tiff), 1);
    TIFFClose(tiff);
    const auto cut = [&](std::size_t length) {
        const std::string path = folder_.file("cut" + std::to_string(length) + ".dng");
        WriteBytes(path, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)});
        return path;
    };
    const std::pair<std::string, std::string> cases[] = {
        // Within the directory: LibRaw cannot even read the headers.
        {cut(300), "damaged camera RAW file: Input/output error"},
        // Within the sensor data.
        {cut(whole.size() / 2), "damaged camera RAW file: Input/output error"},
        {stripped, "camera RAW file without its sensor data: " +
                       std::to_string(std::filesystem::file_size(stripped)) +
                       " bytes cannot hold 4000x3000 sensor pixels"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        for (const RawPixels mode : {RawPixels::Full, RawPixels::Auto}) {
            EXPECT_EQ(ReadImageFile(path.c_str(), ReadOptions{.Raw = mode}), 0u);
            EXPECT_EQ(ImageFailureReason(), reason);
        }
    }
}

// How often the watched file was opened since the last call. The watch also reports reads: two
// opens in a row would come as one event.
int OpensSeen(int watch) {
    alignas(inotify_event) char buffer[4096];
    int opens = 0;
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    return opens;
}

// LibRaw reads the file the layer opened and checked, not the path again, which may by then name
// another file: one open per read, also where auto mode takes the preview's size and then
// demosaics (the fixture's preview is half the size of its sensor picture).
TEST_F(RawDecoderTest, ReadsTheCheckedFileWithoutOpeningThePathAgain) {
    const std::string path = folder_.file("photo.dng");
    WriteBytes(path, ReadBytes(TestDataPath("raw/rggb-12bit-orientation6.dng")));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0);
    for (const RawPixels mode : {RawPixels::Full, RawPixels::Preview, RawPixels::Auto}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const Image image = ReadImageFile(path.c_str(), ReadOptions{.Raw = mode});
        ASSERT_NE(image, 0u);
        EXPECT_EQ(CurrentImageWidth(), mode == RawPixels::Preview ? 32 : 64);
        ReleaseImage(image);
        EXPECT_EQ(OpensSeen(watch), 1);
    }
    close(watch);
}

} // namespace
} // namespace bildorax::test
