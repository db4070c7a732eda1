// SPDX-License-Identifier: GPL-3.0-or-later
// A run spread over shards writes what one run writes: through GNU parallel as the documentation
// shows it, and shard by shard with the options a resumable cluster job uses.

#include "BatchCommand.h"

#include <numeric>
#include <regex>

namespace bildorax {
namespace {

using namespace test;

// A report's image lines without their timings and with `target` written as TARGET, and its
// summary counts added to `counts` (images, written, failed, skipped).
std::multiset<std::string> ImageLines(const std::string& report, const fs::path& target,
                                      std::array<long, 4>& counts) {
    static const std::regex timing(",\"ms\":[0-9]+");
    static const std::regex summary("\\{\"summary\":\\{\"images\":([0-9]+),\"written\":([0-9]+),"
                                    "\"failed\":([0-9]+),\"skipped\":([0-9]+),");
    std::multiset<std::string> lines;
    for (std::string line : Lines(report)) {
        std::smatch match;
        if (std::regex_search(line, match, summary)) {
            for (std::size_t i = 0; i < 4; ++i)
                counts[i] += std::stol(match[i + 1]);
            continue;
        }
        line = std::regex_replace(line, timing, "");
        for (auto at = line.find(target.string()); at != std::string::npos;
             at = line.find(target.string()))
            line.replace(at, target.string().size(), "TARGET");
        lines.insert(line);
    }
    return lines;
}

// The source paths an error log lists.
std::multiset<std::string> LoggedPaths(const fs::path& log) {
    std::multiset<std::string> paths;
    if (!fs::exists(log))
        return paths;
    const std::vector<std::string> lines = Lines(Text(log));
    for (std::size_t i = 3; i < lines.size(); ++i)
        paths.insert(lines[i]);
    return paths;
}

// The photos, a second BytheWater.jpg and a BytheWater.bmp in Urlaub/ (which collide when the
// names are kept), and a broken file in Urlaub/2004/.
class ShardedRun : public BatchCommand {
protected:
    ShardedRun() {
        fs::copy_file(Src() / "BytheWater.jpg", Src() / "Urlaub" / "BytheWater.jpg");
        WriteBmpImage(Src() / "Urlaub" / "BytheWater.bmp", 40, 30);
        fs::create_directory(Src() / "Urlaub" / "2004");
        WriteBytes(Src() / "Urlaub" / "2004" / "kaputt.png", {'n', 'o', 'p', 'e'});
        for (const char* folder : {"whole", "whole-work", "parts", "parts-work"})
            fs::create_directory(dir_.path() / folder);
    }

    fs::path At(const char* name) const { return dir_.path() / name; }

    static std::vector<std::string> With(std::vector<std::string> head,
                                         const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    // The whole run's report lines and the union of the parts' reports must agree, and so must
    // the summaries' counts and the error logs.
    void ExpectSameReports(const std::string& whole, const std::vector<std::string>& parts,
                           const std::multiset<std::string>& wholeLog,
                           const std::multiset<std::string>& partsLog) const {
        std::array<long, 4> wholeCounts{};
        std::array<long, 4> partCounts{};
        const std::multiset<std::string> expected = ImageLines(whole, At("whole"), wholeCounts);
        std::multiset<std::string> joined;
        for (const std::string& part : parts)
            joined.merge(ImageLines(part, At("parts"), partCounts));
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(partCounts, wholeCounts);
        EXPECT_EQ(expected.size(), 7u);
        EXPECT_EQ(partsLog, wholeLog);
        EXPECT_FALSE(wholeLog.empty());
    }
};

class ThroughGnuParallel : public ShardedRun,
                           public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ThroughGnuParallel, ThreeShardsWriteWhatOneRunWrites) {
    const std::vector<std::string> options = With({"--jobs", "1", "--quiet"}, GetParam());
    const ProgramRun whole =
        RunProgram(With(With({BILDORAX_BATCH}, options),
                        {"--report", "report.jsonl", Src().string(), At("whole").string()}),
                   At("whole-work"));
    EXPECT_EQ(whole.ExitCode, 1) << whole.Err;

    const ProgramRun parts =
        RunProgram(With(With({"/usr/bin/env", "parallel", "--will-cite", BILDORAX_BATCH}, options),
                        {"--shard", "{}/3", "--report", "report.jsonl", Src().string(),
                         At("parts").string(), ":::", "1", "2", "3"}),
                   At("parts-work"));
    ASSERT_NE(parts.ExitCode, 127) << "GNU parallel is needed: scripts/install-deps";
    EXPECT_GE(parts.ExitCode, 1) << parts.Err;

    EXPECT_EQ(Tree(At("parts")), Tree(At("whole")));
    std::vector<std::string> reports;
    std::multiset<std::string> partsLog;
    for (int k = 1; k <= 3; ++k) {
        const std::string shard = "." + std::to_string(k) + "-of-3";
        reports.push_back(Text(At("parts-work") / ("report" + shard + ".jsonl")));
        partsLog.merge(LoggedPaths(At("parts-work") / ("Bildorax_Error" + shard + ".txt")));
    }
    ExpectSameReports(Text(At("whole-work") / "report.jsonl"), reports,
                      LoggedPaths(At("whole-work") / "Bildorax_Error.txt"), partsLog);
}

INSTANTIATE_TEST_SUITE_P(
    Namings, ThroughGnuParallel,
    testing::Values(std::vector<std::string>{"--keep-tree", "--naming", "number", "--format",
                                             "png"},
                    // Urlaub/BytheWater.jpg and .bmp both want Urlaub/BytheWater.jpg.
                    std::vector<std::string>{"--keep-tree", "--naming", "keep", "--format", "jpeg",
                                             "--level", "5"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) {
        return info.index == 0 ? "Numbered" : "NamesKeptWithACollision";
    });

// The options of a resumable cluster job together: each part's report on standard output, and a
// part run again skips what it wrote.
TEST_F(ShardedRun, ResumableShardsWithReportsOnStandardOutput) {
    const std::vector<std::string> options = {"--keep-tree", "--skip-existing", "--format",
                                              "jpeg",        "--naming",        "keep"};
    const ProgramRun whole =
        RunProgram(With(With({BILDORAX_BATCH}, options),
                        {"--report", "-", Src().string(), At("whole").string()}),
                   At("whole-work"));
    std::vector<std::string> reports;
    std::multiset<std::string> partsLog;
    for (int k = 1; k <= 4; ++k) {
        const ProgramRun part = RunProgram(
            With(With({BILDORAX_BATCH}, options), {"--shard", std::to_string(k) + "/4", "--report",
                                                   "-", Src().string(), At("parts").string()}),
            At("parts-work"));
        // Standard output holds the report alone; the rest goes to standard error.
        for (const std::string& line : Lines(part.Out))
            EXPECT_TRUE(line.starts_with("{\"")) << line;
        reports.push_back(part.Out);
        partsLog.merge(
            LoggedPaths(At("parts-work") / ("Bildorax_Error." + std::to_string(k) + "-of-4.txt")));
    }
    EXPECT_EQ(Tree(At("parts")), Tree(At("whole")));
    ExpectSameReports(whole.Out, reports, LoggedPaths(At("whole-work") / "Bildorax_Error.txt"),
                      partsLog);

    const auto before = Tree(At("parts"));
    const ProgramRun again =
        RunProgram(With(With({BILDORAX_BATCH}, options),
                        {"--shard", "2/4", "--report", "-", Src().string(), At("parts").string()}),
                   At("parts-work"));
    EXPECT_EQ(Tree(At("parts")), before);
    EXPECT_FALSE(Contains(again.Out, "\"outcome\":\"written\"")) << again.Out;
    EXPECT_EQ(Lines(again.Out).size(), Lines(reports[1]).size());
}

} // namespace
} // namespace bildorax
