// SPDX-License-Identifier: GPL-3.0-or-later
// The option table and the help made from it.

#include "BatchHelp.h"
#include "OptionTable.h"
#include "ParsedArguments.h"
#include "RunProgram.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace bildorax {
namespace {

using namespace test;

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

} // namespace
} // namespace bildorax
