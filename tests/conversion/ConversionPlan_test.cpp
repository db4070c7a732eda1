#include "ConversionFixture.h"
#include "conversion/ConversionPlan.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

using namespace test;

struct WriterCase {
    int TargetIndex;
    const char* Source;
    int Writer;
};

void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << "target " << c.TargetIndex << ", " << c.Source;
}

class ChooseWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(ChooseWriterTest, FollowsTheTargetComboOrTheExtension) {
    ConversionSettings settings;
    settings.TargetIndex = GetParam().TargetIndex;
    EXPECT_EQ(ChooseWriter(settings, FilledFormatTable(), GetParam().Source), GetParam().Writer);
}

INSTANTIATE_TEST_SUITE_P(Writers, ChooseWriterTest,
                         testing::Values(WriterCase{TargetBmp, "/a/x.tga", BmpFormat},
                                         WriterCase{TargetJpeg, "/a/x.png", JpegFormat},
                                         WriterCase{TargetPng, "/a/x.JPG", PngFormat},
                                         WriterCase{TargetKeep, "/a/x.Bmp", BmpFormat},
                                         WriterCase{TargetKeep, "/a/x.JPG", JpegFormat},
                                         // Both JPEG extensions are written as JPEG.
                                         WriterCase{TargetKeep, "/a/x.jpeg", JpegFormat},
                                         WriterCase{TargetKeep, "/a/x.JPEG", JpegFormat},
                                         WriterCase{TargetKeep, "/a/x.png", PngFormat},
                                         WriterCase{TargetKeep, "/a/x.tif", NoEntry},
                                         WriterCase{TargetKeep, "/a/x.tiff", NoEntry},
                                         WriterCase{TargetKeep, "/a/x.tga", NoEntry},
                                         WriterCase{TargetKeep, "/a.png/x", NoEntry}));

TEST(ConversionPlan, ComposesPathsAndMarksSharedOutputs) {
    ConversionSettings settings;
    settings.SourceDirectory = "/Fotos/";
    settings.TargetDirectory = "/Web/";
    settings.Naming = NamingMode::KeepName;
    settings.Entries = {"a/bild.jpg", "b/bild.jpg", "scan.tif", "c/bild.JPG", "x.png"};
    const ConversionPlan plan = PlanConversion(settings, FilledFormatTable());
    ASSERT_EQ(plan.Images.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/Fotos/a/bild.jpg", "/Web/bild.jpg"},
        {"/Fotos/b/bild.jpg", "/Web/bild.jpg"},
        {"/Fotos/scan.tif", ""},
        {"/Fotos/c/bild.JPG", "/Web/bild.JPG"},
        {"/Fotos/x.png", "/Web/x.png"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.Images[i].SourcePath, expected[i].first) << i;
        EXPECT_EQ(plan.Images[i].OutputPath, expected[i].second) << i;
    }
    std::vector<bool> shares;
    for (const PlannedImage& image : plan.Images)
        shares.push_back(image.SharesOutput);
    EXPECT_EQ(shares, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(plan.Images[2].Writer, NoEntry);
    EXPECT_EQ(plan.OutputFileCount, 3);
}

} // namespace
} // namespace bildorax
