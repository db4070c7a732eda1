// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertImage.h"

#include "PictureSteps.h"
#include "SizedOutput.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageLayer.h"
#include "codec/layer/ReaderNotice.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bildorax {
namespace {

class ReleaseOnExit {
public:
    explicit ReleaseOnExit(Image image) : image_(image) {}
    ~ReleaseOnExit() { ReleaseImage(image_); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    Image image_;
};

FormatTag TagOf(int format, const ConversionSettings& settings) {
    const bool lossless = settings.Lossless;
    switch (format) {
    case JpegFormat:
        return JpegFormatTag;
    case PngFormat:
        return settings.PaletteColours > 0 ? PngPaletteFormatTag : PngFormatTag;
    case WebpFormat:
        return lossless ? WebpLosslessFormatTag : WebpFormatTag;
    case AvifFormat:
        return lossless ? AvifLosslessFormatTag : AvifFormatTag;
    case JxlFormat:
        return lossless ? JxlLosslessFormatTag : JxlFormatTag;
    default:
        return BmpFormatTag;
    }
}

// The level for the formats that take it (JPEG, WebP, AVIF, JPEG XL); PNG's colours or effort;
// the layer's default for the others.
int QualityFor(int writer, const ConversionSettings& settings) {
    if (writer == JpegFormat || writer == WebpFormat || writer == AvifFormat || writer == JxlFormat)
        return settings.JpegLevel;
    if (writer == PngFormat && settings.PaletteColours > 0)
        return settings.PaletteColours;
    return writer == PngFormat && settings.PngEffortMax ? PngMaxEffort : DefaultQuality;
}

ReadOptions ReadOptionsFor(const OutputWork& output, std::optional<PictureSize>& target) {
    return ReadOptionsFor(output.Settings, output.Image.Writer, target);
}

// True when one read serves both outputs: a picture shrunk on loading is made for one size only,
// and the profile a writer can carry matters only where the profile is kept.
bool ReadAlike(const OutputWork& a, const OutputWork& b) {
    std::optional<PictureSize> unused;
    const ReadOptions first = ReadOptionsFor(a, unused);
    const ReadOptions second = ReadOptionsFor(b, unused);
    return !first.ShrinkTarget && !second.ShrinkTarget && first.Upright == second.Upright &&
           first.KeepMetadata == second.KeepMetadata && first.Background == second.Background &&
           (!first.KeepMetadata || first.MaxKeptProfileBytes == second.MaxKeptProfileBytes) &&
           first.Raw == second.Raw;
}

std::uint64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Gives the written file `name` in `folder` its source's times; empty, or why not.
std::string KeepDate(const std::string& source, int folder, const char* name) {
    struct stat info {};
    if (stat(source.c_str(), &info) != 0 ||
        utimensat(folder, name, std::array{info.st_atim, info.st_mtim}.data(),
                  AT_SYMLINK_NOFOLLOW) != 0)
        return SystemFailure("cannot keep the source's date", errno);
    return {};
}

// The file `write` makes at the output's place: a kept tree's output relative to its folder's
// descriptor, which was entered without following links.
std::string WriteAt(const OutputWork& output, const std::function<int(int, const char*)>& write) {
    const ConversionSettings& settings = output.Settings;
    const std::string& path = output.Outcome.OutputPath;
    const std::string& source = output.Outcome.SourcePath;
    const std::size_t nameStart = path.rfind('/') + 1;
    // A template's name may reach into folders below the target folder, as a kept tree does.
    if (!settings.KeepTree && nameStart == settings.TargetDirectory.size()) {
        if (write(AT_FDCWD, path.c_str()) == 0)
            return ImageFailureReason();
        return settings.KeepDates ? KeepDate(source, AT_FDCWD, path.c_str()) : std::string();
    }
    const std::string_view relative = std::string_view(path).substr(
        settings.TargetDirectory.size(), nameStart - settings.TargetDirectory.size());
    std::string reason;
    const int folder = output.Folders.Enter(relative, reason);
    if (folder < 0)
        return reason;
    const std::string name = path.substr(nameStart);
    if (write(folder, name.c_str()) == 0)
        reason = ImageFailureReason();
    else if (settings.KeepDates)
        reason = KeepDate(source, folder, name.c_str());
    close(folder);
    return reason;
}

// Empty when the output is written, else why not. With a size limit the file is made in memory
// first and written only when it is allowed; one it skips leaves the outcome skipped.
std::string WriteOutput(Image image, const OutputWork& output) {
    const ConversionSettings& settings = output.Settings;
    const FormatTag tag = TagOf(output.Image.Writer, settings);
    const int quality = QualityFor(output.Image.Writer, settings);
    EncodeSettings encoding = settings.Encoding;
    encoding.KeepMetadata = settings.KeepMetadata;
    SetEncodeSettings(encoding);
    if (settings.MaxBytes == 0 && !settings.SkipLarger)
        return WriteAt(output, [&](int folder, const char* name) {
            return WriteImageFileAt(image, folder, name, tag, quality);
        });
    ImageOutcome& outcome = output.Outcome;
    const SizedOutput sized = EncodeSized(image, tag, quality, settings, outcome.SourceBytes);
    outcome.Encodes = sized.Encodes;
    if (sized.Skipped)
        outcome.Result = ImageResult::Skipped;
    if (sized.File.empty())
        return sized.Reason;
    return WriteAt(output,
                   [&](int folder, const char* name) { return sized.File.WriteAt(folder, name); });
}

void Finish(const OutputWork& output, std::string reason) {
    ImageOutcome& outcome = output.Outcome;
    outcome.Reason = std::move(reason);
    if (!outcome.Reason.empty())
        return;
    outcome.Result = ImageResult::Written;
    outcome.Shortfall = ImageWriteShortfall();
    outcome.OutputBytes = FileSize(outcome.OutputPath);
}

// Makes the outputs `group` of `outputs` from the picture they read alike. Outputs whose steps
// make the same picture share one shaping, written by each in turn; while outputs of other
// shapes still read it, the picture stays as read and the steps work on a copy, and an output
// that changes nothing is written from it, so its pixels stay exactly as read.
void MakeOutputs(Image loaded, std::span<const OutputWork> outputs, std::vector<std::size_t> group,
                 std::optional<PictureSize> target) {
    while (!group.empty()) {
        const OutputWork& lead = outputs[group.front()];
        std::vector<std::size_t> alike;
        std::vector<std::size_t> others;
        for (const std::size_t i : group)
            (ShapedAlike(lead.Settings, outputs[i].Settings) ? alike : others).push_back(i);
        SelectImage(loaded);
        Image picture = loaded;
        // The last shaping of the read may change the picture in place, as a run of its own.
        const std::string reason =
            ShapePicture(picture, !others.empty(), lead.Settings, target, lead.Watermarks);
        const ReleaseOnExit release(picture != loaded ? picture : 0);
        for (const std::size_t i : alike)
            Finish(outputs[i], reason.empty() ? WriteOutput(picture, outputs[i]) : reason);
        // A picture shrunk on loading is read for its one output alone.
        target.reset();
        group = std::move(others);
    }
}

} // namespace

ReadOptions ReadOptionsFor(const ConversionSettings& settings, int writer,
                           std::optional<PictureSize>& target) {
    ReadOptions options;
    options.Upright = settings.TurnUpright;
    if (ShrinksOnLoad(settings))
        options.ShrinkTarget = [&settings, &target](PictureSize shown) {
            return LoadSize(settings, shown, target);
        };
    options.ToSrgb = true;
    options.Background = settings.Background;
    options.Raw = settings.Raw;
    const FormatTag tag = TagOf(writer, settings);
    options.KeepMetadata = settings.KeepMetadata && WriterKeepsMetadata(tag);
    options.MaxKeptProfileBytes = WriterProfileLimit(tag);
    return options;
}

void ConvertImages(std::span<const OutputWork> outputs) {
    std::vector<char> made(outputs.size(), 0);
    for (std::size_t first = 0; first < outputs.size(); ++first) {
        if (made[first] != 0)
            continue;
        std::vector<std::size_t> group;
        for (std::size_t i = first; i < outputs.size(); ++i)
            if (made[i] == 0 && (i == first || ReadAlike(outputs[first], outputs[i]))) {
                made[i] = 1;
                group.push_back(i);
            }
        const std::string& source = outputs[first].Outcome.SourcePath;
        const std::uint64_t sourceBytes = FileSize(source);
        std::optional<PictureSize> target;
        const Image loaded = ReadImageFile(source.c_str(), ReadOptionsFor(outputs[first], target));
        const std::string readFailure = loaded == 0 ? ImageFailureReason() : std::string();
        const ReleaseOnExit release(loaded);
        for (const std::size_t i : group) {
            outputs[i].Outcome.Result = ImageResult::Failed;
            outputs[i].Outcome.SourceBytes = sourceBytes;
        }
        if (loaded == 0) {
            for (const std::size_t i : group)
                Finish(outputs[i], readFailure);
            continue;
        }
        MakeOutputs(loaded, outputs, group, target);
    }
}

std::string ForeseenSizeFailure(const ConversionSettings& settings, int writer,
                                const std::string& sourcePath) {
    std::optional<PictureSize> unused;
    // What the reader says of the file belongs to its conversion, not to the plan.
    std::string notices;
    const NoticeCapture quiet(notices);
    const std::optional<PictureSize> shown =
        ReadImageSize(sourcePath.c_str(), ReadOptionsFor(settings, writer, unused));
    const std::optional<PictureSize> shaped =
        shown ? ShapedSize(settings, *shown, unused) : std::nullopt;
    return shaped ? OutputSizeProblem(TagOf(writer, settings), shaped->Width, shaped->Height)
                  : std::string();
}

bool OutputUpToDate(ImageOutcome& outcome) {
    struct stat output {};
    struct stat source {};
    if (stat(outcome.OutputPath.c_str(), &output) != 0 || !S_ISREG(output.st_mode) ||
        stat(outcome.SourcePath.c_str(), &source) != 0)
        return false;
    const auto older = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
    };
    if (older(output.st_mtim, source.st_mtim))
        return false;
    outcome.SourceBytes = static_cast<std::uint64_t>(source.st_size);
    outcome.OutputBytes = static_cast<std::uint64_t>(output.st_size);
    return true;
}

} // namespace bildorax
