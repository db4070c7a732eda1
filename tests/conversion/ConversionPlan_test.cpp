// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"
#include "conversion/ConversionPlan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace bildorax {
namespace {

using namespace test;

// One row: the target combo's entry, a source path, and the format expected to write it. NoEntry
// stands for a source that gets no writer.
struct WriterCase {
    int TargetIndex;
    const char* Source;
    int Writer;
};

// GoogleTest finds this by argument-dependent lookup when it names a case, so it has to stay in
// the namespace of WriterCase; without it a failing case would be shown as raw bytes.
void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << "target " << c.TargetIndex << ", " << c.Source;
}

class ChooseWriterTest : public testing::TestWithParam<WriterCase> {};

// A fixed target decides alone, so "/a/x.tga" with TargetBmp gives BmpFormat. With TargetKeep the
// extension decides, in either case of its letters.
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
    // Source path and output path by entry. The .tif has no writer when formats are kept, so its
    // output path is empty while its source path is still composed.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/Fotos/a/bild.jpg", "/Web/bild.jpg"},
        {"/Fotos/b/bild.jpg", "/Web/bild.jpg"},
        {"/Fotos/scan.tif", ""},
        {"/Fotos/c/bild.JPG", "/Web/bild.JPG"},
        {"/Fotos/x.png", "/Web/x.png"}};
    const FormatTable table = FilledFormatTable();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(PlannedSourcePath(settings, plan.Images[i]), expected[i].first) << i;
        EXPECT_EQ(PlannedOutputPath(settings, table, plan.Images[i]), expected[i].second) << i;
    }
    std::vector<bool> shares;
    for (const PlannedImage& image : plan.Images)
        shares.push_back(image.SharesOutput);
    // Only the later of two images with one output is marked; the first keeps its claim to the
    // name.
    EXPECT_EQ(shares, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(plan.Images[2].Writer, NoEntry);
    // Five images less the .tif without a writer and the second bild.jpg leave three files.
    EXPECT_EQ(plan.OutputFileCount, 3);
}

// Keep naming and keep format over one folder: every output is a source of the run.
ConversionSettings SameFolder(std::vector<std::string> entries, bool overwriteSources) {
    // TargetIndex keeps its default, and the tests below rely on that default keeping each
    // source's format.
    ConversionSettings settings;
    settings.SourceDirectory = settings.TargetDirectory = "/Fotos/";
    settings.Naming = NamingMode::KeepName;
    settings.Entries = std::move(entries);
    settings.OverwriteSources = overwriteSources;
    return settings;
}

// Follows plan.Images, not plan.Order. For an unsharded plan the position is therefore the entry's
// number; a shard's plan holds fewer images, so there PlannedImage::Entry is needed instead.
std::vector<Refusal> Refusals(const ConversionPlan& plan) {
    std::vector<Refusal> refusals;
    for (const PlannedImage& image : plan.Images)
        refusals.push_back(image.Refused);
    return refusals;
}

// Each image here would write over its own source. When that is refused, neither counts as an
// output file; when it is allowed, an image does not wait for itself, so the order stays that of
// the list.
TEST(ConversionPlan, AnOutputThatReplacesASourceIsRefusedUnlessAllowed) {
    const FormatTable table = FilledFormatTable();
    const ConversionPlan refused = PlanConversion(SameFolder({"a.jpg", "b.png"}, false), table);
    EXPECT_EQ(Refusals(refused), (std::vector{Refusal::ReplacesSource, Refusal::ReplacesSource}));
    EXPECT_FALSE(PlannedForWriting(refused.Images[0]));
    EXPECT_EQ(refused.OutputFileCount, 0);
    const ConversionPlan allowed = PlanConversion(SameFolder({"a.jpg", "b.png"}, true), table);
    EXPECT_EQ(Refusals(allowed), (std::vector{Refusal::None, Refusal::None}));
    EXPECT_TRUE(PlannedForWriting(allowed.Images[0]));
    EXPECT_EQ(allowed.Order, (std::vector<std::int32_t>{0, 1}));
}

// Numbering over one folder: entry i is written to "<i + 1>.png".
TEST(ConversionPlan, ASourceIsConvertedBeforeAnOutputReplacesIt) {
    ConversionSettings settings = SameFolder({"3.png", "x.png", "1.png", "2.png"}, true);
    settings.Naming = NamingMode::NewName;
    settings.Suffix = "";
    const ConversionPlan plan = PlanConversion(settings, FilledFormatTable());
    // 3.png -> 1.png waits for 1.png -> 3.png, which waits for 3.png: neither can go first.
    // x.png -> 2.png waits for 2.png -> 4.png.
    EXPECT_EQ(Refusals(plan), (std::vector{Refusal::ReplacesUnconvertedSource, Refusal::None,
                                           Refusal::ReplacesUnconvertedSource, Refusal::None}));
    // Refused images keep a place in Order, so it has four indices here. The one that matters for
    // safety is 3 before 1: 2.png must be read before x.png's output replaces it.
    EXPECT_EQ(plan.Order, (std::vector<std::int32_t>{2, 0, 3, 1}));
    // It writes after the image that reads its output file.
    EXPECT_EQ(plan.Images[1].After[1], 3);
}

// Another process of the run converts its sources in its own time, so no order can protect
// them. Numbering over one folder writes entry i to "<i + 1>.png": each odd entry replaces the
// source of the entry before it.
TEST(ConversionPlan, AShardNeverReplacesAnotherShardsSource) {
    ConversionSettings settings = SameFolder({}, true);
    settings.Naming = NamingMode::NewName;
    settings.Suffix = "";
    // Entry 0 is 2.png and writes 1.png; entry 1 is x1.png and writes 2.png, the source of entry
    // 0. The even entries write odd numbers, which are no entry's source.
    for (int i = 0; i < 40; ++i)
        settings.Entries.push_back(i % 2 == 0 ? std::to_string(i + 2) + ".png"
                                              : "x" + std::to_string(i) + ".png");
    const FormatTable table = FilledFormatTable();
    // In a single process, ordering is enough: each even entry is converted before the odd one
    // after it, and nothing is refused.
    EXPECT_EQ(Refusals(PlanConversion(settings, table)), std::vector<Refusal>(40, Refusal::None));
    settings.Shard.Count = 3;
    std::vector<Refusal> expected(40, Refusal::None);
    // An image's shard follows from its output name. Entry i - 1 writes "<i>.png" and entry i
    // writes "<i + 1>.png", so differing hashes mean that the source and its replacement are in
    // different processes.
    for (std::int32_t i = 1; i < 40; i += 2)
        if (ShardOf(std::to_string(i) + ".png", 3) != ShardOf(std::to_string(i + 1) + ".png", 3))
            expected[i] = Refusal::ReplacesUnconvertedSource;
    std::vector<Refusal> refusals(40, Refusal::None);
    for (std::int32_t k = 1; k <= 3; ++k) {
        settings.Shard.Index = k;
        // Images is a data member of the temporary plan, so the loop's reference keeps the whole
        // plan alive. Entry puts each shard's answers back at their places in the full list.
        for (const PlannedImage& image : PlanConversion(settings, table).Images)
            refusals[image.Entry] = image.Refused;
    }
    EXPECT_EQ(refusals, expected);
    const auto converted = std::count(expected.begin(), expected.end(), Refusal::None);
    // The 20 even entries pass in any case. More than 20 shows that some pairs share a shard,
    // fewer than 40 that some are split, so both outcomes are really tested.
    EXPECT_GT(converted, 20);
    EXPECT_LT(converted, 40);
}

// The limit applies to the output name: 252 letters and ".png" make 256 bytes, one above the usual
// 255 of Linux file systems, while 251 letters make exactly 255 and fit.
TEST(ConversionPlan, AnOutputNameTooLongForTheFolderIsRefused) {
    ConversionSettings settings;
    settings.SourceDirectory = "/Fotos/";
    settings.TargetDirectory = "/tmp/";
    settings.TargetIndex = TargetPng;
    settings.Entries = {std::string(252, 'a') + ".bmp", std::string(251, 'b') + ".bmp"};
    settings.Suffix = "";
    const ConversionPlan plan = PlanConversion(settings, FilledFormatTable());
    EXPECT_EQ(Refusals(plan), (std::vector{Refusal::NameTooLong, Refusal::None}));
    EXPECT_EQ(plan.OutputFileCount, 1);
}

TEST(ConversionPlan, KeepTreeRepeatsTheSourceFolders) {
    ConversionSettings settings;
    settings.SourceDirectory = "/Fotos/";
    settings.TargetDirectory = "/Web/";
    settings.Naming = NamingMode::KeepName;
    settings.TargetIndex = TargetPng;
    settings.KeepTree = true;
    settings.Entries = {"a/bild.jpg", "b/bild.jpg", "bild.jpg", "a/bild.png"};
    const FormatTable table = FilledFormatTable();
    const ConversionPlan plan = PlanConversion(settings, table);
    std::vector<std::string> outputs;
    std::vector<bool> shares;
    for (const PlannedImage& image : plan.Images) {
        outputs.push_back(PlannedOutputPath(settings, table, image));
        shares.push_back(image.SharesOutput);
    }
    EXPECT_EQ(outputs, (std::vector<std::string>{"/Web/a/bild.png", "/Web/b/bild.png",
                                                 "/Web/bild.png", "/Web/a/bild.png"}));
    EXPECT_EQ(shares, (std::vector<bool>{false, false, false, true}));
}

// Shards split the list without gaps or overlaps, and images that share an output file share a
// shard, so each shard's collisions are exactly those of the whole run.
TEST(ConversionPlan, ShardsPartitionTheListKeepingCollisionsTogether) {
    ConversionSettings settings;
    settings.SourceDirectory = "/Fotos/";
    settings.TargetDirectory = "/Web/";
    settings.Naming = NamingMode::KeepName;
    settings.TargetIndex = TargetJpeg;
    // The names give 90 different outputs, and entries from 90 on repeat them from other folders
    // or extensions: entry 11, f4/IMG_11.tif, and entry 101, f3/IMG_11.jpg, both write
    // /Web/IMG_11.jpg. Hashing the source path could separate such a pair.
    for (int i = 0; i < 300; ++i)
        settings.Entries.push_back("f" + std::to_string(i % 7) + "/IMG_" + std::to_string(i % 90) +
                                   (i % 11 == 0 ? ".tif" : ".jpg"));
    const FormatTable table = FilledFormatTable();
    const ConversionPlan whole = PlanConversion(settings, table);
    // Shards are numbered from 1, so 0 marks an entry that no shard has taken yet. Finding it
    // still 0 below rules out overlaps, and the final count rules out gaps.
    std::vector<int> shardOf(settings.Entries.size(), 0);
    std::map<std::string, int> shardOfOutput;
    for (std::int32_t k = 1; k <= 4; ++k) {
        settings.Shard = {k, 4};
        const ConversionPlan part = PlanConversion(settings, table);
        // An even split would give 75 images to each shard; the loose bound only catches a badly
        // lopsided hash.
        EXPECT_GT(part.Images.size(), 30u) << k;
        for (const PlannedImage& image : part.Images) {
            EXPECT_EQ(shardOf[image.Entry], 0) << image.Entry;
            shardOf[image.Entry] = k;
            EXPECT_EQ(image.SharesOutput, whole.Images[image.Entry].SharesOutput) << image.Entry;
            const std::string output = PlannedOutputPath(settings, table, image);
            // emplace leaves an existing element alone and returns it, so this compares k with the
            // first shard that planned this output.
            EXPECT_EQ(shardOfOutput.emplace(output, k).first->second, k) << output;
        }
    }
    EXPECT_EQ(std::count(shardOf.begin(), shardOf.end(), 0), 0);
}

// The hash is pinned by its value, reduced by the count and raised by one to give 1 to count. If
// it changed, processes of unlike builds could convert an image twice or leave it out.
TEST(ConversionPlan, ShardOfIsAFixedHashOfTheNormalisedPath) {
    // Processes of different builds and machines must agree.
    EXPECT_EQ(ShardOf("2004/IMG_0001.jpg", 1000),
              1 + static_cast<std::int32_t>(0xb7c5d141e2253bdaULL % 1000));
    // "./" and "x/.." drop out before hashing, so two spellings of one path get the same shard at
    // each of these counts.
    for (std::int32_t count : {2, 3, 8, 1000})
        EXPECT_EQ(ShardOf("./2004/x/../IMG_0001.jpg", count), ShardOf("2004/IMG_0001.jpg", count));
}
} // namespace
} // namespace bildorax
