#pragma once
// What a run will do with each entry, worked out from the settings before any image is touched:
// which entries this process converts, their writers, and the order in which images that share
// a file must take their turns. Paths are composed when needed, not kept: a plan of a million
// images stays small.

#include "ConversionRun.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bildorax {

inline constexpr std::int32_t NoImage = -1;

struct PlannedImage {
    std::int32_t Entry = 0; // place in the settings' Entries, which numbering counts
    // The format written, or NoEntry when keep-format mode knows no writer for the extension.
    int Writer = NoEntry;
    // An earlier image has the same output file: this one is written only if none of those was.
    bool SharesOutput = false;
    // The nearest earlier images (places in the plan) that read or write a file this one writes
    // or reads when another image writes it. Waiting for them lets images run side by side while
    // every file still sees its reads and writes in list order.
    std::array<std::int32_t, 2> After{NoImage, NoImage};
    std::int32_t OutputFile = NoImage; // the output's number among the run's output files
};

struct ConversionPlan {
    std::vector<PlannedImage> Images; // this shard's images, in list order
    std::int32_t OutputFileCount = 0;
};

// The writer a run uses for a source: the target combo's format, or in keep-format mode the
// savable format either of whose extensions the source's extension is (in any case).
int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath);

// SourceDirectory followed by the entry.
std::string PlannedSourcePath(const ConversionSettings& settings, const PlannedImage& image);

// The output path composed for the image; empty when it has no writer.
std::string PlannedOutputPath(const ConversionSettings& settings, const FormatTable& table,
                              const PlannedImage& image);

// The shard (1 to count) an output path belongs to: a hash (64-bit FNV-1a) of its text relative
// to the target folder, lexically normalised, so that every process and every machine, whatever
// its mount point, assigns an image alike, and images that would share an output file share a
// shard. An image without a writer goes by its entry.
std::int32_t ShardOf(std::string_view relativePath, std::int32_t count);

ConversionPlan PlanConversion(const ConversionSettings& settings, const FormatTable& table);

} // namespace bildorax
