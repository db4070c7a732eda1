#pragma once
// What a run will do with each entry, worked out from the settings before any image is touched:
// paths, writer, and the order in which images that share a file must take their turns.

#include "ConversionRun.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bildorax {

inline constexpr std::int32_t NoImage = -1;

struct PlannedImage {
    std::string SourcePath;
    // The format written, or NoEntry when keep-format mode knows no writer for the extension.
    int Writer = NoEntry;
    std::string OutputPath; // empty when Writer is NoEntry
    // An earlier image has the same output file: this one is written only if none of those was.
    bool SharesOutput = false;
    // The nearest earlier images that read or write a file this one reads or writes. Waiting for
    // them lets images run side by side while every file still sees its reads and writes in
    // list order.
    std::array<std::int32_t, 2> After{NoImage, NoImage};
    std::int32_t OutputFile = NoImage; // the output's number among the run's output files
};

struct ConversionPlan {
    std::vector<PlannedImage> Images;
    std::int32_t OutputFileCount = 0;
};

// The writer a run uses for a source: the target combo's format, or in keep-format mode the
// savable format either of whose extensions the source's extension is (in any case).
int ChooseWriter(const ConversionSettings& settings, const FormatTable& table,
                 std::string_view sourcePath);

ConversionPlan PlanConversion(const ConversionSettings& settings, const FormatTable& table);

} // namespace bildorax
