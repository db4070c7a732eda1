// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"
#include "conversion/ConversionRun.h"

#include <gtest/gtest.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Drives whole conversions over throwaway folders and compares what each run reports with what it
// leaves on disk. A test fills the source folder, takes settings for a list of entries, changes
// the fields it is about and starts the run. The resulting record holds the overall result and one
// outcome per finished image, while files and log are read back from the folders. Tables of cases
// cover progress, sizes and name collisions. Settings are often reused for a second run in the
// same folders, so in those tests the order of the runs matters.
std::vector<std::string> Numbered(int count, const char* extension) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back("bild" + std::to_string(i) + extension);
    return entries;
}

// The count is capped at the file's size because resize would otherwise pad a short file with zero
// bytes. A shorter file thus gives a shorter vector, which fails the comparison by its length.
std::vector<std::uint8_t> FileHead(const fs::path& path, std::size_t count) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    bytes.resize(std::min(count, bytes.size()));
    return bytes;
}

// `count` 4 x 3 images in the source folder, as entries.
std::vector<std::string> SmallImages(const ConversionFolders& folders, int count) {
    const std::vector<std::string> entries = Numbered(count, ".bmp");
    for (const std::string& entry : entries)
        WriteBmpImage(folders.Source() / entry, 4, 3);
    return entries;
}

// Permille holds the progress expected after each entry, so it has Count elements and ends at
// 1000.
struct ProgressCase {
    int Count;
    std::vector<std::int32_t> Permille;
};

// GoogleTest finds this overload by argument lookup and uses it to describe the parameter in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << c.Count << " entries";
}

class ProgressTest : public testing::TestWithParam<ProgressCase> {};

// Nothing loads, so every entry fails and is logged in list order, and progress still moves.
TEST_P(ProgressTest, EveryFailedLoadIsCountedLoggedAndAdvancesProgress) {
    // No source file is created for the entries, which is what makes each load fail.
    ConversionFolders folders;
    const std::vector<std::string> entries = Numbered(GetParam().Count, ".png");
    const RunRecord record = folders.Run(folders.Settings(entries));

    // An uncancelled run returns the number of failed images, here the whole list.
    EXPECT_EQ(record.Result, GetParam().Count);
    std::vector<std::int32_t> permille;
    std::string lines;
    // The loop does not check how many outcomes there are; comparing the collected permille values
    // with the full list below does.
    for (const ImageOutcome& outcome : record.Finished) {
        permille.push_back(outcome.Permille);
        EXPECT_EQ(outcome.Result, ImageResult::Failed);
    }
    // The log names a failure by its full source path, one per line and ended with CR LF, not by
    // the entry as it was listed.
    for (const std::string& entry : entries)
        lines += folders.SourcePath(entry) + "\r\n";
    EXPECT_EQ(permille, GetParam().Permille);
    EXPECT_EQ(record.FinalPermille, 1000);
    EXPECT_EQ(ReadText(folders.Log()), LogHeader() + lines);
}

// Progress is finished * 1000 / count, rounded down: two of three give 666, not 667, and two of
// seven give 285 from 285.7. The last entry reaches exactly 1000, so no remainder is lost at the
// end.
INSTANTIATE_TEST_SUITE_P(Counts, ProgressTest,
                         testing::Values(ProgressCase{3, {333, 666, 1000}},
                                         ProgressCase{7, {142, 285, 428, 571, 714, 857, 1000}}));

// The cancel arrives at index 2, the last of three images. That image is still completed and
// progress reaches 1000, yet the run reports the cancel and not 0, although nothing was left to
// do.
TEST(ConversionRun, CancelWhileTheLastImageIsInWorkFinishesItAndGivesMinusOne) {
    ConversionFolders folders;
    const std::vector<std::string> entries = SmallImages(folders, 3);
    const RunRecord record = folders.Run(folders.Settings(entries), CancelAt(2));
    EXPECT_EQ(record.Result, ConversionCancelled);
    ASSERT_EQ(record.Finished.size(), 3u);
    EXPECT_EQ(record.Finished.back().Result, ImageResult::Written);
    EXPECT_EQ(record.FinalPermille, 1000);
    EXPECT_EQ(ImageFileSize(folders.Target() / "bild2(New).bmp"), std::pair(4, 3));
    // A cancel is not a failure, so it alone creates no log.
    EXPECT_FALSE(fs::exists(folders.Log()));
}

// Entry 0 fails, entry 1 is in work when the cancel arrives and is finished, and entries 2 to 4
// are not started.
TEST(ConversionRun, CancelStopsBetweenImagesAndOverridesTheFailureCount) {
    ConversionFolders folders;
    const std::vector<std::string> entries = SmallImages(folders, 5);
    // Removing the file after the list was made gives one failure ahead of the cancel. The result
    // would be 1 if the failure count won.
    fs::remove(folders.Source() / entries[0]);
    const RunRecord record = folders.Run(folders.Settings(entries), CancelAt(1));
    EXPECT_EQ(record.Result, ConversionCancelled);
    ASSERT_EQ(record.Finished.size(), 2u);
    // Two of five entries are done: 2 * 1000 / 5 = 400. Progress stays there and does not jump to
    // 1000 on a cancel.
    EXPECT_EQ(record.FinalPermille, 400);
    EXPECT_TRUE(fs::exists(folders.Target() / "bild1(New).bmp"));
    EXPECT_FALSE(fs::exists(folders.Target() / "bild2(New).bmp"));
    // The log keeps the failure before the cancel.
    EXPECT_EQ(ReadText(folders.Log()), LogHeader() + folders.SourcePath(entries[0]) + "\r\n");
}

// One resize request and the size expected in the output file. WidthValue and HeightValue are
// percentages, pixels or limits, depending on Sizing, and play no part when Resize is off.
struct SizeCase {
    const char* Name;
    std::int32_t Width, Height;
    bool Resize;
    SizeRule Sizing;
    std::int32_t WidthValue, HeightValue;
    std::pair<std::int32_t, std::int32_t> Written; // {0, 0}: the image fails
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.Name;
}

class ResizeTest : public testing::TestWithParam<SizeCase> {};

// Each row runs a single image, so the result can only be 0 or 1, and a failing row must leave a
// log but no output file.
TEST_P(ResizeTest, WritesTheRequestedSizeOrFailsTheImage) {
    const SizeCase& c = GetParam();
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "a.bmp", c.Width, c.Height);
    ConversionSettings settings = folders.Settings({"a.bmp"});
    settings.Resize = c.Resize;
    settings.Sizing = c.Sizing;
    settings.WidthValue = c.WidthValue;
    settings.HeightValue = c.HeightValue;
    const RunRecord record = folders.Run(settings);

    const bool fails = c.Written == std::pair(0, 0);
    EXPECT_EQ(record.Result, fails ? 1 : 0);
    // This holds for failing rows too, because the helper gives {0, 0} for a file that is not
    // there.
    EXPECT_EQ(ImageFileSize(folders.Target() / "a(New).bmp"), c.Written);
    EXPECT_EQ(fs::exists(folders.Target() / "a(New).bmp"), !fails);
    EXPECT_EQ(fs::exists(folders.Log()), fails);
}

// Percentages apply to each side separately and round down: 801 x 601 at 50 gives 400 x 300, while
// 1 percent of 50 is 0.5, becomes 0 and fails the image. For the huge percentage, 30 * 2147483647
// no longer fits 32 bits and must end as a failure, not as a wrapped small size. Fit scales 801 x
// 601 by 400 / 801, so the height is 300.1 and becomes 300. LongEdge brings the 60 of 30 x 60 to
// 20 and the width to 10. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeTest,
    testing::Values(
        SizeCase{"HalfOfOdd", 801, 601, true, SizeRule::Percent, 50, 50, {400, 300}},
        SizeCase{"ThirdTruncates", 100, 100, true, SizeRule::Percent, 33, 33, {33, 33}},
        SizeCase{"EachSideOnItsOwn", 80, 60, true, SizeRule::Percent, 50, 200, {40, 120}},
        SizeCase{"OnePercentOfFiftyIsZero", 50, 50, true, SizeRule::Percent, 1, 100, {0, 0}},
        SizeCase{"Absolute", 30, 20, true, SizeRule::Pixels, 64, 48, {64, 48}},
        SizeCase{"AbsoluteEmptyWidth", 30, 20, true, SizeRule::Pixels, 0, 48, {0, 0}},
        SizeCase{"NegativeSide", 30, 20, true, SizeRule::Pixels, -5, 48, {0, 0}},
        SizeCase{"OverTheLimit", 30, 20, true, SizeRule::Pixels, 100000, 100000, {0, 0}},
        SizeCase{"PercentBeyond32Bits", 30, 20, true, SizeRule::Percent, 2147483647, 100, {0, 0}},
        SizeCase{"FitKeepsProportions", 801, 601, true, SizeRule::Fit, 400, 400, {400, 300}},
        SizeCase{"LongEdgeOfPortrait", 30, 60, true, SizeRule::LongEdge, 20, 20, {10, 20}},
        SizeCase{"ResizeOffIgnoresValues", 30, 20, false, SizeRule::Percent, 50, 50, {30, 20}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.Name; });

// A photo that shrink-only keeps at its size is written exactly as without any resize; one that
// the rule makes smaller is still resized.
TEST(ConversionRun, ShrinkOnlyWritesImagesItWouldEnlargeUntouched) {
    // Three runs write the same output name one after the other; each result has to be read before
    // the next run replaces the file.
    ConversionFolders folders;
    fs::copy_file(TestDataPath("batch/photos/BytheWater.jpg"), folders.Source() / "a.jpg");
    ConversionSettings settings = folders.Settings({"a.jpg"});
    settings.TargetIndex = TargetPng;
    // This first run has resizing off and supplies the reference bytes for the second.
    ASSERT_EQ(folders.Run(settings).Result, 0);
    const std::vector<std::uint8_t> unresized = ReadBytes(folders.Target() / "a(New).png");

    // Resizing is now on, but the 1920 x 1080 box is larger than the photo. Whole files are
    // compared, so even a resampling to the same size that altered pixels would show.
    settings.Resize = settings.ShrinkOnly = true;
    settings.Sizing = SizeRule::Fit;
    settings.WidthValue = 1920;
    settings.HeightValue = 1080;
    ASSERT_EQ(folders.Run(settings).Result, 0);
    EXPECT_EQ(ReadBytes(folders.Target() / "a(New).png"), unresized);

    // With a 160 x 160 box the photo does shrink. Its longer side becomes 160 and the other
    // follows the proportions to 100, not to 160.
    settings.WidthValue = settings.HeightValue = 160;
    ASSERT_EQ(folders.Run(settings).Result, 0);
    EXPECT_EQ(ImageFileSize(folders.Target() / "a(New).png"), std::pair(160, 100));
}

// Photos in another colour space are written in sRGB, as an independent conversion shows them.
TEST(ConversionRun, ProfiledPhotosAreWrittenInSrgb) {
    ConversionFolders folders;
    for (const char* file : {"prophoto.png", "cmyk.jpg"})
        fs::copy_file(TestDataPath(std::string("colour/") + file), folders.Source() / file);
    ConversionSettings settings = folders.Settings({"prophoto.png", "cmyk.jpg"});
    // PNG is lossless, so any difference found below comes from the colour conversion and not from
    // the encoder.
    settings.TargetIndex = TargetPng;
    ASSERT_EQ(folders.Run(settings).Result, 0);
    for (const auto& [output, reference] : {std::pair("prophoto(New).png", "prophoto-png.ref.png"),
                                            std::pair("cmyk(New).png", "cmyk-jpg.ref.png")}) {
        SCOPED_TRACE(output);
        const std::vector<std::uint8_t> written = PixelBytes(folders.Target() / output);
        const std::vector<std::uint8_t> expected =
            PixelBytes(TestDataPath(std::string("colour/") + reference));
        // Equal lengths must be certain before the loop, which indexes both vectors by the size of
        // one.
        ASSERT_EQ(written.size(), expected.size());
        // Two colour engines may round differently, hence a tolerance of 2 per byte. The bytes are
        // promoted to int before the subtraction, so 3 - 5 is -2 and does not wrap to 254.
        for (std::size_t i = 0; i < written.size(); ++i)
            ASSERT_LE(std::abs(written[i] - expected[i]), 2) << "at byte " << i;
    }
}

// A kept profile is written unchanged and the pixels stay in it; a BMP file, which carries
// nothing, gets sRGB pixels even so.
TEST(ConversionRun, KeptProfilesLeaveThePixelsInThem) {
    ConversionFolders folders;
    fs::copy_file(TestDataPath("colour/prophoto.png"), folders.Source() / "p.png");
    ConversionSettings settings = folders.Settings({"p.png"});
    settings.KeepMetadata = true;
    settings.TargetIndex = TargetPng;
    // The two runs differ only in target format. Their outputs have different extensions, so both
    // are still there for the checks below.
    ASSERT_EQ(folders.Run(settings).Result, 0);
    settings.TargetIndex = TargetBmp;
    ASSERT_EQ(folders.Run(settings).Result, 0);

    // Equal pixels show that nothing was converted to sRGB, which would have changed these values.
    EXPECT_EQ(PixelBytes(folders.Target() / "p(New).png"), PixelBytes(folders.Source() / "p.png"));
    const ReadOptions keep{.KeepMetadata = true};
    const Image source = ReadImageFile((folders.Source() / "p.png").c_str(), keep);
    const Image written = ReadImageFile((folders.Target() / "p(New).png").c_str(), keep);
    // 0 is the handle of an image that could not be read. Stopping here keeps the lookups below
    // from being dereferenced for it.
    ASSERT_NE(source, 0u);
    ASSERT_NE(written, 0u);
    // Without this check, two empty profiles would also compare equal in the next line.
    EXPECT_FALSE(LookupImage(source)->kept.Icc.empty());
    EXPECT_EQ(LookupImage(written)->kept.Icc, LookupImage(source)->kept.Icc);
    ReleaseAllImages();

    // The BMP pixels are held against the sRGB reference, although the same settings still ask for
    // metadata to be kept.
    const std::vector<std::uint8_t> bmp = PixelBytes(folders.Target() / "p(New).bmp");
    const std::vector<std::uint8_t> srgb = PixelBytes(TestDataPath("colour/prophoto-png.ref.png"));
    ASSERT_EQ(bmp.size(), srgb.size());
    for (std::size_t i = 0; i < bmp.size(); ++i)
        ASSERT_LE(std::abs(bmp[i] - srgb[i]), 2) << "at byte " << i;
}

TEST(ConversionRun, KeepFormatWritesBothJpegExtensionsAndFailsUnwritableFormats) {
    ConversionFolders folders;
    // All four files hold BMP data whatever their extension. Three of them still load, so reading
    // goes by content, while the kept output format follows the extension.
    for (const char* entry : {"a.JPG", "b.jpeg", "c.png", "d.tga"})
        WriteBmpImage(folders.Source() / entry, 6, 5);
    const RunRecord record = folders.Run(folders.Settings({"a.JPG", "b.jpeg", "c.png", "d.tga"}));

    EXPECT_EQ(record.Result, 1);
    // These are the bytes a JPEG file starts with. They prove that the data was really encoded
    // again and the BMP was not just copied under the old name.
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF};
    EXPECT_EQ(FileHead(folders.Target() / "a(New).JPG", 3), jpeg);
    EXPECT_EQ(FileHead(folders.Target() / "b(New).jpeg", 3), jpeg);
    EXPECT_EQ(FileHead(folders.Target() / "c(New).png", 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    // The three written files are all there is: the failed d.tga leaves no partial output behind.
    EXPECT_EQ(TreeContents(folders.Target()).size(), 3u);
    EXPECT_EQ(ReadText(folders.Log()), LogHeader() + folders.SourcePath("d.tga") + "\r\n");
}

// The run's file must equal, byte for byte, one encoded directly from the same source at the same
// level. A level that was dropped or changed on the way would give other bytes for at least some
// of the three values.
TEST(ConversionRun, JpegLevelReachesTheEncoder) {
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "a.bmp", 16, 16);
    for (int level : {0, 7, 10}) {
        ConversionSettings settings = folders.Settings({"a.bmp"});
        settings.TargetIndex = TargetJpeg;
        settings.JpegLevel = level;
        ASSERT_EQ(folders.Run(settings).Result, 0);

        // The comparison file lies in the root folder, outside the target, so it cannot mix with
        // the run's output. Each pass overwrites it.
        const fs::path direct = folders.Root() / "direct.jpg";
        const Image image = ReadImageFile(folders.SourcePath("a.bmp").c_str());
        WriteImageFile(image, direct.c_str(), JpegFormatTag, level);
        ReleaseImage(image);
        EXPECT_EQ(ReadBytes(folders.Target() / "a(New).jpg"), ReadBytes(direct)) << level;
    }
}

// Written is the size of the file that ends up under the shared name, and Logged holds the indexes
// of the entries that must fail, in list order.
struct CollisionCase {
    const char* Name;
    bool FirstLoads;
    std::pair<std::int32_t, std::int32_t> Written;
    std::vector<int> Logged;
};

void PrintTo(const CollisionCase& c, std::ostream* out) {
    *out << c.Name;
}

class CollisionTest : public testing::TestWithParam<CollisionCase> {};

// Three sources share one output name: the first that is written keeps the file, the later ones
// fail instead of replacing it.
TEST_P(CollisionTest, AnOutputWrittenInTheRunIsNeverWrittenOver) {
    ConversionFolders folders;
    const std::vector<std::string> entries = {"a/bild.bmp", "b/bild.bmp", "c/bild.bmp"};
    // The widths 10, 11 and 12 tell the sources apart, so the size of the output shows which one
    // was written.
    for (std::size_t i = 0; i < entries.size(); ++i)
        WriteBmpImage(folders.Source() / entries[i], 10 + static_cast<int>(i), 5);
    // The first source exists but is no image, so it fails on loading and never takes the output
    // name.
    if (!GetParam().FirstLoads)
        WriteBytes(folders.Source() / entries[0], {'j', 'u', 'n', 'k'});
    ConversionSettings settings = folders.Settings(entries);
    // Keeping the name drops the folders a, b and c, which sends all three entries to bild.bmp.
    settings.Naming = NamingMode::KeepName;
    const RunRecord record = folders.Run(settings);

    EXPECT_EQ(record.Result, 2);
    EXPECT_EQ(ImageFileSize(folders.Target() / "bild.bmp"), GetParam().Written);
    std::string lines;
    for (int i : GetParam().Logged)
        lines += folders.SourcePath(entries[i]) + "\r\n";
    EXPECT_EQ(ReadText(folders.Log()), LogHeader() + lines);
}

// In the first row entry 0 takes the name, so 1 and 2 fail. In the second, entry 0 does not load,
// entry 1 writes its 11 x 5 image and only entry 2 collides. Both rows count two failures, for
// different reasons.
INSTANTIATE_TEST_SUITE_P(
    Collisions, CollisionTest,
    testing::Values(CollisionCase{"FirstWins", true, {10, 5}, {1, 2}},
                    CollisionCase{"FailedFirstLeavesItFree", false, {11, 5}, {0, 2}}),
    [](const testing::TestParamInfo<CollisionCase>& info) { return info.param.Name; });

// The header is spelled out here instead of taken from LogHeader(), so a change to the helper and
// the log together would still be noticed. Only b.bmp exists; the success between the two failures
// leaves no gap or line in the log.
TEST(ConversionRun, ErrorLogListsFirstAndThirdFailureByteForByte) {
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "b.bmp", 3, 3);
    const RunRecord record = folders.Run(folders.Settings({"a.bmp", "b.bmp", "c.tif"}));
    EXPECT_EQ(record.Result, 2);
    EXPECT_EQ(ReadText(folders.Log()),
              "Fehlerprotokoll des Tarveks Bildorax vom 03.07.2005 erstellt um 09:05:07 Uhr.\r\n"
              "Folgende Bilddateien konnten nicht umgewandelt werden:\r\n"
              "\r\n" +
                  folders.SourcePath("a.bmp") + "\r\n" + folders.SourcePath("c.tif") + "\r\n");
}

TEST(ConversionRun, EachRunWithFailuresStartsAFreshLogAndOthersLeaveItAlone) {
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "ok.bmp", 3, 3);
    ConversionSettings settings = folders.Settings({"first.bmp"});
    ASSERT_EQ(folders.Run(settings).Result, 1);

    // A run without failures must not empty or remove the log that the previous run left.
    settings.Entries = {"ok.bmp"};
    ASSERT_EQ(folders.Run(settings).Result, 0);
    EXPECT_EQ(ReadText(folders.Log()), LogHeader() + folders.SourcePath("first.bmp") + "\r\n");

    settings.Entries = {"second.bmp"};
    // Another clock makes the new header distinguishable from the old one. The expected text
    // contains neither the old header nor first.bmp, so the file was started anew and not added
    // to.
    settings.Clock = [] { return Moment(2006, 1, 2, 3, 4, 5); };
    ASSERT_EQ(folders.Run(settings).Result, 1);
    EXPECT_EQ(ReadText(folders.Log()),
              "Fehlerprotokoll des Tarveks Bildorax vom 02.01.2006 erstellt um 03:04:05 Uhr.\r\n"
              "Folgende Bilddateien konnten nicht umgewandelt werden:\r\n\r\n" +
                  folders.SourcePath("second.bmp") + "\r\n");
}

// The run does not create a missing target folder. The image loads, its write fails, and that
// counts as an ordinary failure.
TEST(ConversionRun, WriteIntoAMissingFolderFails) {
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "a.bmp", 3, 3);
    ConversionSettings settings = folders.Settings({"a.bmp"});
    settings.TargetDirectory = (folders.Root() / "gone").string() + "/";
    EXPECT_EQ(folders.Run(settings).Result, 1);
    EXPECT_FALSE(fs::exists(folders.Root() / "gone"));
}

// An empty list is a success: no outcome is reported and no log is created.
TEST(ConversionRun, EmptyListSucceedsWithoutTouchingAnything) {
    ConversionFolders folders;
    const RunRecord record = folders.Run(folders.Settings({}));
    EXPECT_EQ(record.Result, 0);
    EXPECT_TRUE(record.Finished.empty());
    EXPECT_FALSE(fs::exists(folders.Log()));
}

} // namespace
} // namespace bildorax
