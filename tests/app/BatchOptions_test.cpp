// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's arguments: what each sets, the operands, the folders' checks.

#include "BatchHelp.h"
#include "ParsedArguments.h"
#include "TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

using namespace test;

// Checks what accepted arguments do to BatchOptions, and which operands pass as source and target.
// A table of rows goes through one test body that appends two operands, parses and hands the
// options to the row's own check. Separate tests cover operand lists, "--", the version and the
// file names of shards. The last fixture makes real files and folders, takes permissions away and
// runs CheckOperands on the parsed result, so its tests depend on the file system and on the user
// they run as.
struct GoodCase {
    // This becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits; GoogleTest rejects a name with spaces or hyphens.
    const char* Name;
    // Options without the operands, which the test body appends. An option that wants a value must
    // not come last without one, or it would take "/in" as its value; this is why the empty suffix
    // is written "--suffix=".
    std::vector<std::string> Arguments;
    // An ASSERT in here would leave just the lambda and not the test, so the rows use EXPECT
    // throughout.
    std::function<void(const BatchOptions&)> Check;
};

// Printing the name is enough to find the row. Without this overload GoogleTest would dump the
// bytes of the struct, which say nothing about the function it holds.
void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.Name;
}

class GoodArguments : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodArguments, SetTheEngineSettings) {
    // A copy, because GetParam() returns a const reference and the operands are still to be added.
    std::vector<std::string> arguments = GetParam().Arguments;
    // One operand comes without a trailing slash and one with it. Both must end in exactly one
    // slash afterwards: "/in" becomes "/in/" and "out/" stays as it is.
    arguments.insert(arguments.end(), {"/in", "out/"});
    const ParsedOptions parsed = Parse(arguments);
    // Stops here on an error, since checking settings from refused arguments would only add
    // misleading failures.
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "/in/");
    // A single source is stored twice, for the search and for the conversion, and the two copies
    // must agree.
    EXPECT_EQ(parsed.Options.Conversion.SourceDirectory, "/in/");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "out/");
    GetParam().Check(parsed.Options);
}

// A later option wins over an earlier one of the same name: "--type tga --type all" ends at
// FormatCount, and "--log=none" after a path leaves no log. Values are matched without regard to
// case, as with TIF, HIF and WEBP. A value may look like an option, so "--suffix --x" stores
// "--x". Memory limits count in powers of 1024: "2g" is 2 x 2^30 bytes, and the ull is needed
// because 2 << 30 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Options, GoodArguments,
    testing::Values(
        GoodCase{"Defaults",
                 {},
                 [](const BatchOptions& o) {
                     // The value past the last format stands for all types; "--type all" yields
                     // the same one.
                     EXPECT_EQ(o.Search.TypeIndex, FormatCount);
                     EXPECT_TRUE(o.Search.Subfolders);
                     // TargetIndex is a number of its own and not one of the format constants used
                     // for TypeIndex: the rows below expect 1 for jpg, 2 for png, 3 for avif and 4
                     // for webp. Reordering the targets breaks these numbers.
                     EXPECT_EQ(o.Conversion.TargetIndex, 6); // keep format
                     EXPECT_FALSE(o.Conversion.Lossless);
                     EXPECT_FALSE(o.Conversion.Resize);
                     EXPECT_FALSE(o.Conversion.ShrinkOnly);
                     EXPECT_EQ(o.Conversion.JpegLevel, 7);
                     EXPECT_EQ(o.Conversion.Naming, NamingMode::AppendText);
                     EXPECT_EQ(o.Conversion.Prefix, "");
                     EXPECT_EQ(o.Conversion.Suffix, "(New)");
                     EXPECT_EQ(o.Conversion.Jobs, 3);
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.txt");
                     // Joined with ||, so it fails as soon as one of the three is set, but the
                     // message does not tell which.
                     EXPECT_FALSE(o.DryRun || o.Quiet || o.Help);
                     EXPECT_TRUE(o.Conversion.TurnUpright);
                     EXPECT_FALSE(o.Conversion.FastShrink || o.Conversion.PngEffortMax);
                 }},
        GoodCase{"TypeByEitherExtension",
                 {"--type", "TIF"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Search.TypeIndex, TiffFormat); }},
        GoodCase{"TypeWithEquals",
                 {"--type=jpeg"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Search.TypeIndex, JpegFormat); }},
        GoodCase{"TypeAll",
                 {"--type", "tga", "--type", "all"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Search.TypeIndex, FormatCount); }},
        GoodCase{"TypeHeifByAnyOfItsExtensions",
                 {"--type", "HIF"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Search.TypeIndex, HeifFormat); }},
        GoodCase{"TypeWebp",
                 {"--type", "webp"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Search.TypeIndex, WebpFormat); }},
        GoodCase{"FormatAvif",
                 {"--format", "avif"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.TargetIndex, 3); }},
        GoodCase{"FormatWebpLossless",
                 {"--format", "WEBP", "--lossless"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.TargetIndex, 4);
                     EXPECT_TRUE(o.Conversion.Lossless);
                 }},
        GoodCase{"NoSubfolders",
                 {"--no-subfolders"},
                 [](const BatchOptions& o) { EXPECT_FALSE(o.Search.Subfolders); }},
        GoodCase{"FormatPng",
                 {"--format", "png"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.TargetIndex, 2); }},
        GoodCase{"FormatJpg",
                 {"--format", "jpg"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.TargetIndex, 1); }},
        GoodCase{"AbsoluteSize",
                 {"--size", "640x480"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Conversion.Resize);
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::Pixels);
                     EXPECT_EQ(o.Conversion.WidthValue, 640);
                     EXPECT_EQ(o.Conversion.HeightValue, 480);
                 }},
        GoodCase{"OnePercentForBothSides",
                 {"--percent", "50"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Conversion.Resize);
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::Percent);
                     // A single number fills both sides: "50" gives 50 for the width and 50 for
                     // the height, where "200X25" sets them apart.
                     EXPECT_EQ(o.Conversion.WidthValue, 50);
                     EXPECT_EQ(o.Conversion.HeightValue, 50);
                 }},
        GoodCase{"PercentPerSide",
                 {"--percent=200X25"},
                 [](const BatchOptions& o) {
                     // The capital X separates the two numbers just as the small one does.
                     EXPECT_EQ(o.Conversion.WidthValue, 200);
                     EXPECT_EQ(o.Conversion.HeightValue, 25);
                 }},
        GoodCase{"FitInABox",
                 {"--fit", "1920x1080"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Conversion.Resize);
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::Fit);
                     EXPECT_EQ(o.Conversion.WidthValue, 1920);
                     EXPECT_EQ(o.Conversion.HeightValue, 1080);
                 }},
        GoodCase{"LongEdge",
                 {"--long-edge=1600"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Conversion.Resize);
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::LongEdge);
                     // The one length of an edge rule is kept in WidthValue, whichever side of the
                     // picture turns out to be the long one.
                     EXPECT_EQ(o.Conversion.WidthValue, 1600);
                 }},
        GoodCase{"ShortEdgeShrinkOnly",
                 {"--shrink-only", "--short-edge", "720"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::ShortEdge);
                     EXPECT_EQ(o.Conversion.WidthValue, 720);
                     // --shrink-only stands before the sizing option here, so choosing a size must
                     // not reset it.
                     EXPECT_TRUE(o.Conversion.ShrinkOnly);
                 }},
        GoodCase{"SameSizeOptionAgainReplacesIt",
                 {"--fit", "10x10", "--fit", "30X20"},
                 [](const BatchOptions& o) {
                     // Repeating the same sizing option is allowed and replaces both numbers, so
                     // nothing of 10x10 remains. Two different sizing options together are refused
                     // instead.
                     EXPECT_EQ(o.Conversion.WidthValue, 30);
                     EXPECT_EQ(o.Conversion.HeightValue, 20);
                 }},
        GoodCase{"LevelAndJobs",
                 {"--level", "0", "--jobs", "16"},
                 [](const BatchOptions& o) {
                     // Zero is a real level, the lowest one, and must not be mistaken for "not
                     // given". For --jobs, by contrast, 0 is refused.
                     EXPECT_EQ(o.Conversion.JpegLevel, 0);
                     EXPECT_EQ(o.Conversion.Jobs, 16);
                 }},
        GoodCase{"NamingTexts",
                 {"--naming", "number", "--prefix", "Bild ", "--suffix="},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Naming, NamingMode::NewName);
                     EXPECT_EQ(o.Conversion.Prefix, "Bild ");
                     // An empty value after "=" counts as given and replaces the default "(New)".
                     EXPECT_EQ(o.Conversion.Suffix, "");
                 }},
        GoodCase{"SuffixThatLooksLikeAnOption",
                 {"--suffix", "--x"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.Suffix, "--x"); }},
        GoodCase{"Switches",
                 {"--dry-run", "--quiet", "--no-rotate", "--fast-shrink", "--overwrite-sources"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.DryRun);
                     EXPECT_TRUE(o.Quiet);
                     // The switch is a negative one: it clears a setting that is on by default.
                     EXPECT_FALSE(o.Conversion.TurnUpright);
                     EXPECT_TRUE(o.Conversion.FastShrink);
                     EXPECT_TRUE(o.Conversion.OverwriteSources);
                 }},
        GoodCase{"CollectionSwitches",
                 {"--keep-tree", "--skip-existing", "--files-from", "-", "-0"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Conversion.KeepTree);
                     EXPECT_TRUE(o.Conversion.SkipExisting);
                     EXPECT_EQ(o.FilesFrom, "-");
                     EXPECT_TRUE(o.NulSeparated);
                     // Without --shard the run counts as one shard of one, so the count is not 0.
                     EXPECT_EQ(o.Conversion.Shard.Count, 1);
                 }},
        // Each shard has an error log and a report of its own, whatever the option order.
        GoodCase{"ShardNamesItsFiles",
                 {"--report", "runs/report.jsonl", "--shard", "3/8"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Shard.Index, 3);
                     EXPECT_EQ(o.Conversion.Shard.Count, 8);
                     // The shard goes in before the extension, "Bildorax_Error.txt" becoming
                     // "Bildorax_Error.3-of-8.txt", so that shards running in the same folder do
                     // not write to one log.
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.3-of-8.txt");
                     // --report comes before --shard in this row, so its name can be settled only
                     // after the whole command line is read. Renaming while reading --report would
                     // miss the shard.
                     EXPECT_EQ(o.ReportPath, "runs/report.3-of-8.jsonl");
                 }},
        GoodCase{"ShardReportOnStandardOutput",
                 {"--shard=4/4", "--report=-"},
                 [](const BatchOptions& o) {
                     // Shards count from 1, so 4/4 is the last valid one; 0/4 and 5/4 are refused.
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.4-of-4.txt");
                     // "-" means standard output and is no file name, so it gets no shard part.
                     EXPECT_EQ(o.ReportPath, "-");
                 }},
        GoodCase{"OneShardIsTheWholeRun",
                 {"--shard", "1/1", "--report", "r.json"},
                 [](const BatchOptions& o) {
                     // With a single shard there is nothing to tell apart, and both names stay as
                     // they were given.
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.txt");
                     EXPECT_EQ(o.ReportPath, "r.json");
                 }},
        GoodCase{"ShortOptionsApartAndTogether",
                 {"-f", "webp", "-j2", "-nq"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.TargetIndex, 4);
                     // "-j2" has its value attached, while "-nq" is two flags behind one dash, dry
                     // run and quiet.
                     EXPECT_EQ(o.Conversion.Jobs, 2);
                     EXPECT_TRUE(o.DryRun && o.Quiet);
                 }},
        GoodCase{"ShortOptionValueAttachedAfterFlags",
                 {"-qfPNG"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Quiet);
                     // In "-qfPNG" the q is a flag and f wants a value, so the rest of the
                     // argument, "PNG", is that value and is not read as more flags.
                     EXPECT_EQ(o.Conversion.TargetIndex, 2);
                 }},
        GoodCase{"ShortNullFlag",
                 {"--files-from", "-", "-0"},
                 [](const BatchOptions& o) { EXPECT_TRUE(o.NulSeparated); }},
        GoodCase{"QualityAndTheWritersSettings",
                 {"--quality", "85", "--progressive", "--optimize", "--subsampling", "444",
                  "--effort", "9"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Encoding.Quality, 85);
                     EXPECT_TRUE(o.Conversion.Encoding.Progressive);
                     EXPECT_TRUE(o.Conversion.Encoding.Optimize);
                     EXPECT_EQ(o.Conversion.Encoding.Subsampling, 444);
                     EXPECT_EQ(o.Conversion.Encoding.Effort, 9);
                 }},
        GoodCase{"MemoryLimitInPowersOf1024",
                 {"--memory-limit", "2g"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.MemoryLimit, 2ull << 30); }},
        GoodCase{"MemoryLimitWithItsUnitSpelledOut",
                 {"--memory-limit", "1500MiB"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.MemoryLimit, 1500ull << 20); }},
        GoodCase{"LogElsewhereOrNone",
                 {"--log", "logs/failed.txt", "--log=none"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.ErrorLogPath, ""); }},
        GoodCase{"LogShardedByName",
                 {"--log", "logs/failed.txt", "--shard", "2/3"},
                 [](const BatchOptions& o) {
                     // The shard part applies to a log path from --log as well as to the default,
                     // and the folder in front is kept.
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "logs/failed.2-of-3.txt");
                 }},
        GoodCase{"PngEffort",
                 {"--png-effort", "MAX", "--png-effort=normal", "--png-effort", "max"},
                 [](const BatchOptions& o) { EXPECT_TRUE(o.Conversion.PngEffortMax); }},
        GoodCase{"MaxSizeInPowersOf1024UpToTheLevel",
                 {"--max-size", "1.5M", "--format", "jxl", "--level", "8", "--skip-larger"},
                 [](const BatchOptions& o) {
                     // 1.5M is 1.5 x 1048576 = 1572864 bytes, so a fraction is accepted and M is
                     // not a million.
                     EXPECT_EQ(o.Conversion.MaxBytes, 1572864u);
                     // Records that --level was given, which the number alone could not show if it
                     // happened to equal the default of 7.
                     EXPECT_TRUE(o.Conversion.LevelChosen);
                     EXPECT_TRUE(o.Conversion.SkipLarger);
                 }},
        GoodCase{"ColoursForPngOrKept",
                 {"--colors", "64", "--format", "png", "--format", "keep"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.PaletteColours, 64); }}),
    [](const testing::TestParamInfo<GoodCase>& info) { return info.param.Name; });

// The last operand is the target and those before it are sources, kept in the order given.
TEST(BatchOptions, SeveralSourcesBeforeTheTarget) {
    const ParsedOptions parsed = Parse({"a.heic", "photos", "b.jpg", "out"});
    ASSERT_EQ(parsed.Error, "");
    ASSERT_EQ(parsed.Options.Sources.size(), 3u);
    EXPECT_EQ(parsed.Options.Sources[0].Path, "a.heic");
    EXPECT_EQ(parsed.Options.Sources[2].Path, "b.jpg");
    // The source folder stays empty with several sources, since no single one of them could fill
    // it; with one source the same field holds that path.
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "out/");
    // The list may give every source.
    EXPECT_EQ(Parse({"--files-from", "list", "out"}).Error, "");
    // The position decides what "-" means: as the source it is standard input, as the target
    // standard output.
    const ParsedOptions piped = Parse({"-f", "png", "-", "-"});
    ASSERT_EQ(piped.Error, "");
    EXPECT_TRUE(piped.Options.StandardInput && piped.Options.StandardOutput);
}

// After "--" a leading dash has no meaning, so folders named "-in" and "--out" can be used.
// Without it they would be read as options.
TEST(BatchOptions, DoubleDashEndsTheOptions) {
    const ParsedOptions parsed = Parse({"--quiet", "--", "-in", "--out"});
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "-in/");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "--out/");
}

TEST(BatchOptions, VersionNeedsNoDirectories) {
    // Neither form is followed by operands, which an ordinary run would be refused for, so the
    // version has to be exempt from that check.
    for (const char* option : {"--version", "-V"}) {
        const ParsedOptions parsed = Parse({option});
        EXPECT_EQ(parsed.Error, "") << option;
        EXPECT_TRUE(parsed.Options.Version) << option;
    }
    // BILDORAX_VERSION must be defined as a string literal, because the text is joined from
    // neighbouring literals at compile time.
    EXPECT_EQ(BatchVersion(), "bildorax-batch " BILDORAX_VERSION "\n");
}

// The extension starts at the last dot of the file name, so "r.tar.json" keeps ".json" at the end.
// Two dots do not count: the one in the folder "a.b", and the leading one of ".report". In both
// cases the shard part goes at the very end.
TEST(BatchOptions, ShardFileNamesKeepTheExtensionAndTheFolder) {
    const ShardChoice shard{2, 12};
    EXPECT_EQ(ShardFileName("Bildorax_Error.txt", shard), "Bildorax_Error.2-of-12.txt");
    EXPECT_EQ(ShardFileName("a.b/report", shard), "a.b/report.2-of-12");
    EXPECT_EQ(ShardFileName("logs/.report", shard), "logs/.report.2-of-12");
    EXPECT_EQ(ShardFileName("r.tar.json", shard), "r.tar.2-of-12.json");
}

// Gives each test a fresh temporary folder with the folders "in" and "out" and a plain file, so
// that changed permissions do not carry over to the next test.
class DirectoryCheck : public testing::Test {
protected:
    DirectoryCheck() {
        std::filesystem::create_directory(dir_.path() / "in");
        std::filesystem::create_directory(dir_.path() / "out");
        test::WriteBytes(dir_.path() / "file", {'x'});
    }
    // Gives the owner full access again. This body runs before dir_ is destroyed, and a folder
    // without write permission could not be emptied by an ordinary user when the temporary folder
    // is cleared away.
    ~DirectoryCheck() override {
        chmod((dir_.path() / "in").c_str(), 0700);
        chmod((dir_.path() / "out").c_str(), 0700);
    }
    // Returns the message of CheckOperands, empty when both operands pass. Parse's own Error is
    // not looked at, so use it just with operands that parse.
    std::string Check(const std::string& source, const std::string& target) const {
        BatchOptions options = Parse({dir_.file(source), dir_.file(target)}).Options;
        return CheckOperands(options);
    }
    test::TempDir dir_;
};

TEST_F(DirectoryCheck, FoldersMustExist) {
    EXPECT_EQ(Check("in", "out"), "");
    // A single file is a valid source, but the same file is refused as the target further down.
    EXPECT_EQ(Check("file", "out"), "");
    EXPECT_NE(Check("missing", "out").find("SOURCE '"), std::string::npos);
    // /dev/null exists but is a device, so it needs a message different from the one for a missing
    // path.
    EXPECT_NE(Check("/dev/null", "out").find("neither a file nor a folder"), std::string::npos);
    EXPECT_NE(Check("in", "missing").find("TARGET_DIR"), std::string::npos);
    EXPECT_NE(Check("in", "file").find("TARGET_DIR"), std::string::npos);
}

TEST_F(DirectoryCheck, SourceMustBeReadableAndTargetWritable) {
    // Root may write and list whatever the mode bits say, so the refusals expected below would not
    // come.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    // 0500 lets the owner list and enter the folder but not create files in it.
    chmod((dir_.path() / "out").c_str(), 0500);
    EXPECT_NE(Check("in", "out").find("TARGET_DIR"), std::string::npos);
    // 0100 leaves just the right to enter: the folder exists, but its contents cannot be listed.
    chmod((dir_.path() / "in").c_str(), 0100);
    // The target is missing as well, yet the message must name the source, so a bad target may not
    // hide an unreadable source.
    EXPECT_NE(Check("in", "missing").find("SOURCE '"), std::string::npos);
}

} // namespace
} // namespace bildorax
