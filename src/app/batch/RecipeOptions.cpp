// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeOptions.h"

#include "BatchText.h"
#include "OptionValues.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace bildorax {

std::string LoadRecipe(const std::string& nameOrPath, Recipe& recipe) {
    const std::string path = FindRecipe(nameOrPath);
    if (path.empty()) {
        QString folders;
        for (const std::string& folder : RecipeFolders())
            folders += (folders.isEmpty() ? "" : ", ") + Quoted(folder);
        return BatchText::Utf8(BatchText::tr("--recipe: no recipe '%1' (looked in %2)")
                                   .arg(Quoted(nameOrPath), folders));
    }
    return ReadRecipe(path, recipe);
}

std::string AtRecipeSetting(const Recipe& recipe, const RecipeSetting& setting,
                            const std::string& error) {
    return recipe.Path + ":" + std::to_string(setting.Line) + ":" + std::to_string(setting.Column) +
           ": " +
           BatchText::Utf8(BatchText::tr("key '%1': %2")
                               .arg(Quoted(setting.Key), QString::fromStdString(error)));
}

std::string ApplyRecipeSettings(const Recipe& recipe, const std::vector<RecipeSetting>& settings,
                                OptionState& state) {
    for (const RecipeSetting& setting : settings) {
        // ReadRecipe has already refused unknown keys, so the lookup finds an option; settings
        // from elsewhere need that check first, as the pointer is used untested. An error stops
        // here with the earlier settings already applied.
        const BatchOption* option = FindRecipeKey(setting.Key);
        if (const std::string error = option->Apply(state, *option, setting.Value); !error.empty())
            return AtRecipeSetting(recipe, setting, error);
    }
    return {};
}

std::string BuildRecipeOutputs(const Recipe& recipe, BatchOptions& options,
                               const FormatTable& table, OutputCheck check) {
    for (const RecipeOutput& output : recipe.Outputs) {
        // Each output starts from its own copy, so the keys of one output do not reach the next.
        BatchOptions own = options;
        OptionState state{.Table = table, .Options = own};
        // Starting from the run's watermark lets an output change one part of it and keep the
        // rest.
        if (options.Conversion.Watermark)
            state.Watermark = *options.Conversion.Watermark;
        if (std::string error = ApplyRecipeSettings(recipe, output.Settings, state); !error.empty())
            return error;
        if (!state.Watermark.Path.empty())
            own.Conversion.Watermark = state.Watermark;
        // Runs once all keys are in, because a combination can only be judged whole; the error
        // therefore points at the table, not at a key.
        if (std::string error = check(own, state); !error.empty())
            return recipe.Path + ":" + std::to_string(output.Line) + ":" +
                   std::to_string(output.Column) + ": [[output]]: " + error;
        ConversionSettings& settings = options.Outputs.emplace_back(std::move(own.Conversion));
        // Joined as plain text, so TargetDirectory must already end in "/": "/out/" with folder
        // "a/b" gives "/out/a/b/". MakeOutputFolders needs the closing slash to reach the last
        // part.
        if (!output.Folder.empty())
            settings.TargetDirectory += output.Folder + (output.Folder.ends_with('/') ? "" : "/");
    }
    return {};
}

std::string MakeOutputFolders(const BatchOptions& options) {
    const std::string& target = options.Conversion.TargetDirectory;
    for (const ConversionSettings& output : options.Outputs) {
        const std::string& folder = output.TargetDirectory;
        // The search begins just past TARGET_DIR, which is not made here. For "/out/" and
        // "/out/a/b/" the loop makes "/out/a", then "/out/a/b"; an output without a folder has no
        // further slash and makes nothing.
        for (auto slash = folder.find('/', target.size()); slash != std::string::npos;
             slash = folder.find('/', slash + 1)) {
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return BatchText::Utf8(
                    BatchText::tr("cannot make folder %1: %2")
                        .arg(Quoted(part), QString::fromLocal8Bit(std::strerror(errno))));
            // mkdir reports EEXIST for a file or a link as well. lstat does not follow links, so
            // even a link to a folder is refused.
            struct stat info {};
            if (lstat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                return BatchText::Utf8(
                    BatchText::tr("cannot make folder %1: something else is in its place")
                        .arg(Quoted(part)));
        }
    }
    return {};
}

} // namespace bildorax
