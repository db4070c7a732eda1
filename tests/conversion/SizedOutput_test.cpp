// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"
#include "codec/layer/EncodeSettings.h"
#include "conversion/SizedOutput.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace bildorax::test {
namespace {

constexpr std::uint64_t Pixels = 1600 * 1000;

// A file whose size grows with the quality as photos' files do, faster near the top, with a
// wobble so that no step is predictable.
EncodeAt Model(double small, double growth) {
    return [=](int quality) {
        const double bytes = small * std::exp(growth * quality + 0.0004 * quality * quality) *
                             (1.0 + 0.01 * std::sin(quality * 1.7));
        EncodedFile file;
        file.Encode([&](std::FILE* out) {
            return std::fwrite(std::string(static_cast<std::size_t>(bytes), 'x').data(), 1,
                               static_cast<std::size_t>(bytes),
                               out) == static_cast<std::size_t>(bytes);
        });
        return file;
    };
}

struct SearchCase {
    const char* Name;
    double Small, Growth;
    std::uint64_t Limit;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.Name;
}

class QualitySearch : public testing::TestWithParam<SearchCase> {};

// The file fits, lands in the band or has the next quality too large, within the search's most
// encodes.
TEST_P(QualitySearch, FindsTheHighestQualityThatFits) {
    const SearchCase& c = GetParam();
    const EncodeAt encode = Model(c.Small, c.Growth);
    const SizedOutput found =
        SearchQuality(encode, 100, c.Limit, Pixels, PhotoSizeCurve(JpegFormatTag));
    ASSERT_FALSE(found.File.empty()) << found.Reason;
    EXPECT_LE(found.File.size(), c.Limit);
    EXPECT_EQ(found.File.size(), encode(found.Quality).size());
    if (found.Quality < 100 && found.File.size() < 0.9 * c.Limit) {
        EXPECT_GT(encode(found.Quality + 1).size(), c.Limit) << found.Quality;
    }
    EXPECT_LE(found.Encodes, 8) << found.Quality;
}

INSTANTIATE_TEST_SUITE_P(Models, QualitySearch,
                         testing::Values(SearchCase{"PhotoAtHalfAMegabyte", 60000, 0.02,
                                                    500 * 1024},
                                         SearchCase{"PhotoAtTwoHundredK", 60000, 0.02, 200 * 1024},
                                         SearchCase{"SteepGrowth", 5000, 0.06, 300 * 1024},
                                         SearchCase{"FlatGrowth", 90000, 0.005, 120 * 1024},
                                         SearchCase{"LimitNearTheLowest", 60000, 0.02, 62000},
                                         SearchCase{"TopFitsAtOnce", 1000, 0.02, 1 << 20}));

TEST(QualitySearch, TopFittingTakesOneEncode) {
    const SizedOutput found =
        SearchQuality(Model(1000, 0.02), 80, 1 << 20, Pixels, PhotoSizeCurve(WebpFormatTag));
    EXPECT_EQ(found.Quality, 80);
    EXPECT_EQ(found.Encodes, 1);
}

TEST(QualitySearch, FailsWithTheReasonWhenEvenTheLowestIsTooLarge) {
    const SizedOutput found =
        SearchQuality(Model(60000, 0.02), 100, 50000, Pixels, PhotoSizeCurve(AvifFormatTag));
    EXPECT_TRUE(found.File.empty());
    EXPECT_EQ(found.Reason.find("even the lowest quality is larger than --max-size: "), 0u)
        << found.Reason;
    EXPECT_NE(found.Reason.find(" bytes > 50000 bytes"), std::string::npos) << found.Reason;
}

#ifdef BILDORAX_CORPUS
struct PhotoCase {
    FormatTag Tag;
    std::int32_t LongEdge;
    std::uint64_t Limit;
};

// The sizes people ask of photos for the web, for every writer that takes a quality.
constexpr std::array PhotoCases{
    PhotoCase{JpegFormatTag, 1600, 300 * 1024}, PhotoCase{JpegFormatTag, 1024, 100 * 1024},
    PhotoCase{JpegFormatTag, 2560, 500 * 1024}, PhotoCase{WebpFormatTag, 1600, 150 * 1024},
    PhotoCase{AvifFormatTag, 480, 20 * 1024},   PhotoCase{AvifFormatTag, 1600, 100 * 1024},
    PhotoCase{JxlFormatTag, 1200, 100 * 1024},
};

// The size of the file at `quality`.
std::size_t SizeAt(Image image, FormatTag tag, int quality) {
    EncodeSettings settings;
    settings.Quality = quality;
    SetEncodeSettings(settings);
    const std::size_t size = EncodeImage(image, tag, 7).size();
    SetEncodeSettings({});
    return size;
}

// On the corpus photos every file fits and lands within 90 to 100 % of the limit unless the next
// quality up is already too large, in at most three encodes per photo on average.
TEST(PhotosWithinASize, LandInTheBandInThreeEncodesOnAverage) {
    const std::filesystem::path photos = std::filesystem::path(BILDORAX_CORPUS) / "photos";
    if (!std::filesystem::is_directory(photos))
        GTEST_SKIP() << "no corpus at " << photos;
    InitImageLayer();
    int made = 0;
    int encodes = 0;
    for (const PhotoCase& c : PhotoCases) {
        ConversionSettings settings;
        settings.MaxBytes = c.Limit;
        for (const auto& entry : std::filesystem::directory_iterator(photos)) {
            const Image image = ReadImageFile(entry.path().c_str());
            ASSERT_NE(image, 0u) << entry.path();
            const std::int32_t w = CurrentImageWidth(), h = CurrentImageHeight();
            ASSERT_NE(ScaleImage(image, c.LongEdge,
                                 static_cast<std::int32_t>(std::int64_t{h} * c.LongEdge / w)),
                      0u);
            const SizedOutput found = EncodeSized(image, c.Tag, 7, settings, 0);
            const std::string what = entry.path().filename().string() + " as " +
                                     std::to_string(c.Tag) + " within " + std::to_string(c.Limit) +
                                     " at " + std::to_string(found.Quality);
            EXPECT_FALSE(found.File.empty()) << what << ": " << found.Reason;
            EXPECT_LE(found.File.size(), c.Limit) << what;
            if (found.File.size() < 0.9 * c.Limit && found.Quality < 100) {
                EXPECT_GT(SizeAt(image, c.Tag, found.Quality + 1), c.Limit) << what;
            }
            ReleaseImage(image);
            ++made;
            encodes += found.Encodes;
        }
    }
    ASSERT_GT(made, 0);
    EXPECT_LE(encodes, 3 * made);
}
#endif

// Runs through the engine: a limit no quality can meet fails the image and writes nothing;
// --skip-larger skips an output larger than its source, with the reason, and the run succeeds.
TEST(SizeLimits, NothingOverTheLimitIsWritten) {
    InitImageLayer();
    ConversionFolders folders;
    const Image noise = CreateBlankImage(64, 64);
    PixelBuffer& pixels = LookupImage(noise)->pixels;
    std::uint32_t state = 12345;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::size_t i = 0; i < 3 * 64; ++i)
            pixels.row(y)[i] =
                static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    ASSERT_NE(WriteImageFile(noise, (folders.Source() / "noise.bmp").c_str()), 0);
    ReleaseImage(noise);
    ConversionSettings settings = folders.Settings({"noise.bmp"});
    settings.TargetIndex = TargetJpeg;
    settings.MaxBytes = 600;
    RunRecord run = folders.Run(settings);
    ASSERT_EQ(run.Finished.size(), 1u);
    EXPECT_EQ(run.Finished[0].Result, ImageResult::Failed);
    EXPECT_NE(run.Finished[0].Reason.find("--max-size"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folders.Target()));

    settings.MaxBytes = 0;
    settings.SkipLarger = true;
    settings.TargetIndex = TargetPng; // noise does not compress: larger than the BMP's pixels
    run = folders.Run(settings);
    ASSERT_EQ(run.Finished.size(), 1u);
    EXPECT_EQ(run.Result, 0);
    EXPECT_EQ(run.Finished[0].Result, ImageResult::Skipped);
    EXPECT_NE(run.Finished[0].Reason.find("larger than its source"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folders.Target()));

    settings.TargetIndex = TargetJpeg;
    run = folders.Run(settings);
    EXPECT_EQ(run.Finished[0].Result, ImageResult::Written);
    EXPECT_EQ(run.Finished[0].Encodes, 1);
}

// A picture wider than JPEG holds fails with that reason at the first encode, not searched.
TEST(SizeLimits, TheFormatsLimitComesBeforeTheSearch) {
    InitImageLayer();
    ConversionFolders folders;
    const Image wide = CreateBlankImage(65536, 1);
    ASSERT_NE(WriteImageFile(wide, (folders.Source() / "wide.bmp").c_str()), 0);
    ReleaseImage(wide);
    ConversionSettings settings = folders.Settings({"wide.bmp"});
    settings.TargetIndex = TargetJpeg;
    settings.MaxBytes = 100;
    const RunRecord run = folders.Run(settings);
    ASSERT_EQ(run.Finished.size(), 1u);
    EXPECT_EQ(run.Finished[0].Result, ImageResult::Failed);
    EXPECT_EQ(run.Finished[0].Reason.find("larger than the output format holds"), 0u)
        << run.Finished[0].Reason;
    EXPECT_EQ(run.Finished[0].Encodes, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folders.Target()));
}

} // namespace
} // namespace bildorax::test
