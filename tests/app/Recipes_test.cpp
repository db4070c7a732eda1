// SPDX-License-Identifier: GPL-3.0-or-later
// Recipes read through the option table: run-wide keys under the command line, each output's
// own keys over both, and every fault named by file, line, column and key.

#include "ParsedArguments.h"
#include "Recipe.h"
#include "TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace bildorax {
namespace {

namespace fs = std::filesystem;
using test::FilledTable;
using test::TempDir;

class RecipeTest : public testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is handed on. A stream creates no folders, so a name with folders in it needs them made
    // first.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = dir_.file(name);
        std::ofstream(path) << text;
        return path;
    }

    // Adds SOURCE and TARGET_DIR after the options, so a test gives only what it is about. A parse
    // that succeeds reports them with a slash at the end, as "/in/" and "/out/".
    ParsedOptions Parse(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), {"/in", "/out"});
        return ParseBatchOptions(arguments, FilledTable(), 3);
    }

    TempDir dir_;
};

TEST_F(RecipeTest, CommandLineOverridesRunWideKeysAndOutputsHaveTheLastWord) {
    const std::string path = Write("r.toml", R"(
description = "two outputs"
quality = 60
suffix = "-recipe"
long-edge = 800
[[output]]
folder = "small/jpeg"
format = "jpeg"
[[output]]
format = "webp"
quality = 95
fit = "100x50"
keep-metadata = true
)");
    // Three layers meet here. The level 5 and the 50 percent compete with the run-wide quality 60
    // and long edge 800, and the second output then sets its own quality and fit over both.
    const ParsedOptions parsed = Parse({"--recipe", path, "--level", "5", "--percent", "50"});
    ASSERT_EQ(parsed.Error, "");
    const std::vector<ConversionSettings>& outputs = parsed.Options.Outputs;
    ASSERT_EQ(outputs.size(), 2u);
    const FormatTable table = FilledTable();
    // The output's folder is appended to TARGET_DIR, with a slash at the end even though the
    // recipe gives none.
    EXPECT_EQ(outputs[0].TargetDirectory, "/out/small/jpeg/");
    EXPECT_EQ(outputs[0].TargetIndex, table[JpegFormat].TargetEntry);
    // The command line's level replaced the recipe's quality.
    EXPECT_EQ(outputs[0].JpegLevel, 5);
    // Quality and level displace each other: were the recipe's 60 still here, the output would
    // carry two competing settings.
    EXPECT_EQ(outputs[0].Encoding.Quality, 0);
    EXPECT_EQ(outputs[0].Suffix, "-recipe");
    // The same holds for sizes: the percentage from the command line takes the place of the
    // run-wide long edge, not a place beside it.
    EXPECT_EQ(outputs[0].Sizing, SizeRule::Percent);
    EXPECT_FALSE(outputs[0].KeepMetadata);
    // An output without a folder key writes to TARGET_DIR itself.
    EXPECT_EQ(outputs[1].TargetDirectory, "/out/");
    EXPECT_EQ(outputs[1].TargetIndex, table[WebpFormat].TargetEntry);
    // The output's own quality wins although the command line gave a level, which the first
    // output, with no quality of its own, had to accept.
    EXPECT_EQ(outputs[1].Encoding.Quality, 95);
    EXPECT_EQ(outputs[1].Sizing, SizeRule::Fit);
    EXPECT_EQ(outputs[1].WidthValue, 100);
    EXPECT_TRUE(outputs[1].KeepMetadata);
    for (const ConversionSettings& output : outputs)
        EXPECT_EQ(output.SourceDirectory, "/in/");
}

// One faulty recipe and the exact message it must give. The message is compared whole, so a change
// of wording, line or column in the parser must be made here too.
struct BadRecipe {
    const char* Name;
    const char* Text;
    // The path differs from run to run, so the test puts it and the colon in front. NoOutput
    // starts with a space because that fault belongs to no line or column.
    const char* Error; // after "FILE:"
};

// GoogleTest finds this by its name and signature and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const BadRecipe& c, std::ostream* out) {
    *out << c.Name;
}

class BadRecipes : public testing::TestWithParam<BadRecipe> {};

TEST_P(BadRecipes, AreRefusedNamingFileLineColumnAndKey) {
    TempDir dir;
    const std::string path = dir.file("bad.toml");
    std::ofstream(path) << GetParam().Text;
    const ParsedOptions parsed =
        ParseBatchOptions({"--recipe", path, "/in", "/out"}, FilledTable(), 3);
    EXPECT_EQ(parsed.Error, path + ":" + GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadRecipes,
    testing::Values(
        BadRecipe{"Syntax", "[[output]\n",
                  "1:10: Error while parsing table header: expected ']', saw '\\n'"},
        BadRecipe{"UnknownKey", "[[output]]\nformat = \"png\"\ncolour = 3\n",
                  "3:1: key 'colour' is no option of bildorax-batch"},
        BadRecipe{"NotARecipeKey", "help = true\n[[output]]\n",
                  "1:1: key 'help' is no option of bildorax-batch"},
        BadRecipe{"FlagWithText", "[[output]]\nkeep-metadata = \"yes\"\n",
                  "2:1: key 'keep-metadata' takes true or false"},
        BadRecipe{"ValueWithBoolean", "[[output]]\nlevel = true\n",
                  "2:1: key 'level' takes a text or a whole number"},
        BadRecipe{"RefusedValue", "[[output]]\nformat = \"gif\"\n",
                  "2:1: key 'format': invalid value 'gif' for --format (keep, bmp, jpeg, png, "
                  "webp, avif or jxl)"},
        BadRecipe{"OutputCombination",
                  "[[output]]\nformat = \"png\"\n\n[[output]]\ngravity = \"north\"\n",
                  "4:1: [[output]]: --gravity places the picture of --fill or --pad"},
        BadRecipe{"RunWideCombination", "report = \"r.json\"\n\ndry-run = true\n[[output]]\n",
                  "3:1: key 'dry-run': --report reports a conversion, not a --dry-run"},
        BadRecipe{"RunWideInOutput", "[[output]]\njobs = 2\n",
                  "2:1: key 'jobs' applies to the whole run: give it before the first "
                  "[[output]]"},
        BadRecipe{"FolderOutside", "[[output]]\nfolder = \"../elsewhere\"\n",
                  "2:1: key 'folder' takes a folder below TARGET_DIR, without '..'"},
        BadRecipe{"FolderAbsolute", "[[output]]\nfolder = \"/tmp\"\n",
                  "2:1: key 'folder' takes a folder below TARGET_DIR, without '..'"},
        BadRecipe{"NoOutput", "level = 3\n", " the recipe has no [[output]] table"},
        BadRecipe{"OutputNotTables", "output = 3\n",
                  "1:1: key 'output' must be [[output]] tables"}));

// Two run-wide choices that do not go together name the recipe's key that brings them
// together, whether the other comes from the recipe or the command line; the recipe goes
// unnamed when the command line alone holds both.
TEST_F(RecipeTest, RunWideCombinationsNameTheKeyThatCompletesThem) {
    // The key dry-run stands on the second line, so the message must say 2:1 although the other
    // half of the clash comes from the command line.
    const std::string path = Write("r.toml", "level = 5\ndry-run = true\n[[output]]\n");
    EXPECT_EQ(Parse({"--recipe", path, "--report", "r.json"}).Error,
              path + ":2:1: key 'dry-run': --report reports a conversion, not a --dry-run");
    const std::string plain = Write("plain.toml", "level = 5\n[[output]]\n");
    EXPECT_EQ(Parse({"--recipe", plain, "--report", "r.json", "--dry-run"}).Error,
              "--report reports a conversion, not a --dry-run");
    // With an operand: the report and the picture cannot both go to standard output.
    const std::string pipe = Write("pipe.toml", "format = \"png\"\nreport = \"-\"\n[[output]]\n");
    // Called directly because the fixture's Parse would append its own two operands, and here
    // TARGET_DIR must be "-".
    EXPECT_EQ(ParseBatchOptions({"--recipe", pipe, "in.jpg", "-"}, FilledTable(), 3).Error,
              pipe + ":2:1: key 'report': --report - and TARGET_DIR - cannot both write standard "
                     "output");
}

TEST_F(RecipeTest, IsFoundByNameInTheUsersFolderBeforeTheInstalledOnes) {
    // The folders must exist before Write opens files in them.
    fs::create_directories(dir_.path() / "config/bildorax/recipes");
    Write("config/bildorax/recipes/web.toml", "description = \"mine\"\n[[output]]\n");
    Write("config/bildorax/recipes/broken.toml", "[[output]\n");
    // Must be set before the lookups below, which search for the user's recipes under this folder.
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    EXPECT_EQ(FindRecipe("web"), dir_.file("config/bildorax/recipes/web.toml"));
    EXPECT_EQ(FindRecipe("nothing-of-that-name"), "");
    const std::vector<RecipeListing> listing = ListRecipes();
    std::map<std::string, std::string> described;
    // Looked up by name because the listing may hold other recipes too. A name that is not listed
    // gives an empty description, which fails both expectations below.
    for (const RecipeListing& recipe : listing)
        described[recipe.Name] = recipe.Description;
    EXPECT_EQ(described["web"], "mine");
    // A broken recipe is listed with what is wrong with it.
    EXPECT_NE(described["broken"].find("broken.toml:1:10:"), std::string::npos);
    const ParsedOptions missing = Parse({"--recipe", "nothing-of-that-name"});
    EXPECT_NE(missing.Error.find("no recipe 'nothing-of-that-name'"), std::string::npos);
    // The variable belongs to the whole process, and the folder it names is deleted with the
    // fixture, so later tests must not inherit it.
    unsetenv("XDG_CONFIG_HOME");
}

// Every recipe that is installed reads, and makes at least one output.
TEST_F(RecipeTest, TheShippedRecipesRead) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(BILDORAX_SHIPPED_RECIPES)) {
        const ParsedOptions parsed = Parse({"--recipe", entry.path().string()});
        EXPECT_EQ(parsed.Error, "") << entry.path();
        EXPECT_FALSE(parsed.Options.Outputs.empty()) << entry.path();
        Recipe recipe;
        // Read a second time without the option table, because the description is checked on the
        // Recipe itself.
        EXPECT_EQ(ReadRecipe(entry.path().string(), recipe), "");
        EXPECT_FALSE(recipe.Description.empty()) << entry.path();
        // The stem drops the folder and the extension, so "web.toml" counts as "web".
        names.insert(entry.path().stem());
    }
    // Compared as sets, so the order in which the folder is listed does not matter. Adding,
    // renaming or removing a shipped recipe means changing this list.
    EXPECT_EQ(names,
              (std::set<std::string>{"archive", "email", "phone-to-jpeg", "thumbnails", "web"}));
}

} // namespace
} // namespace bildorax
