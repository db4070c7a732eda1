#include "BatchOptions.h"

#include "BatchText.h"
#include "codec/layer/ImageLayer.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace bildorax {
namespace {

inline constexpr int MaxJobs = 256;
inline constexpr int MaxShards = 1000000;

// A whole number made only of digits, within [low, high].
bool ParseNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// "W" or "WxH" (either case of x), each above 0; a lone W stands for both sides when `single`
// allows it.
bool ParseSides(std::string_view text, bool single, std::int32_t& width, std::int32_t& height) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return single && ParseNumber(text, 1, most, width) && ParseNumber(text, 1, most, height);
    return ParseNumber(text.substr(0, x), 1, most, width) &&
           ParseNumber(text.substr(x + 1), 1, most, height);
}

// The options that give the new size, each with the rule it stands for and how its value reads.
struct SizeOption {
    std::string_view Name;
    SizeRule Sizing;
    const char* Expected; // shown through BatchText::tr()
};

constexpr std::array<SizeOption, 5> SizeOptions{{
    {"--size", SizeRule::Pixels,
     QT_TRANSLATE_NOOP("BatchText", "WxH, pixels above 0 within the image size limit")},
    {"--percent", SizeRule::Percent, QT_TRANSLATE_NOOP("BatchText", "W or WxH, percent above 0")},
    {"--fit", SizeRule::Fit,
     QT_TRANSLATE_NOOP("BatchText", "WxH, pixels above 0 within the image size limit")},
    {"--long-edge", SizeRule::LongEdge,
     QT_TRANSLATE_NOOP("BatchText", "N, pixels above 0 within the image size limit")},
    {"--short-edge", SizeRule::ShortEdge,
     QT_TRANSLATE_NOOP("BatchText", "N, pixels above 0 within the image size limit")},
}};

const SizeOption* FindSizeOption(std::string_view name) {
    for (const SizeOption& option : SizeOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

// The value of a size option into width and height (an edge's length goes to both). Pixel sizes
// must make an image the layer can hold; an edge, a row of that length.
bool ParseSizeValue(const SizeOption& option, std::string_view text, std::int32_t& width,
                    std::int32_t& height) {
    switch (option.Sizing) {
    case SizeRule::Percent:
        return ParseSides(text, true, width, height);
    case SizeRule::Pixels:
    case SizeRule::Fit:
        return ParseSides(text, false, width, height) && ImageSizeAllowed(width, height);
    case SizeRule::LongEdge:
    case SizeRule::ShortEdge:
        if (!ParseNumber(text, 1, std::numeric_limits<std::int32_t>::max(), width))
            return false;
        height = width;
        return ImageSizeAllowed(width, 1);
    }
    return false;
}

QString Quoted(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Invalid(std::string_view option, std::string_view value, const QString& expected) {
    return BatchText::Utf8(BatchText::tr("invalid value '%1' for %2 (%3)")
                               .arg(Quoted(value), Quoted(option), expected));
}

// How the command line names the entries of a format combo box: any extension of a format
// with the capability, or a word for the combo's last entry, which stands after those formats.
struct ComboNames {
    std::string_view Option;
    std::string_view LastWord;
    std::uint32_t Capability;
    int ImageFormat::*Entry;
    const char* Expected; // shown through BatchText::tr()
};

constexpr ComboNames TypeNames{
    "--type", "all", CanLoad, &ImageFormat::SourceEntry,
    QT_TRANSLATE_NOOP("BatchText", "all, bmp, jpeg, png, tiff, tga, heif, avif or webp")};
constexpr ComboNames FormatNames{
    "--format", "keep", CanSave, &ImageFormat::TargetEntry,
    QT_TRANSLATE_NOOP("BatchText", "keep, bmp, jpeg, png, webp or avif")};

int LastEntry(const FormatTable& table, std::uint32_t capability) {
    int entries = 0;
    for (const ImageFormat& format : table)
        entries += (format.Capabilities & capability) != 0 ? 1 : 0;
    return entries;
}

// The combo index `value` names, or NoEntry.
int NamedEntry(const FormatTable& table, const ComboNames& names, std::string_view value) {
    const std::string lower = LowerCase(value);
    if (lower == names.LastWord)
        return LastEntry(table, names.Capability);
    const int format = MatchExtension(table, lower, FormatCount);
    if (format == NoEntry || (table[format].Capabilities & names.Capability) == 0)
        return NoEntry;
    return table[format].*names.Entry;
}

// "K/N" with 1 <= K <= N.
bool ParseShard(std::string_view text, ShardChoice& shard) {
    const auto slash = text.find('/');
    return slash != std::string_view::npos &&
           ParseNumber(text.substr(slash + 1), 1, MaxShards, shard.Count) &&
           ParseNumber(text.substr(0, slash), 1, shard.Count, shard.Index);
}

struct Parser {
    const FormatTable& table;
    BatchOptions& options;
    const SizeOption* sizedBy = nullptr;
    bool searchChosen = false; // --type or --no-subfolders given

    std::string Entry(const ComboNames& names, std::string_view value, int& index) {
        const int entry = NamedEntry(table, names, value);
        if (entry == NoEntry)
            return Invalid(names.Option, value, BatchText::tr(names.Expected));
        index = entry;
        return {};
    }

    // One way of giving the size per run; the same option again replaces its value.
    std::string Size(const SizeOption& option, std::string_view value) {
        if (sizedBy != nullptr && sizedBy != &option)
            return BatchText::Utf8(BatchText::tr("%1 and %2 cannot be combined")
                                       .arg(Quoted(sizedBy->Name), Quoted(option.Name)));
        ConversionSettings& c = options.Conversion;
        if (!ParseSizeValue(option, value, c.WidthValue, c.HeightValue))
            return Invalid(option.Name, value, BatchText::tr(option.Expected));
        sizedBy = &option;
        c.Resize = true;
        c.Sizing = option.Sizing;
        return {};
    }

    std::string Naming(std::string_view value) {
        static constexpr std::array<std::pair<std::string_view, NamingMode>, 3> modes{{
            {"keep", NamingMode::KeepName},
            {"append", NamingMode::AppendText},
            {"number", NamingMode::NewName},
        }};
        for (const auto& [name, mode] : modes)
            if (LowerCase(value) == name) {
                options.Conversion.Naming = mode;
                return {};
            }
        return Invalid("--naming", value, BatchText::tr("keep, append or number"));
    }

    std::string PngEffort(std::string_view value) {
        const std::string effort = LowerCase(value);
        if (effort != "normal" && effort != "max")
            return Invalid("--png-effort", value, BatchText::tr("normal or max"));
        options.Conversion.PngEffortMax = effort == "max";
        return {};
    }

    std::string Valued(std::string_view option, std::string_view value) {
        ConversionSettings& c = options.Conversion;
        if (option == "--type") {
            searchChosen = true;
            return Entry(TypeNames, value, options.Search.TypeIndex);
        }
        if (option == "--shard" && !ParseShard(value, c.Shard))
            return Invalid(option, value, BatchText::tr("K/N with 1 <= K <= N"));
        if (option == "--files-from")
            options.FilesFrom = value;
        if (option == "--report")
            options.ReportPath = value;
        if (option == "--format")
            return Entry(FormatNames, value, c.TargetIndex);
        if (const SizeOption* size = FindSizeOption(option))
            return Size(*size, value);
        if (option == "--naming")
            return Naming(value);
        if (option == "--prefix" || option == "--suffix") {
            // A "/" would make the name reach into another folder, outside TARGET_DIR.
            if (value.find('/') != std::string_view::npos)
                return Invalid(option, value, BatchText::tr("a name part without '/'"));
            (option == "--prefix" ? c.Prefix : c.Suffix) = value;
        } else if (option == "--level" && !ParseNumber(value, 0, 10, c.JpegLevel))
            return Invalid(option, value, BatchText::tr("%1 to %2").arg(0).arg(10));
        else if (option == "--jobs" && !ParseNumber(value, 1, MaxJobs, c.Jobs))
            return Invalid(option, value, BatchText::tr("%1 to %2").arg(1).arg(MaxJobs));
        else if (option == "--png-effort")
            return PngEffort(value);
        return {};
    }

    bool Flag(std::string_view option) {
        if (option == "--no-subfolders") {
            options.Search.Subfolders = false;
            searchChosen = true;
        } else if (option == "--no-rotate")
            options.Conversion.TurnUpright = false;
        else if (option == "--keep-metadata")
            options.Conversion.KeepMetadata = true;
        else if (option == "--shrink-only")
            options.Conversion.ShrinkOnly = true;
        else if (option == "--keep-tree")
            options.Conversion.KeepTree = true;
        else if (option == "--skip-existing")
            options.Conversion.SkipExisting = true;
        else if (option == "-0" || option == "--null")
            options.NulSeparated = true;
        else if (option == "--lossless")
            options.Conversion.Lossless = true;
        else if (option == "--fast-shrink")
            options.Conversion.FastShrink = true;
        else if (option == "--dry-run")
            options.DryRun = true;
        else if (option == "--quiet")
            options.Quiet = true;
        else if (option == "--overwrite-sources")
            options.Conversion.OverwriteSources = true;
        else if (option == "--help" || option == "-h")
            options.Help = true;
        else
            return false;
        return true;
    }
};

bool TakesValue(std::string_view option) {
    for (std::string_view name :
         {"--type", "--format", "--level", "--naming", "--prefix", "--suffix", "--jobs",
          "--files-from", "--shard", "--report", "--png-effort"})
        if (option == name)
            return true;
    return FindSizeOption(option) != nullptr;
}

std::string WithSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/')
        directory.push_back('/');
    return directory;
}

std::string Directories(BatchOptions& options, const std::vector<std::string>& operands) {
    if (options.Help)
        return {};
    if (operands.size() != 2)
        return BatchText::Utf8(
            operands.size() < 2
                ? BatchText::tr("SOURCE_DIR and TARGET_DIR are needed")
                : BatchText::tr("unexpected argument '%1'").arg(Quoted(operands[2])));
    if (operands[0].empty() || operands[1].empty())
        return BatchText::Utf8(BatchText::tr("a directory argument is empty"));
    options.Search.SourceDirectory = options.Conversion.SourceDirectory = WithSlash(operands[0]);
    options.Conversion.TargetDirectory = WithSlash(operands[1]);
    return {};
}

std::string Combinations(const BatchOptions& options, bool searchChosen) {
    if (options.NulSeparated && options.FilesFrom.empty())
        return BatchText::Utf8(BatchText::tr("-0/--null needs --files-from"));
    if (!options.FilesFrom.empty() && searchChosen)
        return BatchText::Utf8(BatchText::tr(
            "--files-from replaces the search: --type and --no-subfolders do not apply"));
    if (!options.ReportPath.empty() && options.DryRun)
        return BatchText::Utf8(BatchText::tr("--report reports a conversion, not a --dry-run"));
    // A number names a place in the list, not a photo: once photos are added or removed, an
    // existing numbered output may come from another photo and cannot be judged up to date.
    if (options.Conversion.SkipExisting && options.Conversion.Naming == NamingMode::NewName)
        return BatchText::Utf8(
            BatchText::tr("--skip-existing cannot tell which photo a numbered output came from: "
                          "use --naming keep or append"));
    return {};
}

} // namespace

std::string ShardFileName(const std::string& path, ShardChoice shard) {
    const std::string tag =
        "." + std::to_string(shard.Index) + "-of-" + std::to_string(shard.Count);
    const std::size_t fileStart = path.size() - FilePart(path).size();
    const std::size_t dot = path.rfind('.');
    const std::size_t at = dot == std::string::npos || dot <= fileStart ? path.size() : dot;
    return path.substr(0, at) + tag + path.substr(at);
}

ParsedOptions ParseBatchOptions(const std::vector<std::string>& arguments, const FormatTable& table,
                                int defaultJobs) {
    ParsedOptions parsed;
    parsed.Options.Conversion.TargetIndex = LastEntry(table, CanSave);
    parsed.Options.Conversion.Jobs = std::clamp(defaultJobs, 1, MaxJobs);
    Parser parser{table, parsed.Options};
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size() && parsed.Error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string option = argument.substr(0, equals);
        if (!TakesValue(option)) {
            if (!parser.Flag(option))
                parsed.Error =
                    BatchText::Utf8(BatchText::tr("unknown option '%1'").arg(Quoted(option)));
            else if (equals != std::string::npos)
                parsed.Error = BatchText::Utf8(
                    BatchText::tr("option '%1' takes no value").arg(Quoted(option)));
            continue;
        }
        if (equals == std::string::npos && i + 1 == arguments.size()) {
            parsed.Error =
                BatchText::Utf8(BatchText::tr("option '%1' needs a value").arg(Quoted(option)));
            continue;
        }
        const std::string value =
            equals != std::string::npos ? argument.substr(equals + 1) : arguments[++i];
        parsed.Error = parser.Valued(option, value);
    }
    if (parsed.Error.empty())
        parsed.Error = Combinations(parsed.Options, parser.searchChosen);
    if (parsed.Error.empty())
        parsed.Error = Directories(parsed.Options, operands);
    BatchOptions& options = parsed.Options;
    if (options.Conversion.Shard.Count > 1) {
        options.Conversion.ErrorLogPath =
            ShardFileName(options.Conversion.ErrorLogPath, options.Conversion.Shard);
        if (!options.ReportPath.empty() && options.ReportPath != "-")
            options.ReportPath = ShardFileName(options.ReportPath, options.Conversion.Shard);
    }
    return parsed;
}

std::string CheckDirectories(const BatchOptions& options) {
    const auto check = [](const std::string& path, int access_mode, const QString& missing,
                          const QString& refused) -> std::string {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return BatchText::Utf8(missing.arg(Quoted(path)));
        if (access(path.c_str(), access_mode) != 0)
            return BatchText::Utf8(refused.arg(Quoted(path)));
        return {};
    };
    std::string error = check(options.Search.SourceDirectory, R_OK | X_OK,
                              BatchText::tr("SOURCE_DIR '%1' is not an existing directory"),
                              BatchText::tr("SOURCE_DIR '%1' cannot be read"));
    if (error.empty())
        error = check(options.Conversion.TargetDirectory, W_OK | X_OK,
                      BatchText::tr("TARGET_DIR '%1' is not an existing directory"),
                      BatchText::tr("TARGET_DIR '%1' cannot be written"));
    return error;
}

} // namespace bildorax
