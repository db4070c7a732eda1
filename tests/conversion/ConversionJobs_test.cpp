// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionFixture.h"
#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"
#include "conversion/StartOrder.h"

#include <gtest/gtest.h>
#include <set>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using namespace test;

// A list that exercises every rule whose outcome could depend on timing: failed loads, shared
// output names, keep-format refusals, and images that read a file an earlier image writes.
// Source and target are one folder, spelled differently, and outputs may replace sources.
ConversionSettings MixedRun(const ConversionFolders& folders) {
    WriteBmpImage(folders.Source() / "x.bmp", 900, 700);
    WriteBmpImage(folders.Source() / "x(New).bmp", 20, 20); // converted before x.bmp replaces it
    std::vector<std::string> entries = {"x.bmp", "x(New).bmp"};
    for (int i = 0; i < 12; ++i) {
        const std::string name = "p" + std::to_string(i % 5) + ".bmp";
        const std::string entry = "sub" + std::to_string(i) + "/" + name;
        WriteBmpImage(folders.Source() / entry, 30 + i * 7, 20 + i);
        entries.push_back(entry);
        if (i % 4 == 1)
            entries.push_back("missing" + std::to_string(i) + ".bmp");
    }
    WriteBytes(folders.Source() / "junk.bmp", {'B', 'M', 0, 1});
    WriteBmpImage(folders.Source() / "t.tga", 5, 5);
    entries.insert(entries.begin() + 5, "junk.bmp");
    entries.insert(entries.begin() + 9, "t.tga");
    entries.push_back("x(New)(New).bmp"); // written earlier in this very run

    ConversionSettings settings = folders.Settings(entries);
    settings.TargetDirectory = folders.Source().string() + "/../src/";
    settings.Resize = true;
    settings.Sizing = SizeRule::Percent;
    settings.WidthValue = 50;
    settings.HeightValue = 75;
    settings.OverwriteSources = true;
    return settings;
}

struct JobsOutcome {
    RunRecord Record;
    std::map<std::string, std::vector<std::uint8_t>> Files;
    std::string Log;
};

// The mixed run with a photo-sized image second to last, which several jobs start first.
ConversionSettings LargeLateRun(const ConversionFolders& folders) {
    ConversionSettings settings = MixedRun(folders);
    WriteBmpImage(folders.Source() / "large.bmp", 2000, 1500);
    settings.Entries.insert(settings.Entries.end() - 1, "large.bmp");
    return settings;
}

JobsOutcome RunWithJobs(const ConversionFolders& folders, ConversionSettings settings, int jobs) {
    settings.Jobs = jobs;
    JobsOutcome outcome;
    outcome.Record = folders.Run(settings);
    outcome.Files = TreeContents(folders.Source());
    // The log names the run's own folder; compare it without that part.
    outcome.Log = ReadText(folders.Log());
    const std::string root = folders.Root().string();
    for (auto at = outcome.Log.find(root); at != std::string::npos; at = outcome.Log.find(root))
        outcome.Log.replace(at, root.size(), "ROOT");
    return outcome;
}

TEST(ConversionJobs, SeveralJobsGiveTheSameFilesLogAndOrderAsOne) {
    ConversionFolders one;
    const JobsOutcome serial = RunWithJobs(one, MixedRun(one), 1);
    ASSERT_GT(serial.Record.Result, 0);
    // No source is replaced before it is converted: x(New).bmp is read before x.bmp's output
    // replaces it, and only after the last entry has looked for its own output.
    EXPECT_EQ(ImageFileSize(one.Source() / "x(New)(New).bmp"), std::pair(10, 15));
    EXPECT_EQ(ImageFileSize(one.Source() / "x(New).bmp"), std::pair(450, 525));

    for (int run = 0; run < 3; ++run) {
        ConversionFolders four;
        const JobsOutcome parallel = RunWithJobs(four, MixedRun(four), 4);
        EXPECT_EQ(parallel.Record.Result, serial.Record.Result);
        EXPECT_EQ(parallel.Files, serial.Files);
        EXPECT_EQ(parallel.Log, serial.Log);
        ASSERT_EQ(parallel.Record.Finished.size(), serial.Record.Finished.size());
        for (std::size_t i = 0; i < serial.Record.Finished.size(); ++i) {
            const ImageOutcome& a = serial.Record.Finished[i];
            const ImageOutcome& b = parallel.Record.Finished[i];
            EXPECT_EQ(b.Index, static_cast<std::int32_t>(i));
            EXPECT_EQ(b.Result, a.Result) << i;
            EXPECT_EQ(b.Permille, a.Permille) << i;
        }
    }
}

// The large image starts first, yet files, log, report lines, numbering and progress are those
// of one job.
TEST(ConversionJobs, ALargeImageLateInTheListStartsFirstAndChangesNothingSeen) {
    ConversionFolders one;
    const JobsOutcome serial = RunWithJobs(one, LargeLateRun(one), 1);
    const std::size_t large = serial.Record.Finished.size() - 2;
    ASSERT_EQ(serial.Record.Finished[large].Result, ImageResult::Written);
    ConversionFolders four;
    const ConversionSettings settings = LargeLateRun(four);
    const ConversionPlan plan = PlanConversion(settings, FilledFormatTable());
    EXPECT_EQ(StartOrder(plan, EstimatedCosts(settings, plan), 4).front(), large);
    const JobsOutcome parallel = RunWithJobs(four, settings, 4);
    EXPECT_EQ(parallel.Files, serial.Files);
    EXPECT_EQ(parallel.Log, serial.Log);
    EXPECT_EQ(parallel.Record.Result, serial.Record.Result);
    EXPECT_EQ(parallel.Record.FinalPermille, 1000);
    // The report's lines, but for the time each image took and the run's own folder.
    const auto reportLines = [](const ConversionFolders& folders, const JobsOutcome& outcome) {
        std::vector<std::string> lines;
        for (ImageOutcome image : outcome.Record.Finished) {
            image.Milliseconds = 0;
            std::string line = ReportLine(image);
            const std::string root = folders.Root().string();
            for (auto at = line.find(root); at != std::string::npos; at = line.find(root))
                line.replace(at, root.size(), "ROOT");
            lines.push_back(line + " " + std::to_string(image.Permille));
        }
        return lines;
    };
    EXPECT_EQ(reportLines(four, parallel), reportLines(one, serial));
}

TEST(ConversionJobs, CancelStopsNewImagesAndCommitsEveryImageInWork) {
    ConversionFolders folders;
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back("b" + std::to_string(i) + ".bmp");
        WriteBmpImage(folders.Source() / entries.back(), 64, 48);
    }
    ConversionSettings settings = folders.Settings(entries);
    settings.Jobs = 4;
    const RunRecord record = folders.Run(settings, CancelAt(2));
    EXPECT_EQ(record.Result, ConversionCancelled);
    ASSERT_GE(record.Finished.size(), 3u);
    ASSERT_LT(record.Finished.size(), entries.size());
    std::set<std::string> expected;
    for (std::size_t i = 0; i < record.Finished.size(); ++i) {
        EXPECT_EQ(record.Finished[i].Index, static_cast<std::int32_t>(i));
        EXPECT_EQ(record.Finished[i].Result, ImageResult::Written);
        expected.insert("b" + std::to_string(i) + "(New).bmp");
    }
    std::set<std::string> written;
    for (const auto& [name, bytes] : TreeContents(folders.Target()))
        written.insert(name);
    EXPECT_EQ(written, expected);
}

// A cancel that comes while a large image started first is in work leaves images done after
// others never started: each of them is still counted, reported and its file kept.
TEST(ConversionJobs, ACancelAfterALargeImageStartedFirstReportsEveryFileWritten) {
    ConversionFolders folders;
    std::vector<std::string> entries;
    for (int i = 0; i < 20; ++i) {
        entries.push_back("b" + std::to_string(i) + ".bmp");
        WriteBmpImage(folders.Source() / entries.back(), 64, 48);
    }
    entries.push_back("large.bmp");
    WriteBmpImage(folders.Source() / entries.back(), 2000, 1500);
    ConversionSettings settings = folders.Settings(entries);
    settings.Jobs = 2;
    const RunRecord record = folders.Run(settings, CancelAt(20));
    EXPECT_EQ(record.Result, ConversionCancelled);
    ASSERT_FALSE(record.Finished.empty());
    EXPECT_LT(record.Finished.size(), entries.size());
    EXPECT_EQ(record.Finished.back().Index, 20);
    std::set<std::string> reported;
    for (const ImageOutcome& outcome : record.Finished) {
        EXPECT_EQ(outcome.Result, ImageResult::Written);
        reported.insert(fs::path(outcome.OutputPath).filename().string());
    }
    std::set<std::string> written;
    for (const auto& [name, bytes] : TreeContents(folders.Target()))
        written.insert(name);
    EXPECT_EQ(written, reported);
    EXPECT_EQ(record.FinalPermille,
              static_cast<std::int32_t>(record.Finished.size() * 1000 / entries.size()));
}

} // namespace
} // namespace bildorax
