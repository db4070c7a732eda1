// SPDX-License-Identifier: GPL-3.0-or-later
// Several outputs made in one pass: every file the pass writes is the one a run for that output
// alone writes, byte for byte, while each source is read once.

#include "ConversionFixture.h"
#include "conversion/ConversionPlan.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace bildorax::test {
namespace {

namespace fs = std::filesystem;

FormatTable CommandLineTable() {
    FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    FillSourceCombo(table);
    FillTargetCombo(table);
    return table;
}

// The pass, or with `alone` a separate run for each output.
RunRecord RunPass(const std::vector<ConversionSettings>& outputs, const FormatTable& table,
                  bool alone = false) {
    RunToken flag;
    RunRecord record;
    ConversionObserver observer;
    observer.Finished = [&](const ImageOutcome& outcome) { record.Finished.push_back(outcome); };
    if (!alone)
        record.Result = RunConversionPass(outputs, table, flag, flag.Start(), observer);
    for (const ConversionSettings& output : alone ? outputs : std::vector<ConversionSettings>{})
        record.Result += RunConversion(output, table, flag, flag.Start(), observer);
    return record;
}

// The names of the files below `root`, and the names of those whose bytes differ from the file
// of the same name below `other`.
std::pair<std::vector<std::string>, std::vector<std::string>> Compared(const fs::path& root,
                                                                       const fs::path& other) {
    std::pair<std::vector<std::string>, std::vector<std::string>> result;
    for (const auto& [name, bytes] : TreeContents(root)) {
        result.first.push_back(name);
        if (!fs::exists(other / name) || ReadBytes(other / name) != bytes)
            result.second.push_back(name);
    }
    return result;
}

// The outputs of the shipped web recipe and more: sizes, formats, a kept profile, rows left as
// stored, a picture shrunk on loading, a filled box, a crop, transparency on a colour,
// sharpening after Lanczos, one output at the picture's own size, and outputs that share the
// shape of an earlier one.
std::vector<ConversionSettings> Outputs(const ConversionFolders& folders, const FormatTable& table,
                                        const std::vector<std::string>& entries) {
    const auto entry = [&](int format) { return table[format].TargetEntry; };
    std::vector<ConversionSettings> outputs;
    const auto add = [&](const std::string& folder, int format, std::int32_t edge) {
        ConversionSettings& output = outputs.emplace_back(folders.Settings(entries));
        output.TargetDirectory = (folders.Target() / folder).string() + "/";
        fs::create_directories(output.TargetDirectory);
        output.TargetIndex = entry(format);
        output.Resize = edge > 0;
        output.Sizing = SizeRule::LongEdge;
        output.WidthValue = output.HeightValue = edge;
        return std::ref(output);
    };
    add("webp-96", WebpFormat, 96);
    add("jpeg-96", JpegFormat, 96).get().JpegLevel = 9;
    add("webp-40", WebpFormat, 40);
    add("png-own", PngFormat, 0);
    add("png-kept", PngFormat, 64).get().KeepMetadata = true;
    add("jpeg-rows", JpegFormat, 50).get().TurnUpright = false;
    add("jpeg-fast", JpegFormat, 30).get().FastShrink = true;
    ConversionSettings& filled = add("jpeg-filled", JpegFormat, 0);
    filled.Resize = true;
    filled.Sizing = SizeRule::Cover;
    filled.Frame = FrameRule::Fill;
    filled.Placement = Gravity::NorthEast;
    filled.WidthValue = filled.HeightValue = 40;
    ConversionSettings& cropped = add("png-cropped", PngFormat, 30);
    cropped.Crop = CropBox{5, 3, 60, 40};
    cropped.Background = Colour{10, 200, 30};
    ConversionSettings& sharpened = add("png-sharp", PngFormat, 70);
    sharpened.SharpenAmount = 1.5F;
    sharpened.Filter = ResampleFilter::Lanczos3;
    ConversionSettings& large = add("bmp-large", BmpFormat, 96);
    large.Sizing = SizeRule::Fit;
    large.WidthValue = 4000;
    large.HeightValue = 3000;
    large.ShrinkOnly = true;
    // Shapes made before, for another format, shared with the earlier outputs that made them;
    // and shapes that differ from an earlier one by their filter or sharpening alone.
    add("png-96", PngFormat, 96);
    add("webp-96-lanczos", WebpFormat, 96).get().Filter = ResampleFilter::Lanczos3;
    add("png-70", PngFormat, 70).get().Filter = ResampleFilter::Lanczos3;
    ConversionSettings& sharpenedJpeg = add("jpeg-sharp", JpegFormat, 70);
    sharpenedJpeg.SharpenAmount = 1.5F;
    sharpenedJpeg.Filter = ResampleFilter::Lanczos3;
    return outputs;
}

TEST(ConversionPass, EveryOutputIsTheFileASeparateRunWrites) {
    const FormatTable table = CommandLineTable();
    const std::vector<std::pair<std::string, std::string>> sources{
        {"jpeg/orientation/pil-hopper_orientation_6.jpg", "turned.jpg"},
        {"colour/prophoto.png", "profiled.png"},
        {"colour/adobergb.jpg", "adobe.jpg"},
        {"jpeg/testorig.jpg", "plain.jpg"},
        {"png/basi4a08.png", "alpha.png"},
    };
    ConversionFolders pass;
    ConversionFolders alone;
    std::vector<std::string> entries;
    for (const auto& [from, name] : sources) {
        fs::copy_file(TestDataPath(from), pass.Source() / name);
        fs::copy_file(TestDataPath(from), alone.Source() / name);
        entries.push_back(name);
    }
    std::ofstream(pass.Source() / "broken.jpg") << "not a picture";
    std::ofstream(alone.Source() / "broken.jpg") << "not a picture";
    entries.push_back("broken.jpg");

    std::vector<ConversionSettings> outputs = Outputs(pass, table, entries);
    outputs[0].Jobs = 3;
    const RunRecord record = RunPass(outputs, table);
    // The broken file fails in each output, and is logged once.
    EXPECT_EQ(record.Result, static_cast<std::int32_t>(outputs.size()));
    ASSERT_EQ(record.Finished.size(), entries.size() * outputs.size());
    for (std::size_t i = 0; i < record.Finished.size(); ++i) {
        EXPECT_EQ(record.Finished[i].Index, static_cast<std::int32_t>(i / outputs.size()));
        EXPECT_EQ(record.Finished[i].Result == ImageResult::Failed,
                  entries[i / outputs.size()] == "broken.jpg")
            << i;
    }
    EXPECT_EQ(ReadText(pass.Log()), LogHeader() + pass.SourcePath("broken.jpg") + "\r\n");

    EXPECT_EQ(RunPass(Outputs(alone, table, entries), table, true).Result,
              static_cast<std::int32_t>(outputs.size()));
    const auto [written, differing] = Compared(pass.Target(), alone.Target());
    EXPECT_EQ(written.size(), (entries.size() - 1) * outputs.size());
    EXPECT_EQ(written.size(), TreeContents(alone.Target()).size());
    EXPECT_EQ(differing, std::vector<std::string>{});
}

// How often `run` opens the file `path`, as inotify saw it: each open followed by its close,
// so that the kernel merges no two events.
int OpensDuring(const fs::path& path, const std::function<void()>& run) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0)
        return -1;
    run();
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (const char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    return opens;
}

// Bare outputs in formats whose writers carry different profiles, at sizes of which two are
// the same, read the source as often as a run making one of them: one read serves them all.
TEST(ConversionPass, ReadsTheSourceOnceForOutputsThatReadItAlike) {
    const FormatTable table = CommandLineTable();
    ConversionFolders folders;
    fs::copy_file(TestDataPath("colour/adobergb.jpg"), folders.Source() / "a.jpg");
    std::vector<ConversionSettings> outputs;
    for (const auto& [format, edge] :
         {std::pair(WebpFormat, 64), {JpegFormat, 64}, {PngFormat, 32}, {BmpFormat, 0}}) {
        ConversionSettings& output = outputs.emplace_back(folders.Settings({"a.jpg"}));
        output.TargetDirectory += std::to_string(outputs.size()) + "/";
        fs::create_directories(output.TargetDirectory);
        output.TargetIndex = table[format].TargetEntry;
        output.Resize = edge > 0;
        output.Sizing = SizeRule::LongEdge;
        output.WidthValue = output.HeightValue = edge;
    }
    const fs::path source = folders.Source() / "a.jpg";
    const int alone =
        OpensDuring(source, [&] { EXPECT_EQ(RunPass({outputs[1]}, table).Result, 0); });
    ASSERT_GT(alone, 0);
    EXPECT_EQ(OpensDuring(source, [&] { EXPECT_EQ(RunPass(outputs, table).Result, 0); }), alone);
}

// Outputs of one pass that name the same file: the first writes it, the second fails and is
// reported, and nothing is written twice.
TEST(ConversionPass, OutputsThatNameOneFileWriteItOnce) {
    const FormatTable table = CommandLineTable();
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "a.bmp", 20, 10);
    ConversionSettings first = folders.Settings({"a.bmp"});
    first.TargetIndex = table[PngFormat].TargetEntry;
    ConversionSettings second = first;
    second.Resize = true;
    second.Sizing = SizeRule::LongEdge;
    second.WidthValue = second.HeightValue = 8;
    const RunRecord record = RunPass({first, second}, table);
    EXPECT_EQ(record.Result, 1);
    ASSERT_EQ(record.Finished.size(), 2u);
    EXPECT_EQ(record.Finished[0].Result, ImageResult::Written);
    EXPECT_EQ(record.Finished[1].Reason,
              "an earlier image of this run has written its output file");
    EXPECT_EQ(ImageFileSize(folders.Target() / "a(New).png"), std::pair(20, 10));
}

// An output whose file is up to date is skipped while the others of the entry are made.
TEST(ConversionPass, SkipsUpToDateOutputsAlone) {
    const FormatTable table = CommandLineTable();
    ConversionFolders folders;
    WriteBmpImage(folders.Source() / "a.bmp", 20, 10);
    ConversionSettings png = folders.Settings({"a.bmp"});
    png.TargetIndex = table[PngFormat].TargetEntry;
    png.SkipExisting = true;
    ASSERT_EQ(folders.Run(png).Result, 0);
    ConversionSettings jpeg = png;
    jpeg.TargetIndex = table[JpegFormat].TargetEntry;
    const RunRecord record = RunPass({png, jpeg}, table);
    ASSERT_EQ(record.Finished.size(), 2u);
    EXPECT_EQ(record.Finished[0].Result, ImageResult::Skipped);
    EXPECT_EQ(record.Finished[1].Result, ImageResult::Written);
    EXPECT_TRUE(fs::exists(folders.Target() / "a(New).jpg"));
}

} // namespace
} // namespace bildorax::test
