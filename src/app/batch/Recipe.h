// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recipes: saved sets of options in TOML files, with run-wide keys and one or more [[output]]
// tables, each output made in the same pass. Every key is a long option without its dashes;
// an output also takes `folder`, and the file a one-line `description`.

#include <string>
#include <vector>

namespace bildorax {

// One key of a recipe as the option table reads it: the value as text, or a flag set.
struct RecipeSetting {
    std::string Key;
    std::string Value; // empty for a flag
    bool Flag = false; // a key given true or false; false ones are left out
    int Line = 0;
    int Column = 0;
};

struct RecipeOutput {
    std::string Folder; // below TARGET_DIR; empty for TARGET_DIR itself
    std::vector<RecipeSetting> Settings;
    int Line = 0; // where its table starts
    int Column = 0;
};

struct Recipe {
    std::string Path;
    std::string Description;
    std::vector<RecipeSetting> RunWide;
    std::vector<RecipeOutput> Outputs; // at least one
};

// Reads the recipe at `path`. Empty when it is good, else "FILE:LINE:COLUMN: what is wrong"
// (TOML syntax, a key that is no option or has the wrong type, a folder outside TARGET_DIR, no
// output). Whether the options take the values is for the caller to say.
std::string ReadRecipe(const std::string& path, Recipe& recipe);

// The file a recipe given by name (looked for in the user's recipes, then the installed ones) or
// by path (anything with a "/" or ending in ".toml") stands for; empty when there is none.
std::string FindRecipe(const std::string& nameOrPath);

struct RecipeListing {
    std::string Name;
    std::string Path;
    std::string Description;
};

// Every recipe found by name, sorted by name; a user's recipe hides an installed one of its name.
std::vector<RecipeListing> ListRecipes();

// Where recipes are looked for by name: $XDG_CONFIG_HOME/bildorax/recipes/ (~/.config/…), then
// the installed ones.
std::vector<std::string> RecipeFolders();

} // namespace bildorax
