// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run will do with each entry, worked out from the settings before any image is touched:
// which entries this process converts, their writers, and the order in which images that share
// a file must take their turns. Paths are composed when needed, not kept: a plan of a million
// images stays small. A pass with several outputs plans one image per entry and output; the
// outputs of one entry stay together, so that its source is read once for all of them.

#include "ConversionRun.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bildorax {

inline constexpr std::int32_t NoImage = -1;

// Why the plan fails an image before it is read.
enum class Refusal : std::uint8_t {
    None,
    // The output is a source image of the run, which the settings do not allow to replace.
    ReplacesSource,
    // The output is the source of an image that cannot be converted before it: the two images
    // would replace each other's sources, that image fails itself, or another process of the
    // run converts it.
    ReplacesUnconvertedSource,
    // The output's name or path is longer than the file system takes.
    NameTooLong,
};

struct PlannedImage {
    std::int32_t Entry = 0;  // place in the settings' Entries, which numbering counts
    std::int32_t Output = 0; // which of the pass's outputs; its images follow output 0's
    // The format written, or NoEntry when keep-format mode knows no writer for the extension.
    int Writer = NoEntry;
    // An earlier image has the same output file: this one is written only if none of those was.
    bool SharesOutput = false;
    // The nearest earlier images (places in the plan) that read or write a file this one writes
    // or reads when another image writes it. Waiting for them lets images run side by side while
    // every file still sees its reads and writes in list order.
    std::array<std::int32_t, 2> After{NoImage, NoImage};
    std::int32_t OutputFile = NoImage; // the output's number among the run's output files
    Refusal Refused = Refusal::None;
};

struct ConversionPlan {
    // This shard's images in list order, each entry's outputs in a row.
    std::vector<PlannedImage> Images;
    // The places of Images in work order, the order in which each file sees its reads and
    // writes: the list order, except that an entry whose output replaces another entry's source
    // comes after that source has been converted. An entry's outputs stay in a row. After and
    // SharesOutput follow this order; workers may start images in another (StartOrder.h).
    std::vector<std::int32_t> Order;
    std::int32_t OutputFileCount = 0;
    std::int32_t Outputs = 1; // images per entry
};

// Why the plan refused the image, in words; empty for Refusal::None.
std::string_view RefusalReason(Refusal refusal);

// True when the image is to be written: a writer applies, the plan refuses nothing and no image
// before it in work order has the same output.
bool PlannedForWriting(const PlannedImage& image);

// The writer a run uses for a source: the target combo's format, or in keep-format mode the
// savable format either of whose extensions the source's extension is (in any case).
int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath);

// SourceDirectory followed by the entry.
std::string PlannedSourcePath(const ConversionSettings& settings, const PlannedImage& image);

// The output path composed for the image; empty when it has no writer.
std::string PlannedOutputPath(PassOutputs outputs, const FormatTable& table,
                              const PlannedImage& image);
inline std::string PlannedOutputPath(const ConversionSettings& settings, const FormatTable& table,
                                     const PlannedImage& image) {
    return PlannedOutputPath(PassOutputs(&settings, 1), table, image);
}

// The shard (1 to count) an output path belongs to: a hash (64-bit FNV-1a) of its text relative
// to the target folder, lexically normalised, so that every process and every machine, whatever
// its mount point, assigns an image alike, and images that would share an output file share a
// shard. An image without a writer goes by its entry.
std::int32_t ShardOf(std::string_view relativePath, std::int32_t count);

// An output that is one of the run's sources (any shard's) is refused unless OverwriteSources
// allows it, and even then waits until that source has been converted. With several outputs an
// entry's shard is that of its first output.
ConversionPlan PlanConversion(PassOutputs outputs, const FormatTable& table);
inline ConversionPlan PlanConversion(const ConversionSettings& settings, const FormatTable& table) {
    return PlanConversion(PassOutputs(&settings, 1), table);
}

} // namespace bildorax
