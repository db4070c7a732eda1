#pragma once
// The conversion run: load, optionally resize, name and write every selected image, counting
// and logging the failures. Plain C++ over a settings value read once when the run starts.

#include "core/FormatTable.h"
#include "core/RunToken.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bildorax {

enum class NamingMode { KeepName, AppendText, NewName };

struct ConversionSettings {
    std::string SourceDirectory;      // ends with "/"
    std::string TargetDirectory;      // ends with "/"
    std::vector<std::string> Entries; // relative to SourceDirectory, in list order
    bool Resize = false;
    bool Relative = false;        // percentages instead of pixels
    std::int32_t WidthValue = 0;  // the width field, read as a number
    std::int32_t HeightValue = 0; // the height field, read as a number
    int TargetIndex = 3;          // the target combo's index; the keep-format entry keeps
    int JpegLevel = 7;            // 0 (strongest compression) to 10
    NamingMode Naming = NamingMode::AppendText;
    std::string Prefix;
    std::string Suffix = "(New)";
    int Jobs = 1; // images converted at once
    std::string ErrorLogPath = "Bildorax_Error.txt";
};

// Outcome of a run: 0 all written, n > 0 failures, -1 cancelled.
inline constexpr std::int32_t ConversionCancelled = -1;

struct ConversionObserver {
    // Progress in tenths of a percent, (i + 1) * 1000 / n after image i; never goes backwards.
    std::atomic<std::int32_t>* ProgressPermille = nullptr;
};

std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer);

} // namespace bildorax
