// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recipe's keys applied through the option table, beside and under the command line's.

#include "OptionTable.h"
#include "Recipe.h"

namespace bildorax {

// The recipe that --recipe names, read into `recipe`; empty, or why not.
std::string LoadRecipe(const std::string& nameOrPath, Recipe& recipe);

// "FILE:LINE:COLUMN: key 'K': `error`", for what is wrong with a setting of the recipe.
std::string AtRecipeSetting(const Recipe& recipe, const RecipeSetting& setting,
                            const std::string& error);

// Applies the settings to the state; empty, or "FILE:LINE:COLUMN: key 'K': what the option said".
std::string ApplyRecipeSettings(const Recipe& recipe, const std::vector<RecipeSetting>& settings,
                                OptionState& state);

// Each output's settings: `options` (recipe, then command line, directories set) with the
// output's own keys applied and its folder below TARGET_DIR. `check` says what is wrong with an
// output's combination of options.
using OutputCheck = std::string (*)(const BatchOptions& options, const OptionState& state);
std::string BuildRecipeOutputs(const Recipe& recipe, BatchOptions& options,
                               const FormatTable& table, OutputCheck check);

// Makes the outputs' folders below TARGET_DIR, one by one and never through a link; empty, or
// why not.
std::string MakeOutputFolders(const BatchOptions& options);

} // namespace bildorax
