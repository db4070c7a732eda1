#include "ConversionPlan.h"

#include "core/TextHelpers.h"

#include <filesystem>
#include <unordered_map>

namespace bildorax {
namespace {

// Two path texts that name one file ("out/./a.png" and "out/a.png", a folder reached through a
// link) share a key; a path that cannot be resolved keys on its plain text.
std::string FileKey(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
}

struct FileTurns {
    std::int32_t OutputNumber = NoImage;
    std::int32_t LastImage = NoImage;
};

} // namespace

int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath) {
    const int chosen = TargetFormatOf(table, settings.TargetIndex);
    if (chosen != NoEntry)
        return chosen;
    const int format = MatchExtension(table, LowerCase(PathExtension(sourcePath)), FormatCount);
    return format != NoEntry && (table[format].Capabilities & CanSave) != 0 ? format : NoEntry;
}

ConversionPlan PlanConversion(const ConversionSettings& settings, const FormatTable& table) {
    const NamingScheme scheme{settings.Naming, settings.Prefix, settings.Suffix,
                              settings.TargetDirectory};
    const int outputFormat = TargetFormatOf(table, settings.TargetIndex);
    ConversionPlan plan;
    std::unordered_map<std::string, FileTurns> files;
    for (std::size_t i = 0; i < settings.Entries.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        PlannedImage image;
        image.SourcePath = settings.SourceDirectory + settings.Entries[i];
        image.Writer = ChooseWriter(settings, table, image.SourcePath);
        FileTurns& source = files[FileKey(image.SourcePath)];
        image.After[0] = source.LastImage;
        source.LastImage = index;
        if (image.Writer != NoEntry) {
            image.OutputPath =
                ComposeOutputPath(image.SourcePath, index, scheme, outputFormat, table);
            FileTurns& output = files[FileKey(image.OutputPath)];
            image.SharesOutput = output.OutputNumber != NoImage;
            if (!image.SharesOutput)
                output.OutputNumber = plan.OutputFileCount++;
            image.OutputFile = output.OutputNumber;
            if (output.LastImage != index)
                image.After[1] = output.LastImage;
            output.LastImage = index;
        }
        plan.Images.push_back(std::move(image));
    }
    return plan;
}

} // namespace bildorax
