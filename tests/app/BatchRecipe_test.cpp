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
    // A flag becomes "--key" alone and any other setting "--key=value" in one argument, so a value
    // with spaces or a leading dash stays attached to its option.
    for (const RecipeSetting& setting : settings)
        arguments.push_back("--" + setting.Key + (setting.Flag ? "" : "=" + setting.Value));
}

class ShippedRecipe : public BatchCommand, public testing::WithParamInterface<const char*> {};

// The test reads the recipe itself, then repeats each output as a run of its own below
// Work()/alone, in a folder named like the output's. The two trees therefore have the same layout
// and can be compared whole.
TEST_P(ShippedRecipe, WritesInOnePassWhatSeparateRunsWrite) {
    const std::string path = std::string(BILDORAX_SHIPPED_RECIPES) + "/" + GetParam() + ".toml";
    Recipe recipe;
    // ReadRecipe returns the error text, and an empty text means success. The assertion stops here
    // because the loop below needs the outputs.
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
    // Equality alone would also hold for two trees that lack the same files, so the count is
    // checked first: a recipe with 3 outputs must give 12 files.
    const auto written = Tree(Out());
    // Four photos in tests/data, each written once per output.
    EXPECT_EQ(written.size(), 4 * recipe.Outputs.size());
    EXPECT_TRUE(written == Tree(alone));
}

// Each name is the stem of a recipe file. A newly shipped recipe must be added here and to the set
// in the --list-recipes test; left out here, it would simply go untested.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRecipe,
                         testing::Values("web", "phone-to-jpeg", "email", "archive", "thumbnails"));

TEST_F(BatchCommand, TheCommandLineOverridesTheRecipeButNotAnOutputsOwnSize) {
    const std::string recipe = std::string(BILDORAX_SHIPPED_RECIPES) + "/web.toml";
    const ProgramRun run = Batch({"--recipe", recipe, "--quiet", "--percent", "50", "--naming",
                                  "append", "--suffix", "-web", Src().string(), Out().string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ImageFileSize(Out() / "640/Grey-web.webp"), std::pair(320, 200));
    // Four photos in two formats make eight names. The exact set also fails if a file under the
    // recipe's own naming appears beside them.
    EXPECT_EQ(FileNames(Out() / "2560"),
              (std::set<std::string>{"BytheWater-web.jpg", "BytheWater-web.webp", "Grey-web.jpg",
                                     "Grey-web.webp", "ColorfulCups-web.jpg",
                                     "ColorfulCups-web.webp", "Kite-web.jpg", "Kite-web.webp"}));
}

// A program run where it was built, as the README's set-up leaves it, has the shipped recipes
// by name, as an installed one has.
TEST_F(BatchCommand, FindsTheShippedRecipesByNameBesideTheBuiltProgram) {
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer is only compared with null, which tells an unset variable from an empty one.
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = before != nullptr ? before : "";
    // An empty configuration folder keeps the user's own recipes out of the list, which must match
    // exactly. The variable is put back before the first assertion, since a failing one leaves the
    // function and later tests would inherit the change.
    setenv("XDG_CONFIG_HOME", Work().c_str(), 1);
    const ProgramRun run = Batch({"--list-recipes"});
    if (before != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::set<std::string> names;
    for (const std::string& line : Lines(run.Out)) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        names.insert(line.substr(0, tab));
        // The path lies between the first and second tab. With tabs at 3 and 15 it starts at 4 and
        // has 15 - 3 - 1 = 11 characters. Without a second tab the length is huge and substr stops
        // at the line's end.
        EXPECT_TRUE(fs::is_regular_file(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1)))
            << line;
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"archive", "email", "phone-to-jpeg", "thumbnails", "web"}));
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
