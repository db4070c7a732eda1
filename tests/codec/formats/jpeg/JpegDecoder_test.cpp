// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderFixtures.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace bildorax::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name) {
    return ReadBytes(TestDataPath("jpeg/" + name));
}

// The offset of the first `marker` (FF xx) at or after `from`; the size when there is none.
std::size_t FindMarker(const Bytes& file, std::uint8_t marker, std::size_t from = 0) {
    for (std::size_t i = from; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == marker)
            return i;
    return file.size();
}

std::size_t FindLastMarker(const Bytes& file, std::uint8_t marker) {
    std::size_t last = file.size();
    for (std::size_t at = FindMarker(file, marker); at < file.size();
         at = FindMarker(file, marker, at + 2))
        last = at;
    return last;
}

constexpr std::uint8_t StartOfFrame = 0xC0;
constexpr std::uint8_t ProgressiveFrame = 0xC2;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t EndOfImage = 0xD9;

using JpegDecoderTest = DecoderTest;

TEST_F(JpegDecoderTest, DataThatBreaksOffStillFillsEveryRow) {
    const Bytes intact = Fixture("testorig.jpg");
    const Image whole = Read(intact, "intact.jpg");
    ASSERT_NE(whole, 0u);
    const Bytes cut(intact.begin(), intact.begin() + static_cast<long>(intact.size() * 6 / 10));
    const Image image = Read(cut);
    ASSERT_NE(image, 0u);
    ASSERT_EQ(CurrentImageWidth(), 227);
    ASSERT_EQ(CurrentImageHeight(), 149);
    EXPECT_EQ(PixelAt(image, 100, 0), PixelAt(whole, 100, 0)) << "rows before the cut are intact";
    // libjpeg finishes the image from what it has: a flat tone, never the buffer's black.
    EXPECT_NE(PixelAt(image, 100, 148), (Bgr{0, 0, 0}));
}

// After the last row libjpeg looks for the end of the image; a second scan there is a fatal
// error, but every row is already decoded.
TEST_F(JpegDecoderTest, FatalErrorAfterTheLastRowKeepsTheImage) {
    const Bytes intact = Fixture("testorig.jpg");
    const Image whole = Read(intact, "intact.jpg");
    ASSERT_NE(whole, 0u);
    Bytes file(intact.begin(), intact.end() - 2);
    const std::size_t scan = FindMarker(intact, StartOfScan);
    const std::size_t scanHeader = 2 + (intact[scan + 2] << 8 | intact[scan + 3]);
    file.insert(file.end(), intact.begin() + static_cast<long>(scan),
                intact.begin() + static_cast<long>(scan + scanHeader));
    file.insert(file.end(), {0xFF, EndOfImage});
    const Image image = Read(file);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelChecksum(image), PixelChecksum(whole));
}

// Each scan of a progressive file is a pass over the whole image; the reader stops at 500.
TEST_F(JpegDecoderTest, ProgressiveFileWithEndlessScansIsRefused) {
    const Bytes intact = Fixture("video-001.progressive.jpeg");
    const std::size_t lastScan = FindLastMarker(intact, StartOfScan);
    auto repeatLastScan = [&](int times) {
        Bytes file(intact.begin(), intact.end() - 2);
        for (int i = 0; i < times; ++i)
            file.insert(file.end(), intact.begin() + static_cast<long>(lastScan), intact.end() - 2);
        file.insert(file.end(), {0xFF, EndOfImage});
        return file;
    };
    EXPECT_NE(Read(repeatLastScan(100)), 0u) << "110 scans";
    EXPECT_EQ(Read(repeatLastScan(600)), 0u) << "610 scans";
}

// The reader streams the file instead of copying it: image data that begins after more than the
// image cap of other segments is read, not cut off with the copy.
TEST_F(JpegDecoderTest, AFileLargerThanTheImageCapIsReadWhole) {
    const Bytes intact = Fixture("testorig.jpg");
    const Image whole = Read(intact, "intact.jpg");
    ASSERT_NE(whole, 0u);
    TempDir dir;
    const std::string path = dir.file("padded.jpg");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Application segments of the largest size, their contents left as holes of the file.
    constexpr std::uint64_t segment = 2 + 0xFFFF;
    const std::uint8_t segmentHead[] = {0xFF, 0xEF, 0xFF, 0xFF};
    std::uint64_t at = 2;
    bool written = pwrite(fd, intact.data(), 2, 0) == 2;
    for (; written && at < MaxImageBytes + segment; at += segment)
        written = pwrite(fd, segmentHead, sizeof segmentHead, static_cast<off_t>(at)) == 4;
    const auto rest = static_cast<ssize_t>(intact.size() - 2);
    written = written && pwrite(fd, intact.data() + 2, static_cast<std::size_t>(rest),
                                static_cast<off_t>(at)) == rest;
    close(fd);
    ASSERT_TRUE(written);
    const Image image = ReadImageFile(path.c_str());
    ASSERT_NE(image, 0u);
    EXPECT_EQ(PixelChecksum(image), PixelChecksum(whole));
}

struct DamagedJpeg {
    const char* name;
    Bytes (*make)();
};

void PrintTo(const DamagedJpeg& c, std::ostream* out) {
    *out << c.name;
}

// Sets the frame's height and width (big-endian, after the length and the precision).
Bytes WithFrameSize(const char* fixture, std::uint8_t frameMarker, int width, int height) {
    Bytes file = Fixture(fixture);
    const std::size_t frame = FindMarker(file, frameMarker);
    file[frame + 5] = static_cast<std::uint8_t>(height >> 8);
    file[frame + 6] = static_cast<std::uint8_t>(height);
    file[frame + 7] = static_cast<std::uint8_t>(width >> 8);
    file[frame + 8] = static_cast<std::uint8_t>(width);
    return file;
}

const DamagedJpeg damagedJpegs[] = {
    {"OnlyTheStartMarker",
     [] {
         return Bytes{0xFF, 0xD8};
     }},
    {"NoFrame",
     [] {
         return Bytes{0xFF, 0xD8, 0xFF, EndOfImage};
     }},
    {"CutInsideTheHeader",
     [] {
         const Bytes intact = Fixture("testorig.jpg");
         return Bytes(intact.begin(),
                      intact.begin() + static_cast<long>(FindMarker(intact, StartOfFrame)));
     }},
    {"TwelveBitSamples", [] { return ReadBytes(TestDataPath("jpeg/broken/monkey12.jpg")); }},
    {"BeyondTheLayersCap",
     [] { return WithFrameSize("testorig.jpg", StartOfFrame, 65000, 65000); }},
    {"ProgressiveBeyondTheLayersCap",
     [] { return WithFrameSize("video-001.progressive.jpeg", ProgressiveFrame, 60000, 60000); }},
    // Its pixels fit the cap, but not together with libjpeg's coefficients of the whole image.
    {"ProgressiveWithCoefficientsBeyondTheCap",
     [] { return WithFrameSize("video-001.progressive.jpeg", ProgressiveFrame, 18900, 18900); }},
    {"ZeroHeight", [] { return WithFrameSize("testorig.jpg", StartOfFrame, 227, 0); }},
};

class JpegDamaged : public DecoderTestWithParam<DamagedJpeg> {};

TEST_P(JpegDamaged, IsRefused) {
    EXPECT_EQ(Read(GetParam().make()), 0u);
}

INSTANTIATE_TEST_SUITE_P(JpegDecoder, JpegDamaged, ::testing::ValuesIn(damagedJpegs),
                         PrintedName());

// The offset just past the header of the first scan: where its data begins.
std::size_t FirstScanData(const Bytes& file) {
    const std::size_t scan = FindMarker(file, StartOfScan);
    return scan + 2 + (file[scan + 2] << 8 | file[scan + 3]);
}

Bytes Cut(const Bytes& file, std::size_t size) {
    return Bytes(file.begin(), file.begin() + static_cast<long>(size));
}

// A file cut off before its first row of blocks is decoded would be a flat grey picture made
// up by libjpeg, as djpeg makes it with a warning; it is refused instead, whether it is cut in
// its headers, right after them or a few bytes into the picture's data, sequential or
// progressive.
const DamagedJpeg cutBeforeTheFirstRow[] = {
    {"InTheHeaders",
     [] {
         const Bytes intact = Fixture("testorig.jpg");
         return Cut(intact, FindMarker(intact, StartOfScan));
     }},
    {"AfterTheHeaders",
     [] {
         const Bytes intact = Fixture("testorig.jpg");
         return Cut(intact, FirstScanData(intact));
     }},
    {"FourBytesIntoTheData",
     [] {
         const Bytes intact = Fixture("testorig.jpg");
         return Cut(intact, FirstScanData(intact) + 4);
     }},
    {"ProgressiveAfterTheHeaders",
     [] {
         const Bytes intact = Fixture("video-001.progressive.jpeg");
         return Cut(intact, FirstScanData(intact));
     }},
    {"PillowsUltraHdrSample", [] { return Fixture("broken/pil-ultrahdr.jpg"); }},
    {"ProgressiveFourBytesIntoTheData",
     [] {
         const Bytes intact = Fixture("video-001.progressive.jpeg");
         return Cut(intact, FirstScanData(intact) + 4);
     }},
};

class JpegCutBeforeTheFirstRow : public DecoderTestWithParam<DamagedJpeg> {};

TEST_P(JpegCutBeforeTheFirstRow, IsRefusedForHoldingNoImageData) {
    EXPECT_EQ(Read(GetParam().make()), 0u);
    EXPECT_EQ(ImageFailureReason(), "the JPEG file is cut off and holds no image data");
}

INSTANTIATE_TEST_SUITE_P(JpegDecoder, JpegCutBeforeTheFirstRow,
                         ::testing::ValuesIn(cutBeforeTheFirstRow), PrintedName());

// Once the first scan has given the picture's first rows, a cut keeps what was decoded: the rows
// of a sequential file, the coarse picture of a progressive one.
TEST_F(JpegDecoderTest, ACutAfterTheFirstRowsKeepsThePicture) {
    const Bytes sequential = Fixture("testorig.jpg");
    const Image whole = Read(sequential, "intact.jpg");
    ASSERT_NE(whole, 0u);
    const std::size_t data = FirstScanData(sequential);
    const Image top = Read(Cut(sequential, data + (sequential.size() - data) / 5));
    ASSERT_NE(top, 0u);
    EXPECT_EQ(PixelAt(top, 100, 0), PixelAt(whole, 100, 0));
    const Bytes progressive = Fixture("video-001.progressive.jpeg");
    const std::size_t secondScan =
        FindMarker(progressive, StartOfScan, FindMarker(progressive, StartOfScan) + 2);
    EXPECT_NE(Read(Cut(progressive, secondScan + 40)), 0u);
}

// A picture refused for its size says so, before anything is decoded; a file no reader knows is
// not an image. The reasons reach the report and standard error.
TEST_F(DecoderTest, RefusalsSayWhy) {
    const struct {
        Bytes file;
        std::string reason;
    } cases[] = {
        {WithFrameSize("testorig.jpg", StartOfFrame, 65000, 65000), "larger than the pixel limit"},
        {WithFrameSize("video-001.progressive.jpeg", ProgressiveFrame, 18900, 18900),
         "needs more memory than one image may take"},
        {Bytes{0xFF, 0xD8, 0xFF, EndOfImage}, "not an image file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.file), 0u);
        EXPECT_EQ(ImageFailureReason(), c.reason);
    }
}

} // namespace
} // namespace bildorax::test
