// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchHelp.h"
#include "BatchOptions.h"
#include "OptionTable.h"
#include "RunProgram.h"
#include "TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

FormatTable FilledTable() {
    FormatTable table = BuildFormatTable(FormatScope::CommandLine);
    FillSourceCombo(table);
    FillTargetCombo(table);
    return table;
}

ParsedOptions Parse(std::vector<std::string> arguments) {
    return ParseBatchOptions(arguments, FilledTable(), 3);
}

struct GoodCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::function<void(const BatchOptions&)> Check;
};

void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.Name;
}

class GoodArguments : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodArguments, SetTheEngineSettings) {
    std::vector<std::string> arguments = GetParam().Arguments;
    arguments.insert(arguments.end(), {"/in", "out/"});
    const ParsedOptions parsed = Parse(arguments);
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "/in/");
    EXPECT_EQ(parsed.Options.Conversion.SourceDirectory, "/in/");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "out/");
    GetParam().Check(parsed.Options);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GoodArguments,
    testing::Values(
        GoodCase{"Defaults",
                 {},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Search.TypeIndex, FormatCount);
                     EXPECT_TRUE(o.Search.Subfolders);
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
                     EXPECT_EQ(o.Conversion.WidthValue, 50);
                     EXPECT_EQ(o.Conversion.HeightValue, 50);
                 }},
        GoodCase{"PercentPerSide",
                 {"--percent=200X25"},
                 [](const BatchOptions& o) {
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
                     EXPECT_EQ(o.Conversion.WidthValue, 1600);
                 }},
        GoodCase{"ShortEdgeShrinkOnly",
                 {"--shrink-only", "--short-edge", "720"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Sizing, SizeRule::ShortEdge);
                     EXPECT_EQ(o.Conversion.WidthValue, 720);
                     EXPECT_TRUE(o.Conversion.ShrinkOnly);
                 }},
        GoodCase{"SameSizeOptionAgainReplacesIt",
                 {"--fit", "10x10", "--fit", "30X20"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.WidthValue, 30);
                     EXPECT_EQ(o.Conversion.HeightValue, 20);
                 }},
        GoodCase{"LevelAndJobs",
                 {"--level", "0", "--jobs", "16"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.JpegLevel, 0);
                     EXPECT_EQ(o.Conversion.Jobs, 16);
                 }},
        GoodCase{"NamingTexts",
                 {"--naming", "number", "--prefix", "Bild ", "--suffix="},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Naming, NamingMode::NewName);
                     EXPECT_EQ(o.Conversion.Prefix, "Bild ");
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
                     EXPECT_EQ(o.Conversion.Shard.Count, 1);
                 }},
        // Each shard has an error log and a report of its own, whatever the option order.
        GoodCase{"ShardNamesItsFiles",
                 {"--report", "runs/report.jsonl", "--shard", "3/8"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.Shard.Index, 3);
                     EXPECT_EQ(o.Conversion.Shard.Count, 8);
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.3-of-8.txt");
                     EXPECT_EQ(o.ReportPath, "runs/report.3-of-8.jsonl");
                 }},
        GoodCase{"ShardReportOnStandardOutput",
                 {"--shard=4/4", "--report=-"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.4-of-4.txt");
                     EXPECT_EQ(o.ReportPath, "-");
                 }},
        GoodCase{"OneShardIsTheWholeRun",
                 {"--shard", "1/1", "--report", "r.json"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "Bildorax_Error.txt");
                     EXPECT_EQ(o.ReportPath, "r.json");
                 }},
        GoodCase{"ShortOptionsApartAndTogether",
                 {"-f", "webp", "-j2", "-nq"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.TargetIndex, 4);
                     EXPECT_EQ(o.Conversion.Jobs, 2);
                     EXPECT_TRUE(o.DryRun && o.Quiet);
                 }},
        GoodCase{"ShortOptionValueAttachedAfterFlags",
                 {"-qfPNG"},
                 [](const BatchOptions& o) {
                     EXPECT_TRUE(o.Quiet);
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
                     EXPECT_EQ(o.Conversion.ErrorLogPath, "logs/failed.2-of-3.txt");
                 }},
        GoodCase{"PngEffort",
                 {"--png-effort", "MAX", "--png-effort=normal", "--png-effort", "max"},
                 [](const BatchOptions& o) { EXPECT_TRUE(o.Conversion.PngEffortMax); }},
        GoodCase{"MaxSizeInPowersOf1024UpToTheLevel",
                 {"--max-size", "1.5M", "--format", "jxl", "--level", "8", "--skip-larger"},
                 [](const BatchOptions& o) {
                     EXPECT_EQ(o.Conversion.MaxBytes, 1572864u);
                     EXPECT_TRUE(o.Conversion.LevelChosen);
                     EXPECT_TRUE(o.Conversion.SkipLarger);
                 }},
        GoodCase{"ColoursForPngOrKept",
                 {"--colors", "64", "--format", "png", "--format", "keep"},
                 [](const BatchOptions& o) { EXPECT_EQ(o.Conversion.PaletteColours, 64); }}),
    [](const testing::TestParamInfo<GoodCase>& info) { return info.param.Name; });

TEST(BatchOptions, SeveralSourcesBeforeTheTarget) {
    const ParsedOptions parsed = Parse({"a.heic", "photos", "b.jpg", "out"});
    ASSERT_EQ(parsed.Error, "");
    ASSERT_EQ(parsed.Options.Sources.size(), 3u);
    EXPECT_EQ(parsed.Options.Sources[0].Path, "a.heic");
    EXPECT_EQ(parsed.Options.Sources[2].Path, "b.jpg");
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "out/");
    // The list may give every source.
    EXPECT_EQ(Parse({"--files-from", "list", "out"}).Error, "");
    const ParsedOptions piped = Parse({"-f", "png", "-", "-"});
    ASSERT_EQ(piped.Error, "");
    EXPECT_TRUE(piped.Options.StandardInput && piped.Options.StandardOutput);
}

TEST(BatchOptions, DoubleDashEndsTheOptions) {
    const ParsedOptions parsed = Parse({"--quiet", "--", "-in", "--out"});
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Search.SourceDirectory, "-in/");
    EXPECT_EQ(parsed.Options.Conversion.TargetDirectory, "--out/");
}

TEST(BatchOptions, VersionNeedsNoDirectories) {
    for (const char* option : {"--version", "-V"}) {
        const ParsedOptions parsed = Parse({option});
        EXPECT_EQ(parsed.Error, "") << option;
        EXPECT_TRUE(parsed.Options.Version) << option;
    }
    EXPECT_EQ(BatchVersion(), "bildorax-batch " BILDORAX_VERSION "\n");
}

// The table is what the parser, the help and the recipes read: a name given twice would make
// one of its rows unreachable.
TEST(OptionTable, NamesEveryOptionOnceAndFindsItByEveryName) {
    std::set<std::string> names;
    for (const BatchOption& option : BatchOptionTable()) {
        EXPECT_TRUE(names.insert(option.Long).second) << option.Long;
        EXPECT_EQ(FindOption(option.Long), &option);
        EXPECT_EQ(FindRecipeKey(option.RecipeKey()), &option) << option.Long;
        EXPECT_EQ("--" + std::string(option.RecipeKey()), option.Long);
        if (option.Short != 0) {
            EXPECT_TRUE(names.insert(std::string{'-', option.Short}).second) << option.Short;
            EXPECT_EQ(FindOption(std::string{'-', option.Short}), &option);
        }
        if (option.Completing == Completion::Words) {
            EXPECT_NE(std::string_view(option.Value).find('|'), std::string_view::npos)
                << option.Long;
        }
        EXPECT_NE(BatchUsage().find(option.Long), std::string::npos) << option.Long;
    }
    EXPECT_EQ(FindOption("--form"), nullptr);
    EXPECT_EQ(FindRecipeKey("--format"), nullptr);
}

// Each section fits on one screen of 80 x 24, and no line is wider than 79 columns, in either
// language: the German texts run longer.
TEST(BatchOptions, HelpSectionsFitOneScreen) {
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        unsetenv("LANGUAGE");
        const test::ProgramRun run = test::RunProgram({BILDORAX_BATCH, "--help"}, ".");
        ASSERT_EQ(run.ExitCode, 0) << locale;
        const QString help = QString::fromStdString(run.Out).trimmed();
        EXPECT_EQ(help.startsWith("Usage"), std::string_view(locale) == "C.UTF-8") << locale;
        for (const QString& section : help.split("\n\n")) {
            EXPECT_LE(section.count('\n'), 23) << locale << "\n" << section.toStdString();
            for (const QString& line : section.split('\n'))
                EXPECT_LE(line.size(), 79) << locale << ": " << line.toStdString();
        }
    }
}

TEST(BatchOptions, HelpWrapsKeepingExamplesWhole) {
    EXPECT_EQ(WrapWords("a bb --fit 1920x1080 c", 8),
              QStringList({"a bb", "--fit 1920x1080", "c"}));
    EXPECT_EQ(WrapWords("about 5 % smaller", 7), QStringList({"about", "5 %", "smaller"}));
    EXPECT_EQ(WrapWords("of --size, --fit", 10), QStringList({"of --size,", "--fit"}));
}

TEST(BatchOptions, HelpNeedsNoDirectoriesAndNamesEveryOption) {
    const ParsedOptions parsed = Parse({"--help"});
    EXPECT_EQ(parsed.Error, "");
    EXPECT_TRUE(parsed.Options.Help);
    for (const char* option :
         {"--type",     "--no-subfolders", "--format",     "--size",
          "--percent",  "--level",         "--naming",     "--prefix",
          "--suffix",   "--jobs",          "--no-rotate",  "--dry-run",
          "--quiet",    "--help",          "--keep-tree",  "--files-from",
          "--null",     "--skip-existing", "--shard",      "--report",
          "--lossless", "--fast-shrink",   "--png-effort", "--overwrite-sources"})
        EXPECT_NE(BatchUsage().find(option), std::string::npos) << option;
    // The resize options each with an example.
    for (const char* example : {"--size 640x480", "--percent 50", "--fit 1920x1080",
                                "--long-edge 1600", "--short-edge 720", "--shrink-only"})
        EXPECT_NE(BatchUsage().find(example), std::string::npos) << example;
}

struct BadCase {
    std::vector<std::string> Arguments;
    const char* Named; // what the message must name
};

void PrintTo(const BadCase& c, std::ostream* out) {
    for (const std::string& argument : c.Arguments)
        *out << '[' << argument << ']';
}

class BadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, AreRefusedNamingTheCulprit) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    EXPECT_NE(parsed.Error.find(GetParam().Named), std::string::npos) << parsed.Error;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadArguments,
    testing::Values(
        BadCase{{"--level", "11", "a", "b"}, "'11' for --level"},
        BadCase{{"--level", "-1", "a", "b"}, "'-1' for --level"},
        BadCase{{"--level", "7x", "a", "b"}, "'7x' for --level"},
        BadCase{{"--jobs", "0", "a", "b"}, "'0' for --jobs"},
        BadCase{{"--jobs", "99999999999", "a", "b"}, "for --jobs"},
        BadCase{{"--size", "640", "a", "b"}, "'640' for --size"},
        BadCase{{"--size", "0x480", "a", "b"}, "'0x480' for --size"},
        BadCase{{"--size", "640x", "a", "b"}, "'640x' for --size"},
        BadCase{{"--percent", "+50", "a", "b"}, "'+50' for --percent"},
        BadCase{{"--size", "1x1", "--percent", "5", "a", "b"}, "--size and --percent"},
        BadCase{{"--size", "50000x50000", "a", "b"}, "'50000x50000' for --size"},
        BadCase{{"--fit", "1920", "a", "b"}, "'1920' for --fit"},
        BadCase{{"--fit", "0x1080", "a", "b"}, "'0x1080' for --fit"},
        BadCase{{"--fit", "50000x50000", "a", "b"}, "'50000x50000' for --fit"},
        BadCase{{"--long-edge", "0", "a", "b"}, "'0' for --long-edge"},
        BadCase{{"--long-edge", "16x16", "a", "b"}, "'16x16' for --long-edge"},
        BadCase{{"--short-edge", "999999999", "a", "b"}, "'999999999' for --short-edge"},
        BadCase{{"--fit", "8x8", "--long-edge", "5", "a", "b"}, "--fit and --long-edge"},
        BadCase{{"--short-edge", "5", "--size", "8x8", "a", "b"}, "--short-edge and --size"},
        BadCase{{"--percent", "50", "--fit", "8x8", "a", "b"}, "--percent and --fit"},
        BadCase{{"--shrink-only=yes", "a", "b"}, "'--shrink-only' takes no value"},
        BadCase{{"--type", "ico", "a", "b"}, "'ico' for --type"},
        BadCase{{"--format", "tiff", "a", "b"}, "'tiff' for --format"},
        BadCase{{"--format", "heic", "a", "b"}, "'heic' for --format"},
        BadCase{{"--naming", "shuffle", "a", "b"}, "'shuffle' for --naming"},
        BadCase{{"--png-effort", "9", "a", "b"}, "'9' for --png-effort"},
        BadCase{{"--fast-shrink=1", "a", "b"}, "'--fast-shrink' takes no value"},
        BadCase{{"--bogus", "a", "b"}, "'--bogus'"},
        BadCase{{"--quality", "0", "a", "b"}, "'0' for --quality"},
        BadCase{{"--quality", "101", "a", "b"}, "'101' for --quality"},
        BadCase{{"--level", "5", "--quality", "50", "a", "b"}, "--level and --quality"},
        BadCase{{"--quality", "50", "--level", "5", "a", "b"}, "--level and --quality"},
        BadCase{{"--subsampling", "411", "a", "b"}, "'411' for --subsampling"},
        BadCase{{"--effort", "10", "a", "b"}, "'10' for --effort"},
        BadCase{{"--memory-limit", "2X", "a", "b"}, "'2X' for --memory-limit"},
        BadCase{{"--memory-limit", "512K", "a", "b"}, "'512K' for --memory-limit"},
        BadCase{{"--memory-limit", "G", "a", "b"}, "'G' for --memory-limit"},
        BadCase{{"--memory-limit", "99999999999T", "a", "b"}, "for --memory-limit"},
        BadCase{{"-x", "a", "b"}, "unknown option '-x'"},
        BadCase{{"-qx", "a", "b"}, "unknown option '-x'"},
        BadCase{{"a", "b", "-f"}, "'-f' needs a value"},
        BadCase{{"-f", "tiff", "a", "b"}, "'tiff' for --format"},
        BadCase{{"-j0", "a", "b"}, "'0' for --jobs"},
        BadCase{{"--quiet=yes", "a", "b"}, "'--quiet' takes no value"},
        BadCase{{"a", "b", "--level"}, "'--level' needs a value"},
        BadCase{{"a"}, "SOURCE and TARGET_DIR"}, BadCase{{"a", "", "c"}, "empty"},
        BadCase{{"", "b"}, "empty"}, BadCase{{"--shard", "0/4", "a", "b"}, "'0/4' for --shard"},
        BadCase{{"--shard", "5/4", "a", "b"}, "'5/4' for --shard"},
        BadCase{{"--shard", "1/0", "a", "b"}, "'1/0' for --shard"},
        BadCase{{"--shard", "2", "a", "b"}, "'2' for --shard"},
        BadCase{{"--shard", "1/4/2", "a", "b"}, "'1/4/2' for --shard"},
        BadCase{{"--shard", "-1/4", "a", "b"}, "'-1/4' for --shard"},
        BadCase{{"-0", "a", "b"}, "needs --files-from"},
        BadCase{{"--files-from", "l", "--type", "png", "a", "b"}, "--type"},
        BadCase{{"--no-subfolders", "--files-from", "l", "a", "b"}, "--files-from"},
        BadCase{{"--report", "-", "--dry-run", "a", "b"}, "--report"},
        BadCase{{"--naming", "number", "--skip-existing", "a", "b"}, "numbered output"},
        BadCase{{"--max-size", "0", "a", "b"}, "'0' for --max-size"},
        BadCase{{"--max-size", "500X", "a", "b"}, "'500X' for --max-size"},
        BadCase{{"--max-size", "-5K", "a", "b"}, "'-5K' for --max-size"},
        BadCase{{"--max-size", "500K", "--format", "png", "a", "b"}, "--max-size needs"},
        BadCase{{"--max-size", "500K", "--format", "webp", "--lossless", "a", "b"},
                "--max-size needs"},
        BadCase{{"--colors", "1", "a", "b"}, "'1' for --colors"},
        BadCase{{"--colors", "257", "a", "b"}, "'257' for --colors"},
        BadCase{{"--colors", "many", "a", "b"}, "'many' for --colors"},
        BadCase{{"--colors", "64", "--format", "jpeg", "a", "b"}, "--colors makes palette PNGs"},
        BadCase{{"--colors", "64", "--format", "bmp", "a", "b"}, "--colors makes palette PNGs"},
        BadCase{{"--name", "{size}", "a", "b"}, "--name: '{size}' is not one of"},
        BadCase{{"--name", "{name", "a", "b"}, "--name: '{name' has no closing"},
        BadCase{{"--name", "{n:0}", "a", "b"}, "--name: '{n:0}'"},
        BadCase{{"--name", "{date:%Y/%m}", "a", "b"}, "--name: '{date:%Y/%m}'"},
        BadCase{{"--name", "../{name}", "a", "b"}, "--name: '..' would lead outside TARGET_DIR"},
        BadCase{{"--name", "/tmp/{name}", "a", "b"}, "--name: '/' would lead outside"},
        BadCase{{"--name", "{dir}/", "a", "b"}, "--name: '{dir}/' leaves the file name empty"},
        BadCase{{"--name", "{name}", "--suffix", "x", "a", "b"}, "--naming, --prefix"},
        BadCase{{"--naming", "keep", "--name", "{name}", "a", "b"}, "--naming, --prefix"},
        BadCase{{"--name", "{n}", "--skip-existing", "a", "b"}, "numbered output"},
        BadCase{{"--name", "{n:3}", "--watch", "a", "b"}, "--watch cannot number"}));

TEST(BatchOptions, ShardFileNamesKeepTheExtensionAndTheFolder) {
    const ShardChoice shard{2, 12};
    EXPECT_EQ(ShardFileName("Bildorax_Error.txt", shard), "Bildorax_Error.2-of-12.txt");
    EXPECT_EQ(ShardFileName("a.b/report", shard), "a.b/report.2-of-12");
    EXPECT_EQ(ShardFileName("logs/.report", shard), "logs/.report.2-of-12");
    EXPECT_EQ(ShardFileName("r.tar.json", shard), "r.tar.2-of-12.json");
}

class DirectoryCheck : public testing::Test {
protected:
    DirectoryCheck() {
        std::filesystem::create_directory(dir_.path() / "in");
        std::filesystem::create_directory(dir_.path() / "out");
        test::WriteBytes(dir_.path() / "file", {'x'});
    }
    ~DirectoryCheck() override {
        chmod((dir_.path() / "in").c_str(), 0700);
        chmod((dir_.path() / "out").c_str(), 0700);
    }
    std::string Check(const std::string& source, const std::string& target) const {
        BatchOptions options = Parse({dir_.file(source), dir_.file(target)}).Options;
        return CheckOperands(options);
    }
    test::TempDir dir_;
};

TEST_F(DirectoryCheck, FoldersMustExist) {
    EXPECT_EQ(Check("in", "out"), "");
    EXPECT_EQ(Check("file", "out"), "");
    EXPECT_NE(Check("missing", "out").find("SOURCE '"), std::string::npos);
    EXPECT_NE(Check("/dev/null", "out").find("neither a file nor a folder"), std::string::npos);
    EXPECT_NE(Check("in", "missing").find("TARGET_DIR"), std::string::npos);
    EXPECT_NE(Check("in", "file").find("TARGET_DIR"), std::string::npos);
}

TEST_F(DirectoryCheck, SourceMustBeReadableAndTargetWritable) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    chmod((dir_.path() / "out").c_str(), 0500);
    EXPECT_NE(Check("in", "out").find("TARGET_DIR"), std::string::npos);
    chmod((dir_.path() / "in").c_str(), 0100);
    EXPECT_NE(Check("in", "missing").find("SOURCE '"), std::string::npos);
}

} // namespace
} // namespace bildorax
