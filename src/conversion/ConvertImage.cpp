// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertImage.h"

#include "PictureSteps.h"
#include "codec/layer/ImageFailure.h"
#include "codec/layer/ImageLayer.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

FormatTag TagOf(int format, bool lossless) {
    switch (format) {
    case JpegFormat:
        return JpegFormatTag;
    case PngFormat:
        return PngFormatTag;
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

// The level for the formats that take it (JPEG, WebP, AVIF, JPEG XL); PNG's effort; the layer's
// default for the others.
int QualityFor(int writer, const ConversionSettings& settings) {
    if (writer == JpegFormat || writer == WebpFormat || writer == AvifFormat || writer == JxlFormat)
        return settings.JpegLevel;
    return writer == PngFormat && settings.PngEffortMax ? PngMaxEffort : DefaultQuality;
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

// A kept tree's output is written relative to its folder's descriptor, which was entered
// without following links.
std::string WriteOutput(Image image, const PlannedImage& plan, const ConversionSettings& settings,
                        const std::string& source, const std::string& output,
                        OutputFolders& folders) {
    const FormatTag tag = TagOf(plan.Writer, settings.Lossless);
    const int quality = QualityFor(plan.Writer, settings);
    SetEncodeSettings(settings.Encoding);
    if (!settings.KeepTree) {
        if (WriteImageFile(image, output.c_str(), tag, quality) == 0)
            return ImageFailureReason();
        return settings.KeepDates ? KeepDate(source, AT_FDCWD, output.c_str()) : std::string();
    }
    const std::string_view relative = std::string_view(output).substr(
        settings.TargetDirectory.size(), output.rfind('/') + 1 - settings.TargetDirectory.size());
    std::string reason;
    const int folder = folders.Enter(relative, reason);
    if (folder < 0)
        return reason;
    const std::string name = output.substr(output.rfind('/') + 1);
    if (WriteImageFileAt(image, folder, name.c_str(), tag, quality) == 0)
        reason = ImageFailureReason();
    else if (settings.KeepDates)
        reason = KeepDate(source, folder, name.c_str());
    close(folder);
    return reason;
}

} // namespace

void ConvertImage(const PlannedImage& image, const ConversionSettings& settings,
                  OutputFolders& folders, WatermarkCache& watermarks, ImageOutcome& outcome) {
    outcome.Result = ImageResult::Failed;
    outcome.SourceBytes = FileSize(outcome.SourcePath);
    ReadOptions options;
    options.Upright = settings.TurnUpright;
    std::optional<PictureSize> target;
    if (ShrinksOnLoad(settings))
        options.ShrinkTarget = [&](PictureSize shown) { return LoadSize(settings, shown, target); };
    options.ToSrgb = true;
    options.Background = settings.Background;
    options.Raw = settings.Raw;
    const FormatTag tag = TagOf(image.Writer, settings.Lossless);
    options.KeepMetadata = settings.KeepMetadata && WriterKeepsMetadata(tag);
    options.MaxKeptProfileBytes = WriterProfileLimit(tag);
    const Image loaded = ReadImageFile(outcome.SourcePath.c_str(), options);
    if (loaded == 0) {
        outcome.Reason = ImageFailureReason();
        return;
    }
    const ReleaseOnExit release(loaded);
    outcome.Reason = ShapePicture(loaded, settings, target, watermarks);
    if (outcome.Reason.empty())
        outcome.Reason =
            WriteOutput(loaded, image, settings, outcome.SourcePath, outcome.OutputPath, folders);
    if (!outcome.Reason.empty())
        return;
    outcome.Result = ImageResult::Written;
    outcome.Shortfall = ImageWriteShortfall();
    outcome.OutputBytes = FileSize(outcome.OutputPath);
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
