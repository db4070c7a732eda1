// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recipe.h"

#include "BatchText.h"
#include "OptionTable.h"
#include "OptionValues.h"
#include "core/ProgramData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <toml++/toml.h>

namespace bildorax {
namespace {

namespace fs = std::filesystem;

// Keys that choose what a run is rather than how it converts.
bool RecipeKeyAllowed(const BatchOption& option) {
    return option.Section != HelpSection::Information && option.Section != HelpSection::Recipes;
}

// What each output may choose for itself: how the picture is made and written, and its names.
// Which images are read, and how the run goes, is the run's.
bool PerOutput(const BatchOption& option) {
    // A section not named here falls to the default, so an option in a new section may be given
    // per output until that section joins the list.
    switch (option.Section) {
    case HelpSection::Images:
    case HelpSection::Run:
    case HelpSection::Records:
    case HelpSection::Recipes:
    case HelpSection::Information:
        return false;
    default:
        return option.RecipeKey() != "overwrite-sources";
    }
}

// Line and column count from 1: a key at the start of the third line of web.toml gives
// "web.toml:3:1: " and then the message.
std::string At(const std::string& path, const toml::source_region& where, const QString& what) {
    return path + ":" + std::to_string(where.begin.line) + ":" +
           std::to_string(where.begin.column) + ": " + BatchText::Utf8(what);
}

QString KeyText(std::string_view key) {
    return Quoted(key);
}

// One option key and its value, checked against the table.
std::string Setting(const std::string& path, const toml::key& key, const toml::node& value,
                    bool output, std::vector<RecipeSetting>& settings) {
    // Problems are placed at the key, not at its value. The setting keeps the same position, so an
    // error found later, when the option is applied, can still point into the file.
    const toml::source_region& where = key.source();
    const BatchOption* option = FindRecipeKey(key.str());
    if (option == nullptr || !RecipeKeyAllowed(*option))
        return At(path, where,
                  BatchText::tr("key '%1' is no option of bildorax-batch").arg(KeyText(key.str())));
    if (output && !PerOutput(*option))
        return At(path, where,
                  BatchText::tr("key '%1' applies to the whole run: give it before the first "
                                "[[output]]")
                      .arg(KeyText(key.str())));
    RecipeSetting setting{std::string(key.str()),
                          {},
                          false,
                          static_cast<int>(where.begin.line),
                          static_cast<int>(where.begin.column)};
    // A flag needs a TOML boolean. Other options take a string as it stands or an integer turned
    // into text, so 85 and "85" both store "85"; a fraction such as 0.5 is refused unless it is
    // quoted.
    if (!option->TakesValue()) {
        if (!value.is_boolean())
            return At(path, where,
                      BatchText::tr("key '%1' takes true or false").arg(KeyText(key.str())));
        // false passes the same checks as true but records nothing, so it cannot take back a flag
        // that was set elsewhere.
        if (!value.as_boolean()->get())
            return {};
        setting.Flag = true;
    } else if (value.is_string())
        setting.Value = value.as_string()->get();
    else if (value.is_integer())
        setting.Value = std::to_string(value.as_integer()->get());
    else
        return At(path, where,
                  BatchText::tr("key '%1' takes a text or a whole number").arg(KeyText(key.str())));
    settings.push_back(std::move(setting));
    return {};
}

// A folder below TARGET_DIR: relative, and never reaching above it.
bool FolderAllowed(const std::string& folder) {
    const fs::path path(folder);
    if (path.is_absolute())
        return false;
    // Compared part by part: "a/../b" is refused although it would stay below TARGET_DIR, while
    // "a..b" is an ordinary name and passes.
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".."; });
}

std::string Output(const std::string& path, const toml::table& table, Recipe& recipe) {
    // The entry is added before its keys are checked, so after an error the recipe holds a
    // half-filled output and must not be used.
    RecipeOutput& output = recipe.Outputs.emplace_back();
    output.Line = static_cast<int>(table.source().begin.line);
    output.Column = static_cast<int>(table.source().begin.column);
    // toml++ keeps a table's keys sorted, so settings are stored, and the first error is found, in
    // key order rather than in the order of the file.
    for (const auto& [key, value] : table) {
        if (key.str() != "folder") {
            if (std::string error = Setting(path, key, value, true, output.Settings);
                !error.empty())
                return error;
            continue;
        }
        if (!value.is_string() || !FolderAllowed(value.as_string()->get()))
            return At(path, key.source(),
                      BatchText::tr("key 'folder' takes a folder below TARGET_DIR, without '..'"));
        output.Folder = value.as_string()->get();
    }
    return {};
}

std::string Read(const std::string& path, const toml::table& top, Recipe& recipe) {
    for (const auto& [key, value] : top) {
        if (key.str() == "description") {
            if (!value.is_string())
                return At(path, key.source(),
                          BatchText::tr("key '%1' takes a text").arg(KeyText(key.str())));
            recipe.Description = value.as_string()->get();
        } else if (key.str() == "output") {
            // A single [output] table and an empty array fail this test too. Past it each element
            // is a table, so as_table() below cannot give null.
            if (!value.is_array_of_tables())
                return At(path, key.source(),
                          BatchText::tr("key 'output' must be [[output]] tables"));
            for (const toml::node& output : *value.as_array())
                if (std::string error = Output(path, *output.as_table(), recipe); !error.empty())
                    return error;
        } else if (std::string error = Setting(path, key, value, false, recipe.RunWide);
                   !error.empty())
            return error;
    }
    if (recipe.Outputs.empty())
        return path + ": " + BatchText::Utf8(BatchText::tr("the recipe has no [[output]] table"));
    return {};
}

bool IsFile(const fs::path& path) {
    // Links are followed, so a link to a regular file counts. The error code keeps a missing or
    // unreachable path from throwing; it is simply no file.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::string ReadRecipe(const std::string& path, Recipe& recipe) {
    recipe = Recipe{};
    recipe.Path = path;
    try {
        // parse_file throws the same parse_error when the file cannot be opened, so that case
        // comes back as a message too.
        const toml::table top = toml::parse_file(path);
        return Read(path, top, recipe);
    } catch (const toml::parse_error& error) {
        return At(path, error.source(), QString::fromStdString(std::string(error.description())));
    }
}

std::vector<std::string> RecipeFolders() {
    std::vector<std::string> folders;
    // A relative or empty XDG_CONFIG_HOME is passed over for HOME; with neither, only the
    // installed folder is searched. The user's folder has to come first, since FindRecipe and
    // ListRecipes let the first match win. Each path ends in "/" so that a file name can be
    // appended directly.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] == '/')
        folders.push_back(std::string(config) + "/bildorax/recipes/");
    else if (home != nullptr && home[0] != '\0')
        folders.push_back(std::string(home) + "/.config/bildorax/recipes/");
    folders.push_back(ProgramDataFolder("recipes") + "/");
    return folders;
}

std::string FindRecipe(const std::string& nameOrPath) {
    // "web" is looked up as web.toml in the folders, whereas "web.toml" and "./web" are paths from
    // the working directory and skip that search.
    if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".toml"))
        return IsFile(nameOrPath) ? nameOrPath : std::string();
    for (const std::string& folder : RecipeFolders())
        if (IsFile(folder + nameOrPath + ".toml"))
            return folder + nameOrPath + ".toml";
    return {};
}

std::vector<RecipeListing> ListRecipes() {
    std::map<std::string, RecipeListing> found;
    for (const std::string& folder : RecipeFolders()) {
        // With the error code, a folder that does not exist yields no entries instead of throwing.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const fs::path& file = entry.path();
            if (file.extension() != ".toml" || !IsFile(file) || found.contains(file.stem()))
                continue;
            Recipe recipe;
            // A recipe with an error is still listed, with the problem in place of its
            // description, and still hides a later one of its name, just as FindRecipe would pick
            // it.
            const std::string problem = ReadRecipe(file.string(), recipe);
            found[file.stem()] = {file.stem(), file.string(),
                                  problem.empty() ? recipe.Description : problem};
        }
    }
    std::vector<RecipeListing> listing;
    for (auto& [name, entry] : found)
        listing.push_back(std::move(entry));
    return listing;
}

} // namespace bildorax
