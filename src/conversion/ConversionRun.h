#pragma once
// The conversion run: load, optionally resize, name and write every selected image, counting
// and logging the failures. Plain C++ over a settings value read once when the run starts.

#include "ErrorLog.h"
#include "OutputNaming.h"
#include "core/FormatTable.h"
#include "core/RunToken.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bildorax {

// How WidthValue and HeightValue give each image's new size (ResizeTarget.h). The window offers
// the first two.
enum class SizeRule {
    Pixels,   // width x height pixels, whatever the picture's proportions
    Percent,  // each side scaled by its own percentage
    Fit,      // the largest size of the picture's proportions inside width x height
    LongEdge, // the longer side becomes WidthValue, the other keeps the proportions
    ShortEdge // the shorter side becomes WidthValue, the other keeps the proportions
};

struct ConversionSettings {
    std::string SourceDirectory;      // ends with "/"
    std::string TargetDirectory;      // ends with "/"
    std::vector<std::string> Entries; // relative to SourceDirectory, in list order
    bool Resize = false;
    SizeRule Sizing = SizeRule::Pixels; // the window: absolute pixels or relative percent
    std::int32_t WidthValue = 0;        // the width field, read as a number
    std::int32_t HeightValue = 0;       // the height field, read as a number
    bool ShrinkOnly = false; // an image the resize would enlarge in either direction keeps its size
    int TargetIndex = 3;     // the target combo's index; the keep-format entry keeps
    int JpegLevel = 7;       // 0 (strongest compression) to 10
    NamingMode Naming = NamingMode::AppendText;
    std::string Prefix;
    std::string Suffix = "(New)";
    int Jobs = 1;            // images converted at once; the outcome does not depend on it
    bool TurnUpright = true; // photos stand as their orientation tag says; off keeps the rows
    std::string ErrorLogPath = std::string(ErrorLogName);
    LogClock Clock; // empty: the local time
};

// Outcome of a run: 0 all written, n > 0 failures, -1 cancelled.
inline constexpr std::int32_t ConversionCancelled = -1;

// One image of the list once its outcome is settled.
struct ImageOutcome {
    std::int32_t Index = 0; // place in the list
    std::string SourcePath;
    std::string OutputPath; // empty when no writer applies
    bool Written = false;
    std::int32_t Permille = 0; // the run's progress with this image done
};

// Every callback is made with the run's lock held, so they never overlap; they come from the
// run's threads and must not call back into the run.
struct ConversionObserver {
    // Progress in tenths of a percent, (i + 1) * 1000 / n after image i; set to 0 when the run
    // starts and never goes backwards.
    std::atomic<std::int32_t>* ProgressPermille = nullptr;
    // An image is taken into work (the current file). With several jobs, images start out of
    // list order.
    std::function<void(std::int32_t index, const std::string& sourcePath)> Started;
    // An image is finished; called in list order, after its failure (if any) is logged and
    // ProgressPermille shows it.
    std::function<void(const ImageOutcome& outcome)> Finished;
};

// Runs on the calling thread plus Jobs - 1 threads of its own, all ended before it returns, with
// the error log closed. Cancel is tested between images: images already in work are finished.
// Clearing the run's token afterwards (RunToken::Finish) is left to the caller.
std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer);

} // namespace bildorax
