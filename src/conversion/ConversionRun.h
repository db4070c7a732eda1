// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversion run: load, optionally resize, name and write every selected image, counting
// and logging the failures. Plain C++ over a settings value read once when the run starts.

#include "ErrorLog.h"
#include "NameTemplate.h"
#include "OutputNaming.h"
#include "codec/layer/EncodeSettings.h"
#include "codec/layer/ImageLayer.h"
#include "core/FormatTable.h"
#include "core/RunToken.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bildorax {

// How WidthValue and HeightValue give each image's new size (ResizeTarget.h). The window offers
// the first two.
enum class SizeRule {
    Pixels,    // width x height pixels, whatever the picture's proportions
    Percent,   // each side scaled by its own percentage
    Fit,       // the largest size of the picture's proportions inside width x height
    LongEdge,  // the longer side becomes WidthValue, the other keeps the proportions
    ShortEdge, // the shorter side becomes WidthValue, the other keeps the proportions
    Cover      // the smallest size of the picture's proportions that covers width x height
};

// What happens after the resize to make the picture exactly WidthValue x HeightValue.
enum class FrameRule {
    None,
    Fill, // cut what reaches beyond (with SizeRule::Cover)
    Pad   // fill what the picture leaves free with the background (with SizeRule::Fit)
};

// A rectangle of the upright source picture, cut out before anything else.
struct CropBox {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const CropBox&, const CropBox&) = default;
};

// Part Index of Count (1 <= Index <= Count) of a run spread over several processes.
struct ShardChoice {
    std::int32_t Index = 1;
    std::int32_t Count = 1;
};

// An image laid over every output after the resize, by its transparency.
struct WatermarkChoice {
    std::string Path;
    Gravity Placement = Gravity::SouthEast;
    std::int32_t SizePercent = 15; // of the output's width
    std::int32_t OpacityPercent = 100;
    std::int32_t Margin = 0; // pixels between the watermark and the edges it keeps to
    friend bool operator==(const WatermarkChoice&, const WatermarkChoice&) = default;
};

struct ConversionSettings {
    std::string SourceDirectory;      // ends with "/"
    std::string TargetDirectory;      // ends with "/"
    std::vector<std::string> Entries; // relative to SourceDirectory, in list order
    // Per entry, how many of its leading bytes name the folder it was found in, which KeepTree
    // does not repeat below TargetDirectory (sources from several folders, or files given by
    // name); empty: none, each entry's whole folder part is its tree.
    std::vector<std::uint32_t> TreeRoots;
    bool Resize = false;
    SizeRule Sizing = SizeRule::Pixels; // the window: absolute pixels or relative percent
    std::int32_t WidthValue = 0;        // the width field, read as a number
    std::int32_t HeightValue = 0;       // the height field, read as a number
    bool ShrinkOnly = false; // an image the resize would enlarge in either direction keeps its size
    FrameRule Frame = FrameRule::None;
    Gravity Placement = Gravity::Centre; // where the crop of Fill and the picture of Pad sit
    // Cut from the upright picture before resizing; a box reaching beyond the picture is cut
    // to it.
    std::optional<CropBox> Crop;
    // Transparent pixels are laid onto this colour instead of dropped with their stored colours;
    // padding uses it too, or white without it.
    std::optional<Colour> Background;
    ResampleFilter Filter = ResampleFilter::Area;
    // Above 0: an unsharp mask of this amount after the resize.
    float SharpenAmount = 0.0F;
    std::optional<WatermarkChoice> Watermark;
    // Above 0: no output is larger. JPEG, WebP, AVIF and JPEG XL take the highest quality whose
    // file fits, up to Encoding.Quality or the level's when one was chosen (LevelChosen), else up
    // to the best; the others are written only when they fit. An image that cannot fit fails.
    std::uint64_t MaxBytes = 0;
    bool LevelChosen = false;
    // An output larger than its source is not written; the image counts as skipped, with why.
    bool SkipLarger = false;
    int TargetIndex = 3;     // the target combo's index; the keep-format entry keeps
    int JpegLevel = 7;       // 0 (strongest compression) to 10; also WebP's, AVIF's, JPEG XL's
    EncodeSettings Encoding; // quality 1 to 100 instead of the level, and the writers' options
    bool Lossless = false;   // WebP, AVIF and JPEG XL are written lossless, without a level
    // 2 to 256: PNG outputs are 8-bit palette files of at most this many colours; 0: truecolour.
    int PaletteColours = 0;
    // JPEG files decoded at a reduced scale where the resize allows it: faster, pixels differ
    // slightly from the exact path
    bool FastShrink = false;
    bool PngEffortMax = false;       // PNG files compressed hardest, for archives
    RawPixels Raw = RawPixels::Auto; // which pixels a camera RAW file gives
    NamingMode Naming = NamingMode::AppendText;
    std::string Prefix;
    std::string Suffix = "(New)";
    // NamingMode::Template: the template, and each entry's name from it, which FillTemplateNames
    // works out before the run is planned.
    NameTemplate Template;
    std::vector<std::string> TemplateNames;
    // Images worked on at once, besides those that only wait for the disk; the outcome does
    // not depend on it
    int Jobs = 1;
    bool TurnUpright = true; // photos stand as their orientation tag says; off keeps the rows
    // JPEG and PNG files carry the source's EXIF, XMP, IPTC and RGB colour profile (whose
    // pixels then stay unconverted); off, every file is written bare
    bool KeepMetadata = false;
    std::string ErrorLogPath = std::string(ErrorLogName); // empty: no log
    LogWords LogText;
    // Failures are added to the log an earlier run made (a watch's) instead of replacing it.
    bool ContinueErrorLog = false;
    LogClock Clock; // empty: the local time
    // Each output goes to the source's folder below SourceDirectory, repeated below
    // TargetDirectory; folders are made as needed.
    bool KeepTree = false;
    // An image whose output exists and is not older than its source is skipped, not converted.
    bool SkipExisting = false;
    // Each output gets its source's modification time.
    bool KeepDates = false;
    // Only the images of this shard are converted; see PlanConversion.
    ShardChoice Shard;
    // An output may replace a source image of the run (the window asks the user first); it is
    // then written only after that source has been converted. Otherwise such an image fails.
    bool OverwriteSources = false;
};

// The settings of each output of one pass, as a separate run making that output would have
// them. The run's own choices (SourceDirectory, Entries, Jobs, ErrorLogPath, Clock, Shard,
// OverwriteSources) are read from the first alone.
using PassOutputs = std::span<const ConversionSettings>;

// Outcome of a run: 0 all written or skipped, n > 0 failures, -1 cancelled.
inline constexpr std::int32_t ConversionCancelled = -1;

enum class ImageResult { Written, Failed, Skipped };

// One image of the list once its outcome is settled.
struct ImageOutcome {
    std::int32_t Index = 0; // place in the whole list
    std::string SourcePath;
    std::string OutputPath; // empty when no writer applies
    ImageResult Result = ImageResult::Failed;
    std::string Reason;            // why it failed
    std::string Shortfall;         // what a written file lacks of the metadata it was to keep
    std::uint64_t SourceBytes = 0; // 0 when the source could not be read
    std::uint64_t OutputBytes = 0; // of the file written or skipped
    std::int64_t Milliseconds = 0; // time in work
    std::int32_t Encodes = 0;      // files made in memory to meet a size limit; 0 without one
    std::int32_t Permille = 0;     // the run's progress with this image done
};

// Every callback is made with the run's lock held, so they never overlap; they come from the
// run's threads and must not call back into the run.
struct ConversionObserver {
    // Progress in tenths of a percent, (i + 1) * 1000 / n after image i; set to 0 when the run
    // starts and never goes backwards.
    std::atomic<std::int32_t>* ProgressPermille = nullptr;
    // The number of images the run will convert (its shard's), once planned, before any starts.
    std::function<void(std::int32_t count)> Planned;
    // An image is taken into work (the current file). With several jobs, images start out of
    // list order.
    std::function<void(std::int32_t index, const std::string& sourcePath)> Started;
    // An image is finished; called in list order, after its failure (if any) is logged and
    // ProgressPermille shows it.
    std::function<void(const ImageOutcome& outcome)> Finished;
    // What the readers said about an image (lines, each with its line end), called in list order
    // before its Finished. When unset, the readers print straight to standard output.
    std::function<void(const std::string& notices)> Notices;
    // Once, as the run ends, when some failure is missing from the error log, with the reason.
    std::function<void(const std::string& reason)> LogUnwritten;
};

// Runs Jobs workers and Jobs / 2 spares, which work while others wait for the disk (no more
// than there are images): the calling thread and threads of its own, all ended before it
// returns, with the error log closed. Cancel is tested between images: images already in work are
// finished. Clearing the run's token afterwards (RunToken::Finish) is left to the caller.
std::int32_t RunConversion(const ConversionSettings& settings, const FormatTable& table,
                           const RunToken& flag, RunToken::Token token,
                           const ConversionObserver& observer);

// One pass making several outputs of every image: each source is read once (wherever the
// outputs read it alike) and each output's file is the one RunConversion with that output's
// settings writes. The observer sees one image per entry and output, an entry's outputs in a
// row; Started once per entry. A source is logged once however many of its outputs fail; the
// result counts the outputs that failed.
std::int32_t RunConversionPass(PassOutputs outputs, const FormatTable& table, const RunToken& flag,
                               RunToken::Token token, const ConversionObserver& observer);

} // namespace bildorax
