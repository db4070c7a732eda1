// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// bildorax-batch's options, each declared once: the parser, --help, the completion scripts, the
// man pages and the recipes' keys are all read from this one table.

#include "BatchOptions.h"

#include <span>
#include <string>
#include <string_view>

namespace bildorax {

class BatchOption;

inline constexpr int MaxJobs = 256;

// What the options read so far have chosen, beyond the settings themselves: the rules that
// concern several options at once are checked against it.
struct OptionState {
    const FormatTable& Table;
    BatchOptions& Options;
    const BatchOption* SizedBy = nullptr; // the resize option given, if any
    bool SearchChosen = false;            // --type or --no-subfolders given
    bool GravityChosen = false;
    bool LevelGiven = false;   // --level given
    bool QualityGiven = false; // --quality given
    bool NamingChosen = false; // --naming, --prefix or --suffix given
    // The watermark's choices, given in any order; they count once --watermark names its file.
    WatermarkChoice Watermark = {};
    const BatchOption* WatermarkDetail = nullptr; // the first --watermark-* option given
};

// Options read over earlier ones (the command line over a recipe's run-wide keys, an output's
// keys over both) replace their size, level or quality instead of clashing with them.
inline void StartLayer(OptionState& state) {
    state.SizedBy = nullptr;
    state.LevelGiven = false;
    state.QualityGiven = false;
}

// The help's sections, in the order --help shows them.
enum class HelpSection {
    Images,
    Output,
    Encoding,
    FileSize,
    Keeping,
    Resizing,
    Sharpness,
    Shape,
    Watermark,
    Names,
    Template,
    Run,
    Records,
    Recipes,
    Information
};

// What a shell offers to complete the option's value with; Words: the words of the value's
// syntax, "keep|bmp|jpeg" as keep, bmp and jpeg.
enum class Completion { None, File, Folder, Words };

// Applies a value (empty for an option without one) to the state: an empty result, or the
// message naming what was wrong.
using ApplyOption = std::string (*)(OptionState& state, const BatchOption& option,
                                    std::string_view value);

class BatchOption {
public:
    const char* Long;  // "--format"
    char Short;        // 'f', or 0 for none
    const char* Value; // the value's syntax shown in the help, through BatchText::tr(); nullptr
                       // for an option without a value
    const char* Help;  // one paragraph, through BatchText::tr(); --help wraps it
    HelpSection Section;
    Completion Completing;
    ApplyOption Apply;
    // A flag that also takes a value, given as "--name=VALUE" only, so that it never takes the
    // next argument: it applies with an empty value without one.
    bool ValueAfterEquals = false;

    bool TakesValue() const { return Value != nullptr; }
    // The name a recipe gives the option by: the long name without its dashes.
    std::string_view RecipeKey() const { return std::string_view(Long).substr(2); }
};

std::span<const BatchOption> BatchOptionTable();

// The option named by `name` ("--format" or "-f"), or nullptr.
const BatchOption* FindOption(std::string_view name);
// The option a recipe names by `key` ("format"), or nullptr.
const BatchOption* FindRecipeKey(std::string_view key);

} // namespace bildorax
