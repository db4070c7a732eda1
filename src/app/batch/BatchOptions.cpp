// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchOptions.h"

#include "BatchText.h"
#include "OptionTable.h"
#include "OptionValues.h"
#include "RecipeOptions.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

// The option's name for a message. Two characters, such as "-f", are a short name and are shown as
// typed; for a longer one the table's long name is shown.
QString Named(const BatchOption& option, std::string_view given) {
    return Quoted(given.size() == 2 ? given : std::string_view(option.Long));
}

// Reads the arguments one by one: operands are collected, options applied through the table.
// "--name=value" and "--name value" both give a value, as do "-fwebp" and "-f webp"; short
// options without a value may stand together ("-nq").
class ArgumentReader {
public:
    // Both references are kept, so the arguments and the state must outlive the reader.
    ArgumentReader(const std::vector<std::string>& arguments, OptionState& state)
        : arguments_(arguments), state_(state) {}

    // Returns the first error, or an empty string. Reading stops at that error, so `operands` and
    // the state then hold only what came before it.
    std::string Read(std::vector<std::string>& operands) {
        std::string error;
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size() && error.empty();) {
            // next_ moves on before the argument is looked at, so that Apply finds a separate
            // value at arguments_[next_] and the loop then goes on after it.
            const std::string& argument = arguments_[next_++];
            // A lone "-" is shorter than two characters and so counts as an operand, which
            // Directories reads as standard input or output. An empty argument also lands here and
            // is refused there. After "--", even "-x" is an operand.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-')
                operands.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument[1] == '-')
                error = Long(argument);
            else
                error = Shorts(argument);
        }
        return error;
    }

private:
    // Splits at the first "=" only: "--name=a=b" gives the name "--name" and the value "a=b".
    // Without "=", find returns npos and substr takes the whole argument.
    std::string Long(const std::string& argument) {
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const BatchOption* option = FindOption(name);
        if (option == nullptr)
            return BatchText::Utf8(BatchText::tr("unknown option '%1'").arg(Quoted(name)));
        // An option with ValueAfterEquals that does not otherwise take a value gets one only in
        // this form. Written without "=", it goes through Apply with an empty value and leaves the
        // next argument alone.
        if (equals != std::string::npos)
            return option->TakesValue() || option->ValueAfterEquals
                       ? option->Apply(state_, *option,
                                       std::string_view(argument).substr(equals + 1))
                       : BatchText::Utf8(
                             BatchText::tr("option '%1' takes no value").arg(Quoted(name)));
        return Apply(*option, name);
    }

    // Goes through the letters after the dash until one takes a value. With "-nqfwebp", n and q
    // are applied without a value, then f takes the rest, "webp". The rest is passed on as it
    // stands, so "-f=webp" gives the value "=webp".
    std::string Shorts(const std::string& argument) {
        for (std::size_t at = 1; at < argument.size(); ++at) {
            const std::string name{'-', argument[at]};
            const BatchOption* option = FindOption(name);
            if (option == nullptr)
                return BatchText::Utf8(BatchText::tr("unknown option '%1'").arg(Quoted(name)));
            if (option->TakesValue() && at + 1 < argument.size())
                return option->Apply(state_, *option, std::string_view(argument).substr(at + 1));
            // Reached by an option without a value, or by one that takes a value but is the last
            // letter, whose value is then the next argument: "-nf webp".
            if (std::string error = Apply(*option, name); !error.empty())
                return error;
        }
        return {};
    }

    // The option with its value, when it takes one, from the next argument.
    std::string Apply(const BatchOption& option, std::string_view given) {
        // The empty view stands for "no value"; next_ stays where it is.
        if (!option.TakesValue())
            return option.Apply(state_, option, {});
        if (next_ == arguments_.size())
            return BatchText::Utf8(
                BatchText::tr("option '%1' needs a value").arg(Named(option, given)));
        // The next argument is taken whatever it looks like, even with a leading dash. This is how
        // "--files-from -" gets its "-".
        return option.Apply(state_, option, arguments_[next_++]);
    }

    const std::vector<std::string>& arguments_;
    OptionState& state_;
    // Index of the first argument not yet used, shared by Read's loop and Apply.
    std::size_t next_ = 0;
};

// Sorts the operands into sources and target: the last one is TARGET_DIR, those before it are
// SOURCEs. It looks at the text alone; whether the paths exist is left to CheckOperands. Sources
// are appended, so it must run only once on the same options.
std::string Directories(BatchOptions& options, const std::vector<std::string>& operands) {
    if (options.Help || options.Version || options.ListRecipes)
        return {};
    // With --files-from, the list alone may give the sources.
    const std::size_t least = options.FilesFrom.empty() ? 2 : 1;
    // `least` is never 0, so operands.back() below always has an element. With --files-from, a
    // single operand is the target.
    if (operands.size() < least)
        return BatchText::Utf8(BatchText::tr("SOURCE and TARGET_DIR are needed"));
    // WithSlash leaves an empty string empty, so an empty operand has to be caught here.
    for (const std::string& operand : operands)
        if (operand.empty())
            return BatchText::Utf8(BatchText::tr("a SOURCE or TARGET_DIR argument is empty"));
    // Stops before the last operand: "a b out" gives the sources a and b. Each entry's Folder
    // keeps its default until CheckOperands looks at the path.
    for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
        options.Sources.push_back({operands[i]});
        options.StandardInput = options.StandardInput || operands[i] == "-";
    }
    if (options.StandardInput && options.Sources.size() != 1)
        return BatchText::Utf8(BatchText::tr("'-' (standard input) must be the only SOURCE"));
    // The search and the conversion must agree on the source folder, so both are set together.
    // With several sources neither is set here.
    if (options.Sources.size() == 1 && !options.StandardInput)
        options.Search.SourceDirectory = options.Conversion.SourceDirectory =
            WithSlash(operands[0]);
    options.StandardOutput = operands.back() == "-";
    if (!options.StandardOutput)
        options.Conversion.TargetDirectory = WithSlash(operands.back());
    return {};
}

// Standard input and output carry one image each, and nothing else at the same time.
std::string PipeRules(const BatchOptions& options, const FormatTable& table) {
    // Stands before the early return below because it concerns standard input, wherever the output
    // goes.
    if (options.StandardInput && options.FilesFrom == "-")
        return BatchText::Utf8(
            BatchText::tr("--files-from - and SOURCE - cannot both read standard input"));
    if (!options.StandardOutput)
        return {};
    // The last entry that can save means "each image keeps its own format". It is also the
    // default, so this catches a command line without --format.
    if (options.Conversion.TargetIndex == LastEntry(table, CanSave))
        return BatchText::Utf8(BatchText::tr("TARGET_DIR - (standard output) needs --format"));
    if (options.ReportPath == "-")
        return BatchText::Utf8(
            BatchText::tr("--report - and TARGET_DIR - cannot both write standard output"));
    if (!options.FilesFrom.empty() || options.DryRun)
        return BatchText::Utf8(
            BatchText::tr("TARGET_DIR - (standard output) takes one image, not --files-from "
                          "or --dry-run"));
    return {};
}

// True when output names hold the list number.
bool Numbers(const ConversionSettings& settings) {
    // For a template it depends on whether the number token is used in it, not on the naming mode
    // alone.
    return settings.Naming == NamingMode::NewName ||
           (settings.Naming == NamingMode::Template && settings.Template.Uses(NameToken::Number));
}

// A watch searches the folder again and again, and numbers restart with every batch.
std::string WatchCombinations(const BatchOptions& options) {
    if (!options.Watch)
        return {};
    if (!options.FilesFrom.empty() || options.DryRun)
        return BatchText::Utf8(
            BatchText::tr("--watch watches SOURCE_DIR: --files-from and --dry-run do not apply"));
    if (Numbers(options.Conversion))
        return BatchText::Utf8(
            BatchText::tr("--watch cannot number the images: use --naming keep or append"));
    return {};
}

// The output format, or -1 when each image keeps its own.
int TargetFormat(const ConversionSettings& c, const FormatTable& table) {
    // Turns the index of a target entry back into a format. A format that cannot be saved is
    // passed over whatever its TargetEntry holds, and the first match wins.
    if (c.TargetIndex == LastEntry(table, CanSave))
        return -1;
    for (int format = 0; format < FormatCount; ++format)
        if ((table[format].Capabilities & CanSave) != 0 &&
            table[format].TargetEntry == c.TargetIndex)
            return format;
    return -1;
}

// True when the output format takes a quality, or each image keeps its own format.
bool MaxSizeApplies(const ConversionSettings& c, const FormatTable& table) {
    const int format = TargetFormat(c, table);
    // The -1 of "keep" passes, since some of the images may have a format with a quality. JPEG
    // passes whatever Lossless says, while webp, avif and jxl pass only without it; png never
    // does.
    return format < 0 || format == JpegFormat ||
           ((format == WebpFormat || format == AvifFormat || format == JxlFormat) && !c.Lossless);
}

// What is wrong with the choices of one output.
std::string OutputCombinations(const BatchOptions& options, const OptionState& state) {
    // The message names the option noted in WatermarkDetail. The path is read from the state
    // because ParseBatchOptions copies the watermark into the settings only when it has one.
    if (state.WatermarkDetail != nullptr && state.Watermark.Path.empty())
        return BatchText::Utf8(
            BatchText::tr("%1 needs --watermark").arg(Quoted(state.WatermarkDetail->Long)));
    if (options.Conversion.MaxBytes > 0 && !MaxSizeApplies(options.Conversion, state.Table))
        return BatchText::Utf8(BatchText::tr("--max-size needs a format with a quality: jpeg, or "
                                             "webp, avif or jxl without --lossless; "
                                             "or keep"));
    // A format of -1, "keep", is let through; any definite format other than PNG is refused.
    if (const int format = TargetFormat(options.Conversion, state.Table);
        options.Conversion.PaletteColours > 0 && format >= 0 && format != PngFormat)
        return BatchText::Utf8(
            BatchText::tr("--colors makes palette PNGs: it needs --format png or keep"));
    if (state.GravityChosen && options.Conversion.Frame == FrameRule::None)
        return BatchText::Utf8(BatchText::tr("--gravity places the picture of --fill or --pad"));
    if (options.Conversion.Naming == NamingMode::Template && state.NamingChosen)
        return BatchText::Utf8(
            BatchText::tr("--name gives the whole name: --naming, --prefix and --suffix do not "
                          "apply"));
    // A number names a place in the list, not a photo: once photos are added or removed, an
    // existing numbered output may come from another photo and cannot be judged up to date.
    if (options.Conversion.SkipExisting && Numbers(options.Conversion))
        return BatchText::Utf8(
            BatchText::tr("--skip-existing cannot tell which photo a numbered output came from: "
                          "use --naming keep or append"));
    return WatchCombinations(options);
}

// Checks the chosen options against each other without needing the operands. The first rule broken
// gives the message, so the order of the checks decides which one is shown.
std::string Combinations(const BatchOptions& options, const OptionState& state) {
    if (options.NulSeparated && options.FilesFrom.empty())
        return BatchText::Utf8(BatchText::tr("-0/--null needs --files-from"));
    if (!options.FilesFrom.empty() && state.SearchChosen)
        return BatchText::Utf8(BatchText::tr(
            "--files-from replaces the search: --type and --no-subfolders do not apply"));
    if (!options.ReportPath.empty() && options.DryRun)
        return BatchText::Utf8(BatchText::tr("--report reports a conversion, not a --dry-run"));
    return OutputCombinations(options, state);
}

// The recipe the command line names, if any, read into `recipe`; empty, or why not.
std::string ReadNamedRecipe(const std::vector<std::string>& arguments, const OptionState& state,
                            Recipe& recipe) {
    // A trial reading on a copy. The recipe's keys must lie under the command line, yet the
    // command line has to be read to learn the recipe's name; the copy keeps this first reading
    // out of the real options.
    BatchOptions named = state.Options;
    OptionState probe{state.Table, named};
    std::vector<std::string> operands;
    if (std::string error = ArgumentReader(arguments, probe).Read(operands); !error.empty())
        return error;
    // With help, version or the recipe list asked for, the recipe is not loaded, so one that
    // cannot be read does not get in their way.
    if (named.Recipe.empty() || named.Help || named.Version || named.ListRecipes)
        return {};
    return LoadRecipe(named.Recipe, recipe);
}

// The command line, over the run-wide keys `runWide` of the recipe read, if any.
std::string ReadLayers(const std::vector<std::string>& arguments, OptionState& state,
                       const Recipe& recipe, const std::vector<RecipeSetting>& runWide,
                       std::vector<std::string>& operands) {
    // A recipe with an empty Path was not read. Otherwise its keys are applied first, so that the
    // command line, read after them, can replace what they set.
    if (!recipe.Path.empty()) {
        if (std::string error = ApplyRecipeSettings(recipe, runWide, state); !error.empty())
            return error;
        StartLayer(state);
    }
    std::string error = ArgumentReader(arguments, state).Read(operands);
    // Each output of a recipe may frame the picture that --gravity places: each output is
    // checked on its own.
    if (!recipe.Outputs.empty())
        state.GravityChosen = false;
    return error;
}

// What is wrong with the run-wide choices and the operands together.
std::string RunWideProblem(BatchOptions& options, const OptionState& state,
                           const std::vector<std::string>& operands) {
    // The order matters: PipeRules reads StandardInput and StandardOutput, which Directories sets
    // from the operands.
    std::string error = Combinations(options, state);
    if (error.empty())
        error = Directories(options, operands);
    return error.empty() ? PipeRules(options, state.Table) : error;
}

// The starting point of each parse, also used by LocatedInRecipe so that its trials begin from the
// same values. A job count outside 1 to MaxJobs is brought to the nearer end: 0 becomes 1.
BatchOptions DefaultOptions(const FormatTable& table, int defaultJobs) {
    BatchOptions options;
    options.Conversion.TargetIndex = LastEntry(table, CanSave);
    options.Conversion.Jobs = std::clamp(defaultJobs, 1, MaxJobs);
    // Under a German locale these are the log's German original.
    options.Conversion.LogText = {
        BatchText::Utf8(
            BatchText::tr("Error log of Tarveks Bildorax, made on %yyyy-%mm-%dd at %hh:%ii:%ss.")),
        BatchText::Utf8(BatchText::tr("The following image files could not be converted:"))};
    return options;
}

// `error`, found in the run-wide choices, at the recipe's key that brings it about: the first in
// the file whose run-wide keys up to it, under the command line, give it. Unchanged when the
// command line gives it alone.
std::string LocatedInRecipe(const std::vector<std::string>& arguments, const FormatTable& table,
                            int defaultJobs, const Recipe& recipe, const std::string& error) {
    const auto place = [](const RecipeSetting& setting) {
        return std::pair(setting.Line, setting.Column);
    };
    std::vector<RecipeSetting> inFile = recipe.RunWide;
    std::sort(inFile.begin(), inFile.end(),
              [&](const RecipeSetting& a, const RecipeSetting& b) { return place(a) < place(b); });
    for (std::size_t keys = 0; keys <= inFile.size(); ++keys) {
        std::vector<RecipeSetting> runWide;
        // Filtered from recipe.RunWide rather than cut from the sorted copy, so that the keys are
        // applied in the same order as in the real parse.
        for (const RecipeSetting& setting : recipe.RunWide)
            if (keys > 0 && place(setting) <= place(inFile[keys - 1]))
                runWide.push_back(setting);
        // Fresh options for each trial: Directories appends sources, and values left from an
        // earlier trial would change the result.
        BatchOptions options = DefaultOptions(table, defaultJobs);
        OptionState state{.Table = table, .Options = options};
        std::vector<std::string> operands;
        // Errors are told apart by their whole text, so a trial that fails for another reason does
        // not count as a match.
        if (ReadLayers(arguments, state, recipe, runWide, operands).empty() &&
            RunWideProblem(options, state, operands) == error)
            return keys == 0 ? error : AtRecipeSetting(recipe, inFile[keys - 1], error);
    }
    return error;
}

} // namespace

std::string ShardFileName(const std::string& path, ShardChoice shard) {
    const std::string tag =
        "." + std::to_string(shard.Index) + "-of-" + std::to_string(shard.Count);
    // The index in `path` where the file name begins.
    const std::size_t fileStart = path.size() - FilePart(path).size();
    const std::size_t dot = path.rfind('.');
    // Only a dot after the file name's first character starts an extension. For shard 3 of 8,
    // "logs/a.txt" becomes "logs/a.3-of-8.txt", while "out.d/log" and ".log" get the tag at their
    // end.
    const std::size_t at = dot == std::string::npos || dot <= fileStart ? path.size() : dot;
    return path.substr(0, at) + tag + path.substr(at);
}

// Reads the command line twice: once to find the recipe, then for real over the recipe's keys. The
// checks follow, then the names for a shard, and last the recipe's outputs. Each stage is skipped
// once there is an error, except the copying of the watermark and the shard names, which do no
// harm to an error already found.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& arguments, const FormatTable& table,
                                int defaultJobs) {
    ParsedOptions parsed;
    parsed.Options = DefaultOptions(table, defaultJobs);
    // The state refers to parsed.Options, so applying an option through it changes the result
    // directly.
    OptionState state{.Table = table, .Options = parsed.Options};
    std::vector<std::string> operands;
    Recipe recipe;
    parsed.Error = ReadNamedRecipe(arguments, state, recipe);
    if (parsed.Error.empty())
        parsed.Error = ReadLayers(arguments, state, recipe, recipe.RunWide, operands);
    if (!state.Watermark.Path.empty())
        parsed.Options.Conversion.Watermark = state.Watermark;
    if (parsed.Error.empty()) {
        parsed.Error = RunWideProblem(parsed.Options, state, operands);
        if (!parsed.Error.empty())
            parsed.Error = LocatedInRecipe(arguments, table, defaultJobs, recipe, parsed.Error);
    }
    BatchOptions& options = parsed.Options;
    // Done after the checks, which compare ReportPath with "-", and before the recipe's outputs
    // are built from these options. A report to standard output has no file name to change.
    if (options.Conversion.Shard.Count > 1) {
        if (!options.Conversion.ErrorLogPath.empty())
            options.Conversion.ErrorLogPath =
                ShardFileName(options.Conversion.ErrorLogPath, options.Conversion.Shard);
        if (!options.ReportPath.empty() && options.ReportPath != "-")
            options.ReportPath = ShardFileName(options.ReportPath, options.Conversion.Shard);
    }
    // OutputCombinations is handed over so that a recipe's outputs are held to the same rules as
    // the run-wide choices.
    if (parsed.Error.empty() && !recipe.Outputs.empty())
        parsed.Error = BuildRecipeOutputs(recipe, options, table, OutputCombinations);
    return parsed;
}

// "out" becomes "out/", "/" stays as it is, and an empty string stays empty rather than becoming
// the root folder.
std::string WithSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/')
        directory.push_back('/');
    return directory;
}

namespace {

// Follows symbolic links, as stat does. False also when the path cannot be looked up, so that
// CheckOperands goes on to its own message for a missing SOURCE.
bool IsFolder(const SourceOperand& source) {
    struct stat info {};
    return stat(source.Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// Expects options that ParseBatchOptions accepted. For standard output the number of sources is
// tested first, so Sources[0] is read only when it exists.
std::string CheckOperands(BatchOptions& options) {
    if (options.StandardOutput && (options.Sources.size() != 1 || IsFolder(options.Sources[0])))
        return BatchText::Utf8(BatchText::tr(
            "TARGET_DIR - (standard output) takes one image: give one file or - as SOURCE"));
    for (SourceOperand& source : options.Sources) {
        // "-" is not a path to look up, and Directories has made sure that it is the only source.
        if (options.StandardInput)
            break;
        struct stat info {};
        const QString shown = Quoted(source.Path);
        if (stat(source.Path.c_str(), &info) != 0)
            return BatchText::Utf8(BatchText::tr("SOURCE '%1' does not exist").arg(shown));
        source.Folder = S_ISDIR(info.st_mode);
        // A FIFO or a device would block the run or never end.
        if (!source.Folder && !S_ISREG(info.st_mode))
            return BatchText::Utf8(
                BatchText::tr("SOURCE '%1' is neither a file nor a folder").arg(shown));
        // A folder needs read permission to be listed and search permission (X_OK) for its entries
        // to be reached; a file needs only to be readable.
        if (access(source.Path.c_str(), source.Folder ? R_OK | X_OK : R_OK) != 0)
            return BatchText::Utf8(BatchText::tr("SOURCE '%1' cannot be read").arg(shown));
    }
    // Comes after the loop because it needs the Folder value found there.
    if (options.Watch && (options.Sources.size() != 1 || !options.Sources[0].Folder))
        return BatchText::Utf8(BatchText::tr("--watch watches one SOURCE, a folder"));
    // Directories sets no TargetDirectory for standard output, so there is no folder to check.
    if (options.StandardOutput)
        return {};
    const std::string& target = options.Conversion.TargetDirectory;
    struct stat info {};
    if (stat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return BatchText::Utf8(
            BatchText::tr("TARGET_DIR '%1' is not an existing directory").arg(Quoted(target)));
    // Creating a file in a folder takes both write and search permission. This only asks for the
    // permissions and creates nothing.
    if (access(target.c_str(), W_OK | X_OK) != 0)
        return BatchText::Utf8(
            BatchText::tr("TARGET_DIR '%1' cannot be written").arg(Quoted(target)));
    return {};
}

} // namespace bildorax
