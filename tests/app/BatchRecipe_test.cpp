// SPDX-License-Identifier: GPL-3.0-or-later
// bildorax-batch --recipe as built: each shipped recipe's outputs, made in one pass, are the files
// that separate runs with each output's options write.

#include "BatchCommand.h"
#include "Recipe.h"

namespace bildorax {
namespace {

using namespace test;

// The recipe's settings as the command line's options.
void AddArguments(const std::vector<RecipeSetting>& settings, std::vector<std::string>& arguments) {
    for (const RecipeSetting& setting : settings)
        arguments.push_back("--" + setting.Key + (setting.Flag ? "" : "=" + setting.Value));
}

class ShippedRecipe : public BatchCommand, public testing::WithParamInterface<const char*> {};

TEST_P(ShippedRecipe, WritesInOnePassWhatSeparateRunsWrite) {
    const std::string path = std::string(BILDORAX_SHIPPED_RECIPES) + "/" + GetParam() + ".toml";
    Recipe recipe;
    ASSERT_EQ(ReadRecipe(path, recipe), "");
    const ProgramRun pass = Batch({"--recipe", path, "--quiet", Src().string(), Out().string()});
    ASSERT_EQ(pass.ExitCode, 0) << pass.Err;
    const fs::path alone = Work() / "alone";
    for (const RecipeOutput& output : recipe.Outputs) {
        const fs::path target = alone / output.Folder;
        fs::create_directories(target);
        std::vector<std::string> arguments{"--quiet"};
        AddArguments(recipe.RunWide, arguments);
        AddArguments(output.Settings, arguments);
        arguments.insert(arguments.end(), {Src().string(), target.string()});
        const ProgramRun run = Batch(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
    }
    const auto written = Tree(Out());
    // Four photos in tests/data, each written once per output.
    EXPECT_EQ(written.size(), 4 * recipe.Outputs.size());
    EXPECT_TRUE(written == Tree(alone));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRecipe,
                         testing::Values("web", "phone-to-jpeg", "email", "archive", "thumbnails"));

TEST_F(BatchCommand, TheCommandLineOverridesTheRecipeButNotAnOutputsOwnSize) {
    const std::string recipe = std::string(BILDORAX_SHIPPED_RECIPES) + "/web.toml";
    const ProgramRun run = Batch({"--recipe", recipe, "--quiet", "--percent", "50", "--naming",
                                  "append", "--suffix", "-web", Src().string(), Out().string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ImageFileSize(Out() / "640/Grey-web.webp"), std::pair(320, 200));
    EXPECT_EQ(FileNames(Out() / "2560"),
              (std::set<std::string>{"BytheWater-web.jpg", "BytheWater-web.webp", "Grey-web.jpg",
                                     "Grey-web.webp", "ColorfulCups-web.jpg",
                                     "ColorfulCups-web.webp", "Kite-web.jpg", "Kite-web.webp"}));
}

TEST_F(BatchCommand, ABadRecipeConvertsNothing) {
    const fs::path recipe = Work() / "bad.toml";
    WriteBytes(recipe, {'l', 'e', 'v', 'e', 'l', '=', '1', '1', '\n', '[',
                        '[', 'o', 'u', 't', 'p', 'u', 't', ']', ']',  '\n'});
    const ProgramRun run = Batch({"--recipe", recipe.string(), Src().string(), Out().string()});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(Contains(run.Err, recipe.string() + ":1:1: key 'level': invalid value '11'"))
        << run.Err;
    EXPECT_TRUE(FileNames(Out()).empty());
}

} // namespace
} // namespace bildorax
