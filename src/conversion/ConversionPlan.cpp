// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConversionPlan.h"

#include "FileTurns.h"
#include "core/TextHelpers.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

namespace bildorax {
namespace {

// Brings the spellings of one path to a single text, so that ShardOf hashes "./a//b.jpg" and
// "a/b.jpg" alike. The test for a plain path is a cheap filter that may err on one side only: a
// hidden name such as "x/.y.png" takes the slower path too and comes out unchanged.
std::string NormalRelative(std::string_view relative) {
    const bool plain = !relative.starts_with('.') &&
                       relative.find("/.") == std::string_view::npos &&
                       relative.find("//") == std::string_view::npos;
    return plain ? std::string(relative)
                 : std::filesystem::path(relative).lexically_normal().string();
}

// The longest file name and path the target folder takes.
struct NameLimits {
    std::size_t Name = 0;
    std::size_t Path = 0;

    explicit NameLimits(const std::string& folder)
        : Name(Limit(folder, _PC_NAME_MAX, NAME_MAX)), Path(Limit(folder, _PC_PATH_MAX, PATH_MAX)) {
    }

    // The comparisons differ because the path limit counts the terminating null and the name limit
    // does not: with limits of 4096 and 255, a path of 4095 bytes and a name of 255 still pass.
    bool Allow(std::string_view path) const {
        return path.size() < Path && FilePart(path).size() <= Name;
    }

private:
    static std::size_t Limit(const std::string& folder, int name, long fallback) {
        // pathconf gives -1 both on failure, as for a folder that does not exist yet, and where
        // there is no fixed limit; either way the compile-time constant steps in.
        const long value = pathconf(folder.empty() ? "." : folder.c_str(), name);
        return static_cast<std::size_t>(value > 0 ? value : fallback);
    }
};

// Entries and tree roots come from the pass's first output, while folder, naming and format come
// from the image's own output.
std::string OutputPathOf(PassOutputs outputs, const FormatTable& table, const PlannedImage& image,
                         const std::string& source) {
    if (image.Writer == NoEntry)
        return {};
    const ConversionSettings& settings = outputs[static_cast<std::size_t>(image.Output)];
    std::string target = settings.TargetDirectory;
    if (settings.KeepTree) {
        const auto index = static_cast<std::size_t>(image.Entry);
        const std::string& entry = outputs[0].Entries[index];
        const std::size_t root = outputs[0].TreeRoots.empty() ? 0 : outputs[0].TreeRoots[index];
        // Appends the entry's folders below its root: for "pics/2024/a.jpg" with root 5 the count
        // is 15 - 5 - 5 = 5, which adds "2024/". The root must not lie beyond the start of the
        // file name, or the unsigned count wraps.
        target.append(entry, root, entry.size() - FilePart(entry).size() - root);
    }
    const std::string_view given =
        settings.Naming == NamingMode::Template
            ? std::string_view(settings.TemplateNames[static_cast<std::size_t>(image.Entry)])
            : std::string_view();
    const NamingScheme scheme{settings.Naming, settings.Prefix, settings.Suffix, target, given};
    return ComposeOutputPath(source, image.Entry, scheme,
                             TargetFormatOf(table, settings.TargetIndex), table);
}

} // namespace

int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath) {
    const int chosen = TargetFormatOf(table, settings.TargetIndex);
    if (chosen != NoEntry)
        return chosen;
    const int format = MatchExtension(table, LowerCase(PathExtension(sourcePath)), FormatCount);
    // A known format that cannot be saved counts as no writer, just like an unknown extension.
    return format != NoEntry && (table[format].Capabilities & CanSave) != 0 ? format : NoEntry;
}

std::string_view RefusalReason(Refusal refusal) {
    switch (refusal) {
    case Refusal::ReplacesSource:
        return "its output would replace a source image (--overwrite-sources allows it)";
    case Refusal::ReplacesUnconvertedSource:
        return "its output would replace a source image that cannot be converted before it";
    case Refusal::NameTooLong:
        return "its output name is too long for the target folder";
    case Refusal::None:
        break;
    }
    return {};
}

bool PlannedForWriting(const PlannedImage& image) {
    return image.Writer != NoEntry && image.Refused == Refusal::None && !image.SharesOutput;
}

// Plain concatenation: no separator is put in, so a non-empty SourceDirectory has to end with its
// own.
std::string PlannedSourcePath(const ConversionSettings& settings, const PlannedImage& image) {
    return settings.SourceDirectory + settings.Entries[static_cast<std::size_t>(image.Entry)];
}

std::string PlannedOutputPath(PassOutputs outputs, const FormatTable& table,
                              const PlannedImage& image) {
    return OutputPathOf(outputs, table, image, PlannedSourcePath(outputs[0], image));
}

std::int32_t ShardOf(std::string_view relativePath, std::int32_t count) {
    std::uint64_t hash = 14695981039346656037u;
    // Taken as unsigned char, bytes above 127 hash the same whether or not the platform's char is
    // signed.
    for (const unsigned char byte : NormalRelative(relativePath)) {
        hash ^= byte;
        hash *= 1099511628211u;
    }
    // The count must be above 0; remainders 0 to count - 1 become shards 1 to count.
    return static_cast<std::int32_t>(hash % static_cast<std::uint64_t>(count)) + 1;
}

ConversionPlan PlanConversion(PassOutputs outputs, const FormatTable& table) {
    const ConversionSettings& settings = outputs[0];
    ConversionPlan plan;
    plan.Outputs = static_cast<std::int32_t>(outputs.size());
    FileTurns turns(outputs, table, plan);
    std::vector<NameLimits> limits;
    for (const ConversionSettings& output : outputs)
        limits.emplace_back(output.TargetDirectory);
    const bool sharded = settings.Shard.Count > 1;
    for (std::size_t i = 0; i < settings.Entries.size(); ++i) {
        PlannedImage image;
        image.Entry = static_cast<std::int32_t>(i);
        const std::string source = PlannedSourcePath(settings, image);
        image.Writer = ChooseWriter(settings, table, source);
        std::string output = OutputPathOf(outputs, table, image, source);
        // Output 0 alone decides the shard. Cutting off the target folder by its length relies on
        // the composed path starting with exactly that text.
        if (sharded && ShardOf(image.Writer == NoEntry ? std::string_view(settings.Entries[i])
                                                       : std::string_view(output).substr(
                                                             settings.TargetDirectory.size()),
                               settings.Shard.Count) != settings.Shard.Index) {
            // Another shard's source is still registered as read, so that an output here which
            // would replace it is noticed.
            turns.Add(ForeignImage(image.Entry), Reads, source);
            continue;
        }
        // The source is read once, for every output of the entry.
        turns.Add(static_cast<std::int32_t>(plan.Images.size()), Reads, source);
        // One PlannedImage serves all outputs of the entry and is copied into the plan; output 0
        // uses the writer and path already worked out for the shard test.
        for (image.Output = 0; image.Output < plan.Outputs; ++image.Output) {
            const auto& own = outputs[static_cast<std::size_t>(image.Output)];
            if (image.Output > 0) {
                image.Writer = ChooseWriter(own, table, source);
                output = OutputPathOf(outputs, table, image, source);
            }
            const auto place = static_cast<std::int32_t>(plan.Images.size());
            // A path that is too long is never registered as a write, so it cannot make other
            // images wait or share its output.
            if (image.Writer != NoEntry && !limits[image.Output].Allow(output))
                image.Refused = Refusal::NameTooLong;
            else if (image.Writer != NoEntry)
                turns.Add(place, Writes, output);
            plan.Images.push_back(image);
            // Without this reset, one output's refusal would carry over to the entry's next
            // output.
            image.Refused = Refusal::None;
        }
    }
    // Must follow the whole loop, since the source an output replaces may belong to a later entry.
    turns.Settle();
    return plan;
}

} // namespace bildorax
